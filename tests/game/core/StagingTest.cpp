// The UFO and the camera in the game scene, on the virtual clock: the drop and the hold
// at the start, the put-down and fly-away at round start, the lift at a win, the camera's
// start placement, shake and zoom.
#include <gtest/gtest.h>

#include "app/ScenesName.h"
#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/media/Renderer.h"
#include "game/core/CameraController.h"
#include "game/core/GameController.h"
#include "game/core/Player.h"
#include "game/core/UFO.h"
#include "game/world/Animal.h"
#include "game/world/OpenAnimalsController.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// LoadGame fills these pointers from the loaded scene; they are null before it, so each test calls
// it first.
class StagingTest : public engine::testing::EngineTest {
protected:
    // The restart flag is static and must be set before the scene loads, because it selects the
    // opening: false for a delivered herd, true for a held one. One frame runs before the objects
    // are looked up. A failed ASSERT_TRUE here leaves only this helper, not the calling test.
    void LoadGame(bool afterALoss = false) {
        content::RegisterContent();
        GameController::isRestart() = afterALoss;
        SceneManager::LoadScene(SceneSystem::BuildIndex(SceneSystem::ScenesName::Game));
        RunFrames(1);
        round = GameController::Instance();
        ufo = FindObjectOfType<UFO>();
        player = FindObjectOfType<Player>();
        camera = FindObjectOfType<CameraController>();
        ASSERT_TRUE(round && ufo && player && camera);
    }
    // Null when no lead is loaded or the lead has no Animal component.
    GameObject* Model() const {
        GameObject* lead = player->LoadedAnimal();
        return lead && lead->GetComponent<Animal>() ? lead->GetComponent<Animal>()->Model() : nullptr;
    }
    float BeamAlpha() const { return ufo->_lightPlane->GetComponent<Renderer>()->material().color().a; }

