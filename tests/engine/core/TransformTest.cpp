// World poses and versions stay right while dirtying stops at transforms that are
// already dirty and setters that change nothing dirty nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class TransformTest : public engine::testing::EngineTest {};

// The world matrix worked out from the local values alone, the way a transform that
// never caches would.
Matrix4x4 ReferenceWorld(const Transform& t) {
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                      glm::scale(Matrix4x4(1.0f), t.localScale());
    return t.parent() ? ReferenceWorld(*t.parent()) * local : local;
}

// Exactly the same values (a zero's sign aside: a product may leave out terms that
// only add zeros).
bool SameBits(const Matrix4x4& a, const Matrix4x4& b) { return a == b; }

// A tree of ten objects, changed, read and reparented at random: every read sees the
// pose its local values give, and a version read after any change of the pose differs
// from the one read before it.
TEST_F(TransformTest, RandomChangesAndReadsNeverSeeAStalePoseOrVersion) {
    std::vector<Transform*> nodes;
    nodes.push_back(&GameObject::Create("node")->transform());
    const int parents[] = {0, 1, 2, 0, 4, 4, 1, 3, 8};
    for (int p : parents) nodes.push_back(&GameObject::Create("node", nodes[size_t(p)])->transform());

    struct Seen {
        uint32_t version = 0;
        Matrix4x4 world{0.0f};
    };
    std::vector<Seen> seen(nodes.size());
    std::mt19937 rng(7);
    auto pick = [&] { return nodes[rng() % nodes.size()]; };
    auto value = [&] { return float(int(rng() % 7) - 3) * 0.5f; };  // few values, so repeats happen

    for (int step = 0; step < 4000; ++step) {
        Transform* t = pick();
        const Vector3 v(value(), value(), value());
        switch (rng() % 9) {
            case 0: t->SetLocalPosition(v); break;
            case 1: t->SetLocalRotation(Quat::Euler(v * 60.0f)); break;
            case 2: t->SetLocalScale(Vector3(1.0f) + glm::abs(v)); break;
            case 3: t->SetPosition(v); break;
            case 4: t->SetPositionAndRotation(v, Quat::Euler(v.z * 30.0f, v.x * 30.0f, 0.0f)); break;
            case 5: t->SetLocalPositionAndRotation(v, Quat::Euler(0.0f, v.y * 90.0f, 0.0f)); break;
            case 6: {
                Transform* p = pick();
                t->SetParent(p == t ? nullptr : p, rng() % 2 == 0);
                break;
            }
            default: {
                // Reads: a pose, a version, or both, of one node.
                const size_t i = size_t(std::find(nodes.begin(), nodes.end(), t) - nodes.begin());
                const Matrix4x4 expected = ReferenceWorld(*t);
                const uint32_t version = t->version();
                if (!SameBits(expected, seen[i].world)) {
                    EXPECT_NE(version, seen[i].version) << "step " << step;
                }
                if (rng() % 2 == 0) {
                    EXPECT_TRUE(SameBits(t->localToWorldMatrix(), expected)) << "step " << step;
                    EXPECT_TRUE(SameBits(t->worldToLocalMatrix(), glm::inverse(expected))) << "step " << step;
                    EXPECT_TRUE(SameBits(Matrix4x4(glm::translate(Matrix4x4(1.0f), t->position())),
                                         glm::translate(Matrix4x4(1.0f), Vector3(expected[3]))))
                        << "step " << step;
                }
                seen[i] = {version, expected};
            }
        }
    }
}

