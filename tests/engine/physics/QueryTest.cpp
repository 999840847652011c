/*
 * Casts rays through a small fixed scene and checks what comes back: which collider, at what
 * distance, and under which mask and trigger setting. SetUp lines up three objects on the z axis
 * at y = 1, so a ray from (0, 1, 0) along +z meets a trigger sphere at 2.5, a solid box at 4.5 and
 * a solid sphere at 9. The tests then switch off, move or relayer some of them, so that the name
 * of the object hit tells which rule decided. Changes made within a test carry on to its later
 * casts, so the order of its lines matters.
 */
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        near = Box("Near", Vector3(0, 1, 5), Vector3(1, 1, 1), false);
        far = Sphere("Far", Vector3(0, 1, 10), 1.0f, false);
        zone = Sphere("Zone", Vector3(0, 1, 3), 0.5f, true);
    }
    GameObject *near = nullptr, *far = nullptr, *zone = nullptr;
    RaycastHit hit;
};

TEST_F(RaycastTest, ReportsTheClosestHitWithPointAndNormal) {
    zone->SetActive(false);
    // The direction has length 2, yet the distance must come back as 4.5 in world units, not as a
    // multiple of that length.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 2), hit));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    EXPECT_EQ(hit.transform(), &near->transform());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.point - Vector3(0, 1, 4.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 0, -1)), 0.0f, 1e-5f);
    // A reach of 4.4 ends just short of the box face at 4.5.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), 4.4f));
}

TEST_F(RaycastTest, LayerMasksAndTriggerRulesFilterHits) {
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone") << "triggers are hit by default";
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    // An explicit Collide overrides the global setting turned off above, while the call before it,
    // which passes nothing, follows that setting.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");

    // Triggers are still off globally here, so Zone stays out of the way, and with Near left out
    // by the default mask the ray goes on to Far.
    near->SetLayer(Physics::kIgnoreRaycastLayer);
    far->SetLayer(12);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    // Clearing bit 12 removes Far, the last candidate; the ground cannot be hit because the ray
    // runs level at y = 1.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), 100, Physics::DefaultRaycastLayers & ~(1 << 12)));
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), 100, 1 << Physics::kIgnoreRaycastLayer));
}

TEST_F(RaycastTest, SeesCollidersWhereTheyAreNowAndSkipsTheOneItStartsIn) {
    zone->SetActive(false);
    // No step runs between this move and the cast, so the query has to read the Transform itself:
    // the face is now at 2 - 0.5 = 1.5.
    near->transform().SetPosition(Vector3(0, 1, 2));  // moved since the last step
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    // The ray starts at the centre of Near, which is passed over instead of being reported at
    // distance 0.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 2), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
}

TEST_F(RaycastTest, HitsTheGroundUnlessItIsOffOrMasked) {
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 4, 0), Vector3(0, -1, 0), hit));
    // The ground has no collider, so callers must expect null here even when Raycast returns true.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.transform(), nullptr);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 4, 0), Vector3(0, 1, 0)));
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 4, 0), Vector3(0, -1, 0), 100, ~(1 << Physics::groundLayer())));
    Physics::SetGroundEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 4, 0), Vector3(0, -1, 0)));
}

}  // namespace
}  // namespace engine::testing