    GameController* round = nullptr;
    UFO* ufo = nullptr;
    Player* player = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(StagingTest, ADeliveredRoundCanBeStartedOnlyAfterTheOneSecondFlyIn) {
    LoadGame();
    ASSERT_NE(Model(), nullptr);
    EXPECT_FALSE(round->canStart());
    EXPECT_TRUE(player->Freez);
    EXPECT_EQ(ufo->transform().parent(), &player->transform());
    round->StartGame();
    EXPECT_FALSE(round->_openAnimals->StartPanel->activeSelf()) << "the start control waits for the drop";
    EXPECT_EQ(BeamAlpha(), 0.0f);
    // 0.7 s lies past the lighting of the beam but short of the landing; the next 0.35 s brings
    // the clock to 1.05 s.
    RunSeconds(0.7);
    EXPECT_FLOAT_EQ(BeamAlpha(), 1.0f) << "the beam lights 0.5 s in";
    EXPECT_FALSE(round->canStart());
    RunSeconds(0.35);
    EXPECT_TRUE(round->canStart());
    EXPECT_NEAR(Vec3::Distance(Model()->transform().localPosition(), {0, 3, 0}), 0.0f, 1e-3f);
    EXPECT_LT(Vec3::Magnitude(ufo->transform().localPosition()), 1e-3f);
    round->StartGame();
    EXPECT_TRUE(round->_openAnimals->StartPanel->activeSelf());
}

TEST_F(StagingTest, AHeldRoundCanBeStartedAtOnce) {
    LoadGame(true);
    ASSERT_NE(Model(), nullptr);
    EXPECT_TRUE(round->canStart());
    EXPECT_TRUE(player->Freez);
    // Only the one frame of LoadGame has run, so the model has to hang 3 units above the UFO from
    // the start, with no descent.
    EXPECT_NEAR(Model()->transform().localPosition().y, ufo->transform().position().y + 3.0f, 1e-4f);
    round->StartGame();
    EXPECT_TRUE(round->_openAnimals->StartPanel->activeSelf());
}

TEST_F(StagingTest, AfterPlacePlayerTheHerdWaitsAFifthOfASecondAndTheUfoLeavesSideways) {
    LoadGame();
    RunSeconds(1.1);
    Model()->transform().SetLocalEulerAngles({10, 20, 30});  // mid-spin
    round->ActualStartGame();
    float herdX = player->transform().position().x;
    // The samples at 0.15 s and 0.25 s bracket the 0.2 s wait.
    RunSeconds(0.15);
    EXPECT_TRUE(player->Freez);
    RunSeconds(0.1);
    EXPECT_FALSE(player->Freez);
    EXPECT_EQ(ufo->transform().parent(), nullptr);
    RunSeconds(0.1);
    // In a delivered round only the position was recorded: the model's turn goes back to zero.
    Vector3 e = Model()->transform().localEulerAngles();
    EXPECT_LT(Vec3::Magnitude(e), 1e-2f) << e.x << " " << e.y << " " << e.z;
    // 35 units at 35 units per second: a second of flight, then the UFO switches off.
    RunSeconds(0.7);
    // 1.05 s have passed since the round started: 0.2 s of waiting and 0.85 s of flight, so the
    // UFO is still on. At 1.4 s the full 1.2 s are over.
    EXPECT_TRUE(ufo->gameObject().activeSelf());
    RunSeconds(0.35);
    EXPECT_FALSE(ufo->gameObject().activeSelf());
    // The UFO may leave to either side, hence the absolute value. herdX was read before any frame
    // of the round ran.
    EXPECT_NEAR(std::fabs(ufo->transform().position().x - herdX), 35.0f, 0.2f);
}

TEST_F(StagingTest, AtAWinTheHerdStopsThenShrinksToHalfAndRisesTenUnits) {
    LoadGame();
    RunSeconds(1.1);
    round->ActualStartGame();
    RunSeconds(1.5);
    // The UFO has to be off here, or finding it active after the two calls below would prove
    // nothing.
    ASSERT_FALSE(ufo->gameObject().activeSelf());
    ufo->GoToPlayer();
    ufo->GetAllAnimals();
    EXPECT_TRUE(ufo->gameObject().activeSelf());
    GameObject& gathered = *ufo->animalsParent;
    Vector3 start = gathered.transform().localPosition();
    // The samples at 0.25 s and 0.35 s bracket the moment at which the herd is locked and hung
    // under the gathering parent.
    RunSeconds(0.25);
    EXPECT_FALSE(player->locked);
    RunSeconds(0.1);
    EXPECT_TRUE(player->locked);
    EXPECT_EQ(player->LoadedAnimal()->transform().parent(), &gathered.transform());
    // At 2.25 s the shrink is almost done and the parent is still shown; at 2.35 s the scale and
    // the rise are final and the parent is off.
    RunSeconds(1.9);
    EXPECT_TRUE(gathered.activeSelf());
    EXPECT_LT(gathered.transform().localScale().x, 0.53f);
    RunSeconds(0.1);
    EXPECT_NEAR(gathered.transform().localScale().x, 0.5f, 1e-3f);
    EXPECT_NEAR(gathered.transform().localPosition().y - start.y, 10.0f, 1e-3f);
    EXPECT_FALSE(gathered.activeSelf()) << "the herd is gone into the saucer";
}

TEST_F(StagingTest, TheCameraStartsThirtyFiveUnitsBehindTheHerdLookingAtTheMapCentre) {
    LoadGame();
    RunFrames(2);
    Transform& herd = player->transform();
    Vector3 expected = herd.position() - 35.0f * herd.forward();
    Vector3 at = camera->transform().position();
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.z, expected.z, 1e-3f);
    EXPECT_NEAR(at.y, camera->startPositionOffset.y, 1e-4f);
    Vector3 e = camera->transform().eulerAngles();
    EXPECT_NEAR(Mathf::DeltaAngle(e.x, camera->startRotation.x), 0.0f, 1e-3f);
    // Its heading points at the world origin.
    Vector3 toCentre = Vec3::Normalize(Vector3(-at.x, 0, -at.z));
    Vector3 f = camera->transform().forward();
    // Both vectors are flattened to the ground, so the camera's downward pitch does not count. A
    // dot product of 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(Vec3::Dot(Vec3::Normalize(Vector3(f.x, 0, f.z)), toCentre), 0.9999f);
    RunSeconds(2.0);
    EXPECT_NEAR(Vec3::Distance(camera->transform().position(), at), 0.0f, 1e-4f) << "it waits for the round";
}