TEST_F(TransformTest, MovingAnAncestorTwiceUnreadReachesEveryDescendant) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", &root->transform());
    auto* leaf = GameObject::Create("leaf", &mid->transform());
    auto* other = GameObject::Create("other", &root->transform());
    mid->transform().SetLocalPosition({0, 1, 0});
    leaf->transform().SetLocalPosition({0, 0, 1});
    EXPECT_EQ(leaf->transform().position(), Vector3(0, 1, 1));  // cleans leaf, mid and root; other stays dirty
    root->transform().SetPosition({10, 0, 0});
    root->transform().SetPosition({20, 0, 0});
    EXPECT_EQ(leaf->transform().position(), Vector3(20, 1, 1));
    EXPECT_EQ(other->transform().position(), Vector3(20, 0, 0));
    mid->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    mid->transform().SetLocalPosition({0, 2, 0});
    Vector3 p = leaf->transform().position();
    EXPECT_NEAR(p.x, 21.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

// A version read without a pose read (the physics reads versions after writing a body's
// pose back), then a change of an ancestor: the version still rises.
TEST_F(TransformTest, AVersionReadAloneStillSeesAnAncestorsLaterChange) {
    auto* root = GameObject::Create("root");
    auto* body = GameObject::Create("body", &root->transform());
    body->transform().SetPositionAndRotation({1, 0, 0}, Quat::Euler(0, 45, 0));
    const uint32_t v = body->transform().version();
    root->transform().SetLocalPosition({0, 5, 0});
    EXPECT_NE(body->transform().version(), v);
    EXPECT_EQ(body->transform().position(), Vector3(1, 5, 0));
}

TEST_F(TransformTest, SettingTheValueHeldIsNoChangeButMinusZeroIs) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->transform());
    child->transform().SetLocalPosition({1, 2, 3});
    child->transform().SetLocalScale({2, 2, 2});
    const uint32_t v = child->transform().version();
    const uint32_t pv = parent->transform().version();
    child->transform().SetLocalPosition({1, 2, 3});
    child->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalRotation(child->transform().localRotation());
    parent->transform().SetPosition(parent->transform().position());
    EXPECT_EQ(child->transform().version(), v);
    EXPECT_EQ(parent->transform().version(), pv);
    parent->transform().SetLocalPosition({-0.0f, 0.0f, 0.0f});
    EXPECT_NE(child->transform().version(), v);
    EXPECT_TRUE(std::signbit(parent->transform().localPosition().x));
}

// A walker's step: moved, then turned toward a target. The turn sees the position the
// move gave (rounding included) exactly as a read between the two would, under parents
// that rotate and scale; the change is reported to a watcher once, and a read after it
// sees the final pose.
TEST_F(TransformTest, LookingAtATargetRightAfterAMoveSeesTheMovedPosition) {
    struct Case {
        Vector3 parentPosition;
        Vector3 parentEuler;
        Vector3 parentScale;
        Vector3 step;
        Vector3 target;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.1f, 0, 0.3f}, {5, 0, 5}},
        {{3.3f, 0.1f, -7.7f}, {0, 37, 0}, {1, 1, 1}, {0.05f, 0, -0.02f}, {-4, 0, 9}},
        {{-1.7f, 2.2f, 0.9f}, {11, -73, 5}, {1.5f, 0.7f, 2.25f}, {0.013f, 0.002f, 0.031f}, {2.5f, 1, -3}},
    };
    static int moved = 0;
    auto* const heard = detail::transformMoved;
    detail::transformMoved = [](Transform&) { ++moved; };
    for (const Case& c : cases) {
        auto* parent = GameObject::Create("parent");
        parent->transform().SetPositionAndRotation(c.parentPosition, Quat::Euler(c.parentEuler));
        parent->transform().SetLocalScale(c.parentScale);
        Transform& walker = GameObject::Create("walker", &parent->transform())->transform();
        Transform& reference = GameObject::Create("reference", &parent->transform())->transform();
        walker.SetWatched();
        for (int i = 0; i < 30; ++i) {
            const Vector3 next = walker.position() + c.step;
            reference.SetPosition(next);
            reference.SetRotation(Quat::LookRotation(c.target - reference.position()));
            (void)walker.version();
            moved = 0;
            walker.SetPosition(next);
            walker.LookAt(c.target);
            EXPECT_EQ(moved, 1);
            EXPECT_TRUE(SameBits(walker.localToWorldMatrix(), reference.localToWorldMatrix())) << i;
            EXPECT_EQ(walker.localRotation(), reference.localRotation()) << i;
        }
    }
    detail::transformMoved = heard;
}

}  // namespace