TEST_F(StagingTest, ASecondImpactRestartsTheShakeInsteadOfLengtheningIt) {
    LoadGame();
    camera->CanMove = true;
    camera->StartShake(0.5f);
    RunSeconds(0.3);
    EXPECT_NEAR(CameraController::shakeDuration(), 0.2f, 0.03f);
    camera->StartShake(0.5f);
    EXPECT_FLOAT_EQ(CameraController::shakeDuration(), 0.5f);
    // A restarted shake of 0.5 s is over after 0.55 s. Had the second impact been added to the 0.2
    // s left, 0.15 s would still remain.
    RunSeconds(0.55);
    EXPECT_LE(CameraController::shakeDuration(), 0.0f);
}

TEST_F(StagingTest, TheFollowingCameraTakesUpANewPlayViewAndKeepsAYawGivenToItFromOutside) {
    LoadGame();
    RunSeconds(0.1);
    camera->CanMove = true;
    camera->playRotation = {30.0f, 0.0f, 0.0f};
    RunSeconds(3.0);
    Transform& t = camera->transform();
    EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().x, 30.0f), 0.0f, 0.05f);
    // The view settled: a new pitch, and a turn made by someone else, are still followed.
    camera->playRotation = {50.0f, 0.0f, 0.0f};
    // The current pitch is passed back in, so only the yaw is changed from outside. playRotation
    // keeps a yaw of 0, so ending at 70 shows that the follow does not pull the heading back to
    // it.
    t.SetRotation(Quat::Euler(t.eulerAngles().x, 70.0f, 0.0f));
    RunSeconds(3.0);
    EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().x, 50.0f), 0.0f, 0.05f);
    EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().y, 70.0f), 0.0f, 0.05f);
}

TEST_F(StagingTest, TheZoomFromSixtyDegreesEndsJustBelowFortyAfterAbout170Frames) {
    LoadGame();
    Camera& lens = *camera->camera;
    lens.SetFieldOfView(60.0f);
    camera->ZoomIn();
    int frames = 0;
    // The cap of 1000 frames turns a zoom that never reaches 40 into a failed check instead of an
    // endless loop. 20 degrees in about 168 frames is roughly 0.12 degrees a frame.
    while (lens.fieldOfView() > 40.0f && frames < 1000) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 168, 3);
    EXPECT_GT(lens.fieldOfView(), 39.8f);
    // At the average pace, ten more frames would take off over a degree, so staying above 39.8
    // shows that the zoom has ended.
    RunFrames(10);
    EXPECT_LE(lens.fieldOfView(), 40.0f);
    EXPECT_GT(lens.fieldOfView(), 39.8f) << "it stops there";
}

TEST_F(StagingTest, TheWinViewIsReachedInOneSecond) {
    LoadGame();
    RunSeconds(0.1);
    camera->CanMove = true;
    camera->MoveToWinPosition();
    EXPECT_FALSE(camera->CanMove);
    // Only x and z of the goal are used: the height comes from winPositionOffset alone, not from
    // the herd.
    Vector3 goal = player->transform().position() - 15.0f * camera->_startDirection;
    RunSeconds(1.05);
    Vector3 at = camera->transform().position();
    EXPECT_NEAR(at.x, goal.x, 1e-3f);
    EXPECT_NEAR(at.z, goal.z, 1e-3f);
    EXPECT_NEAR(at.y, camera->winPositionOffset.y, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(camera->transform().eulerAngles().x, camera->winRotation.x), 0.0f, 1e-2f);
}

}  // namespace
