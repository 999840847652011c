/*
 * Runs tweens on real engine objects at a fixed 60 frames per second and compares positions,
 * rotations, scales, colours and callback counts with values worked out from the frame count. The
 * fixture supplies one target object and a completion counter, and tests put further objects
 * beside it when they must show that one tween leaves another alone. Time passes only when a test
 * asks for frames, so a tween of 1 s is still running after 59 frames and done after 60. The later
 * tests cover how tweens end: by kill, by destruction of their target, from inside callbacks and
 * by an engine restart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Something coloured, as an image or a sprite renderer is.
class Tint : public Component {
public:
    Color c{1, 0, 0, 0};
    int sets = 0;
    const Color& color() const { return c; }
    // Fade reads the colour through color() and writes it back here, so a type needs just this
    // pair to be faded.
    void SetColor(Color v) {
        c = v;
        ++sets;
    }
};

// A coloured thing that is not an engine object (a material held by a renderer).
struct PlainMaterial {
    Color c{0, 0, 1, 1};
    // Returns a copy where Tint returns a reference; Fade has to work with both forms.
    Color color() const { return c; }
    void SetColor(Color v) { c = v; }
};

// Starts a tween from its Update, once, in a frame chosen by the test.
class Starter : public Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        // The exchange empties onUpdate before the work runs, so the work happens once even though
        // Update is called again in later frames.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
};

MATCHER_P(Near3, v, "") { return glm::length(arg - v) < 1e-3f; }
// Two rotations are the same within a hundredth of a degree.
MATCHER_P(SameRotation, q, "") { return Quat::Angle(arg, q) < 0.01f; }

class TweenTest : public engine::testing::EngineTest {
protected:
    // Both pointers are owned by the engine. They must not be used after a test destroys the
    // object or shuts the engine down.
    GameObject* go = nullptr;
    Transform* tr = nullptr;
    int completed = 0;

    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("target");
        tr = &go->transform();
        // The first frame of a run has no delta; from here on every frame is 1/60 s.
        RunFrames(1);
    }
    void Frames(int n) { RunFrames(n); }
    // Rounding keeps sums such as 1.0 / 60.0 + 0.5 at 31 frames; plain truncation could lose one
    // to floating-point error.
    void Seconds(double s) { RunFrames(int(std::lround(s * 60.0))); }
    // The callbacks made here add to the one shared counter, so a test with several tweens checks
    // their total.
    std::function<void()> Count() {
        return [this] { ++completed; };
    }
};

TEST_F(TweenTest, MoveEndsExactlyOnTimeWithOneCallback) {
    Tween::LocalMove(*tr, {10, 0, 0}, 1.0f).OnComplete(Count());
    Frames(30);
    EXPECT_NEAR(tr->localPosition().x, 5.0f, 1e-3f);
    // 59 frames have now run, one short of the full second, so the callback must not have fired
    // yet.
    Frames(29);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(tr->localPosition().x, 10.0f);
    Frames(1);
    EXPECT_EQ(completed, 1);
    // Compared exactly: the last step has to write the target itself and not a value that
    // interpolation brought close to it.
    EXPECT_EQ(tr->localPosition(), Vector3(10, 0, 0));
    Frames(30);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, EaseShapesTheProgress) {
    Tween::LocalMove(*tr, {10, 0, 0}, 1.0f).SetEase(Ease::OutQuart);
    Tween::Scale(*tr, 0.5f, 2.0f).SetEase(Ease::InQuad);
    Seconds(0.5);
    EXPECT_NEAR(tr->localPosition().x, 9.375f, 1e-3f);  // 10 * (1 - 0.5^4)
    Seconds(0.5);
    EXPECT_NEAR(tr->localScale().x, 0.875f, 1e-4f);    // 1 - 0.5 * 0.5^2
    EXPECT_EQ(tr->localPosition().x, 10.0f);
}

TEST_F(TweenTest, WorldAndLocalMovesUseTheirOwnSpaces) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({5, 0, 0});
    tr->SetParent(&parent->transform(), false);
    GameObject* other = GameObject::Create("other", &parent->transform());

    // The parent stands at x = 5, so the world target 0 ends as local x = -5. The other child's
    // local target (0, 2, 0) ends at world (5, 2, 0).
    Tween::Move(*tr, {0, 0, 0}, 0.5f);
    Tween::LocalMove(other->transform(), {0, 2, 0}, 0.5f);
    Seconds(0.5);
    EXPECT_THAT(tr->position(), Near3(Vector3(0, 0, 0)));
    EXPECT_THAT(tr->localPosition(), Near3(Vector3(-5, 0, 0)));
    EXPECT_THAT(other->transform().position(), Near3(Vector3(5, 2, 0)));
}

TEST_F(TweenTest, SpeedBasedMoveTakesDistanceOverSpeed) {
    tr->SetPosition({0, 0, 0});
    // With SetSpeedBased the third argument is a speed and not a duration: 70 units at 35 per
    // second take 2 s, or 120 frames. The checks below look at frames 119 and 120.
    Tween::Move(*tr, {70, 0, 0}, 35.0f).SetSpeedBased().SetEase(Ease::InSine).OnComplete(Count());
    Seconds(2.0 - 1.0 / 60.0);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tr->position(), Vector3(70, 0, 0));
}

TEST_F(TweenTest, DelayWaitsAndStartValuesAreReadWhenItEnds) {
    Tween::LocalMove(*tr, {10, 0, 0}, 1.0f).SetDelay(0.5f).OnComplete(Count());
    Frames(29);
    EXPECT_EQ(tr->localPosition(), Vector3(0, 0, 0));
    tr->SetLocalPosition({4, 0, 0});  // moved during the delay: the tween starts from here
    // These 31 frames finish the delay and then run half the move: 60 frames in all are 1 s, less
    // 0.5 s of delay. From 4 towards 10 the halfway point is 7; a start value read at creation
    // would give 5.
    Seconds(1.0 / 60.0 + 0.5);
    EXPECT_NEAR(tr->localPosition().x, 7.0f, 1e-3f);
    Seconds(0.5 - 1.0 / 60.0);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tr->localPosition().x, 10.0f);
}

struct LoopCase {
    LoopType type;
    int loops;
    Ease ease;
    double at;          // seconds after the start (each loop lasts 1 s)
    float expected;     // x of a move from 0 to 10
};

TEST_F(TweenTest, LoopsRestartMirrorOrContinue) {
    // Expected values follow from the loop that is reached. Yoyo at 1.25 s is a quarter into the
    // way back, so x = 10 * 0.75 = 7.5; with OutQuart the curve is read at 0.75, giving 10 * (1 -
    // 0.25^4) = 9.9609375. Incremental at 1.5 s has one whole loop behind it, so x = 10 + 5 = 15.
    const LoopCase cases[] = {
        {LoopType::Restart, 2, Ease::Linear, 1.5, 5.0f},
        {LoopType::Restart, 2, Ease::Linear, 2.0, 10.0f},
        {LoopType::Yoyo, 2, Ease::Linear, 1.25, 7.5f},
        {LoopType::Yoyo, 2, Ease::OutQuart, 1.25, 9.9609375f},  // the way back mirrors the curve
        {LoopType::Yoyo, 2, Ease::Linear, 2.0, 0.0f},
        {LoopType::Yoyo, 3, Ease::Linear, 3.0, 10.0f},
        {LoopType::Incremental, 2, Ease::Linear, 1.5, 15.0f},
        {LoopType::Incremental, 3, Ease::Linear, 3.0, 30.0f},
        {LoopType::Restart, 0, Ease::Linear, 1.0, 10.0f},  // 0 means once
    };
    for (const auto& c : cases) {
        GameObject* obj = GameObject::Create("loop");
        // Captured by reference below. The tween is over before the iteration ends, so the
        // callback never outlives this variable.
        int done = 0;
        Tween::LocalMove(obj->transform(), {10, 0, 0}, 1.0f)
            .SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .OnComplete([&done] { ++done; });
        Seconds(c.at);
        const std::string what = "type " + std::to_string(int(c.type)) + " loops " + std::to_string(c.loops) +
                                 " at " + std::to_string(c.at);
        EXPECT_NEAR(obj->transform().localPosition().x, c.expected, 1e-3f) << what;
        // True when the case is sampled at the very end of its run. max turns a loop count of 0
        // into one loop.
        const bool last = c.at >= std::max(1, c.loops);
        EXPECT_EQ(done, last ? 1 : 0) << what;
        // One more second is enough to finish the cases sampled midway; for those already finished
        // it shows that the callback does not fire again and the end value stays.
        Seconds(1.0);
        EXPECT_EQ(done, 1) << what;
        if (last) {
            EXPECT_NEAR(obj->transform().localPosition().x, c.expected, 1e-4f) << what;
        }
        DestroyImmediate(obj);
    }
}

// Pulses side by side, as a field of rings runs them: some in step with a neighbour,
// some at the same progress with another ease, some a frame behind. Each follows its
// own curve, whoever was stepped just before it.
TEST_F(TweenTest, PulsesInStepOrNotEachFollowTheirOwnCurve) {
    struct Pulse {
        Ease ease;
        int startFrame;
        Transform* target = nullptr;
    };
    Pulse pulses[] = {
        {Ease::InOutSine, 0}, {Ease::OutExpo, 0}, {Ease::InOutSine, 0}, {Ease::InOutSine, 0},
        {Ease::InOutSine, 1}, {Ease::OutExpo, 1}, {Ease::InOutQuad, 0},
    };
    constexpr int kLoopFrames = 36;  // 0.6 s
    // Pulses with startFrame 0 have one step behind them when those with startFrame 1 are created,
    // which keeps the two groups a frame apart from then on.
    for (int frame = 0; frame < 2; ++frame) {
        for (auto& p : pulses) {
            if (p.startFrame != frame) continue;
            p.target = &GameObject::Create("pulse")->transform();
            Tween::Scale(*p.target, 2.0f, 0.6f).SetEase(p.ease).SetLoops(-1, LoopType::Yoyo);
        }
        Frames(1);
    }
    // Two frames have run by now, so frame equals the number of steps taken by the pulses that
    // began at 0. Three loops are covered: out, back and out again.
    for (int frame = 2; frame < 3 * kLoopFrames; ++frame) {
        for (const auto& p : pulses) {
            const int n = frame - p.startFrame;  // frames stepped so far
            const int within = n % kLoopFrames;
            if (within <= 1 || within == kLoopFrames - 1) continue;  // where rounding picks the loop
            const float progress = float(within) / kLoopFrames;
            // Odd loops run backward. For n = 45, 45 / 36 gives loop 1 and 9 frames within it, so
            // progress is 0.25 and the curve is read at 0.75.
            const bool backward = (n / kLoopFrames) % 2 == 1;
            const float eased = Easing::Evaluate(p.ease, backward ? 1.0f - progress : progress);
            // The scale goes from 1 to 2, so the eased value is simply added to 1.
            EXPECT_NEAR(p.target->localScale().x, 1.0f + eased, 1e-4f)
                << Easing::Name(p.ease) << " started in frame " << p.startFrame << ", " << n << " frames on";
        }
        Frames(1);
    }
}

TEST_F(TweenTest, EndlessRotateBySpinsByWholeTurnsAndNeverCompletes) {
    tr->SetLocalEulerAngles({0, 30, 0});
    // RotateBy counts in turns, so 1 about y is 360 degrees per loop of 1 s, added to the starting
    // 30.
    auto spin = Tween::RotateBy(*tr, {0, 1, 0}, 1.0f).SetLoops(-1, LoopType::Incremental).OnComplete(Count());
    Seconds(0.25);
    EXPECT_THAT(tr->localRotation(), SameRotation(Quat::Euler(0, 120, 0)));
    Seconds(1.0);  // a quarter into the second turn
    EXPECT_THAT(tr->localRotation(), SameRotation(Quat::Euler(0, 120, 0)));
    // 101.75 s have passed in total. The whole turns cancel out and three quarters remain: 30 +
    // 270 = 300 degrees. After this many turns the angle must still be within the matcher's
    // hundredth of a degree.
    Seconds(100.5);
    EXPECT_THAT(tr->localRotation(), SameRotation(Quat::Euler(0, 300, 0)));
    EXPECT_TRUE(spin.IsActive());

    spin.Kill(true);  // an endless tween has no end to jump to
    EXPECT_FALSE(spin.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_THAT(tr->localRotation(), SameRotation(Quat::Euler(0, 300, 0)));
}

TEST_F(TweenTest, RotateByTurnsEveryAxisOfTheEulerAngles) {
    // One turn takes 4 s, so after 1 s the angles are 90, -90 and 90 degrees, and after 4 s full
    // turns bring the rotation back to identity.
    Tween::RotateBy(*tr, {1, -1, 1}, 4.0f);
    Seconds(1.0);
    EXPECT_THAT(tr->localRotation(), SameRotation(Quat::Euler(90, -90, 90)));
    Seconds(3.0);
    EXPECT_THAT(tr->localRotation(), SameRotation(Quat::identity));
}

TEST_F(TweenTest, RotateReachesEulerTargetInItsSpace) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    tr->SetParent(&parent->transform(), false);
    GameObject* other = GameObject::Create("other", &parent->transform());

    // The child takes over its parent's 90 degrees, so in world space it turns from 90 to 180,
    // while its local angle goes from 0 to 90.
    Tween::Rotate(*tr, {0, 180, 0}, 1.0f);
    Tween::LocalRotate(other->transform(), {0, 90, 0}, 1.0f).SetEase(Ease::OutQuart);
    Seconds(0.5);
    EXPECT_THAT(tr->rotation(), SameRotation(Quat::Euler(0, 135, 0)));  // shortest way from 90 to 180
    EXPECT_THAT(other->transform().localRotation(), SameRotation(Quat::Euler(0, 90 * 0.9375f, 0)));
    Seconds(0.5);
    EXPECT_THAT(tr->rotation(), SameRotation(Quat::Euler(0, 180, 0)));
    EXPECT_THAT(tr->localRotation(), SameRotation(Quat::Euler(0, 90, 0)));
    EXPECT_THAT(other->transform().rotation(), SameRotation(Quat::Euler(0, 180, 0)));
}

TEST_F(TweenTest, FadeChangesOnlyAlphaAndKeepsLiveColour) {
    Tint* tint = go->AddComponent<Tint>();
    Tween::Fade(tint, 1.0f, 0.1f).SetDelay(0.5f).OnComplete(Count());
    Seconds(0.5);
    EXPECT_NEAR(tint->c.a, 0.0f, 1e-4f);
    tint->c.g = 1.0f;  // someone else changes the colour mid-fade
    // The fade lasts 0.1 s, or 6 frames, so 3 frames bring alpha to 0.5. The green set just before
    // must survive, so the tween has to take the current colour on each step and replace only its
    // alpha.
    Frames(3);
    EXPECT_NEAR(tint->c.a, 0.5f, 1e-3f);
    EXPECT_EQ(tint->c.g, 1.0f);
    Frames(3);
    EXPECT_EQ(tint->c, Color(1, 1, 0, 1));
    EXPECT_EQ(completed, 1);

    PlainMaterial material;
    // A plain struct cannot tell the engine when it dies, so the call names an engine object as
    // owner and passes the material by pointer. Whoever starts such a tween has to keep the
    // material alive while it runs.
    Tween::Fade(Ref<Object>(go), &material, 0.0f, 1.0f).SetEase(Ease::InQuad);
    Seconds(0.5);
    EXPECT_NEAR(material.c.a, 0.75f, 1e-3f);
    EXPECT_EQ(material.c.b, 1.0f);
}

TEST_F(TweenTest, FloatTweenDrivesAnyValue) {
    float volume = 1.0f;
    // The getter supplies the start value 1 and the setter receives each new value. Halfway,
    // InExpo has covered 2^-5 = 0.03125 of the way to 0.
    Tween::To(Ref<Object>(go), [&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 2.0f)
        .SetEase(Ease::InExpo)
        .OnComplete(Count());
    Seconds(1.0);
    EXPECT_NEAR(volume, 1.0f - 0.03125f, 1e-4f);
    Seconds(1.0);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    GameObject* other = GameObject::Create("other");
    Tint* tint = other->AddComponent<Tint>();
    int calls = 0;
    float value = 0.0f;
    auto move = Tween::LocalMove(*tr, {10, 0, 0}, 1.0f).OnComplete(Count());
    // Both functions count their calls, so a read or a write after the owner's death would show in
    // the total.
    Tween::To(Ref<Object>(tint), [&] { ++calls; return value; }, [&](float v) { ++calls; value = v; }, 1.0f, 1.0f)
        .OnComplete(Count());
    Tween::LocalMove(other->transform(), {0, 10, 0}, 1.0f).OnComplete(Count());
    Seconds(0.5);

    Destroy(go);
    Destroy(tint);  // the component alone: its object and that object's own tween live on
    Frames(1);      // destruction takes effect at the end of this frame
    // Taken after the frame in which the destruction happens, since calls made during that frame
    // are still allowed.
    const int callsAtDeath = calls;
    Seconds(2.0);
    EXPECT_EQ(calls, callsAtDeath);  // never touched again once its owner is gone
    EXPECT_EQ(completed, 1);         // only the other object's move
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_EQ(other->transform().localPosition(), Vector3(0, 10, 0));
}

TEST_F(TweenTest, KillByTargetEndsOnlyThatObjectsTweens) {
    Tint* tint = go->AddComponent<Tint>();
    GameObject* other = GameObject::Create("other");
    Tween::LocalMove(*tr, {10, 0, 0}, 1.0f).OnComplete(Count());
    Tween::Scale(*tr, 2.0f, 1.0f).OnComplete(Count());
    Tween::Fade(*tint, 1.0f, 1.0f).OnComplete(Count());
    Tween::LocalMove(other->transform(), {0, 10, 0}, 1.0f);
    Seconds(0.5);

    // Kill returns the number of tweens it ended. Only the fade was made on this component, so the
    // move and the scale go on.
    EXPECT_EQ(Tween::Kill(tint), 1);  // a component: only what was made on it
    EXPECT_TRUE(Tween::IsTweening(*tr));
    EXPECT_EQ(Tween::Kill(*tr), 2);   // the object: its transform's tweens (the fade is gone already)
    EXPECT_FALSE(Tween::IsTweening(go));
    // Ended without completing, the move must stay where it stopped, about halfway, and fire no
    // callback.
    const Vector3 at = tr->localPosition();
    Seconds(1.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tr->localPosition(), at);
    EXPECT_EQ(other->transform().localPosition(), Vector3(0, 10, 0));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheFinalValues) {
    Tint* tint = go->AddComponent<Tint>();
    Tween::LocalMove(*tr, {10, 0, 0}, 1.0f).SetLoops(3, LoopType::Incremental).OnComplete(Count());
    Tween::Scale(*tr, 2.0f, 1.0f).SetLoops(2, LoopType::Yoyo).OnComplete(Count());
    Tween::Fade(*tint, 1.0f, 1.0f).SetDelay(5.0f).OnComplete(Count());  // not even started
    Seconds(0.5);
    // Jumping to the end takes loops and delays into account: three incremental loops of 10 give
    // 30, two yoyo loops return the scale to 1, and the fade still waiting in its delay gets its
    // final alpha at once.
    EXPECT_EQ(Tween::Kill(go, true), 3);  // the game object covers its component's fade
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(tr->localPosition(), Vector3(30, 0, 0));
    EXPECT_EQ(tr->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(tint->c.a, 1.0f);
    Seconds(1.0);
    EXPECT_EQ(completed, 3);
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    auto first = Tween::LocalMove(*tr, {1, 0, 0}, 0.1f);
    first.Kill();
    Frames(1);  // the killed entry is removed; its slot is free again
    auto second = Tween::LocalMove(*tr, {10, 0, 0}, 1.0f).OnComplete(Count());
    first.Kill();
    // Had these settings reached the second tween, endless loops and a 3 s delay would keep it
    // from completing within the second that follows, so the count below checks them too.
    first.SetLoops(-1).SetDelay(3.0f).OnComplete([] { FAIL() << "stale handle reached a new tween"; });
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    Seconds(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    GameObject* other = GameObject::Create("other");
    Time::SetTimeScale(0.0f);
    Tween::LocalMove(*tr, {10, 0, 0}, 1.0f);
    // SetUpdate(true) makes the tween follow unscaled time, its delay included: 0.5 s plus 1 s is
    // over after the 1.5 s below, although the time scale is 0.
    Tween::LocalMove(other->transform(), {10, 0, 0}, 1.0f).SetUpdate(true).SetDelay(0.5f).OnComplete(Count());
    Seconds(1.5);
    EXPECT_EQ(tr->localPosition().x, 0.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(other->transform().localPosition().x, 10.0f);

    Time::SetTimeScale(2.0f);
    // At a time scale of 2, 0.25 s of frames are 0.5 s of game time. The first tween, held at its
    // start until now, is then halfway.
    Seconds(0.25);
    EXPECT_NEAR(tr->localPosition().x, 5.0f, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationLandsInTheNextPass) {
    Tween::LocalMove(*tr, {3, 0, 0}, 0.0f).OnComplete(Count());
    // Creating the tween must not move the target, even with no duration; value and callback both
    // come with the next frame.
    EXPECT_EQ(tr->localPosition().x, 0.0f);
    Frames(1);
    EXPECT_EQ(tr->localPosition().x, 3.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CallbacksMayChainKillAndDestroy) {
    GameObject* other = GameObject::Create("other");
    auto victim = Tween::LocalMove(other->transform(), {0, 10, 0}, 2.0f).OnComplete(Count());
    // This callback ends another tween and starts a new one on the same target, both while the
    // tweens are being stepped. The inner callback goes further and destroys the object its own
    // tween runs on.
    Tween::LocalMove(*tr, {10, 0, 0}, 0.5f).OnComplete([&] {
        victim.Kill();
        // Made inside the pass: first advances in the next frame.
        Tween::LocalMove(*tr, {10, 10, 0}, 0.5f).OnComplete([&] {
            ++completed;
            Destroy(go);
        });
    });
    Seconds(0.5);
    EXPECT_EQ(tr->localPosition(), Vector3(10, 0, 0));
    EXPECT_FALSE(victim.IsActive());
    Frames(1);
    // One frame into a move of 30 frames, y has covered 1/30 of 10.
    EXPECT_NEAR(tr->localPosition().y, 10.0f / 30.0f, 1e-3f);
    Seconds(0.5 - 1.0 / 60.0);
    // Only the inner callback has counted; the killed tween's own callback never fired.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_EQ(GameObject::Find("target"), nullptr);
}

TEST_F(TweenTest, TweenStartedInUpdateAdvancesInThatFrame) {
    auto* starter = go->AddComponent<Starter>();
    starter->onUpdate = [&] { Tween::LocalMove(*tr, {60, 0, 0}, 1.0f); };
    Frames(1);
    // The tween takes its first step in the frame whose Update created it: 60 units in 60 frames
    // is 1 unit per frame.
    EXPECT_NEAR(tr->localPosition().x, 1.0f, 1e-3f);
}

TEST_F(TweenTest, RestartedEngineStartsWithNoTweens) {
    Tween::LocalMove(*tr, {10, 0, 0}, 1.0f).OnComplete(Count());
    // Shutdown takes the old objects with it, so go and tr are not used from here on. The old
    // tween must neither run on nor complete, which is why the count at the end is 1 and not 2.
    Engine::Shutdown();
    Engine::Init();
    GameObject* fresh = GameObject::Create("fresh");
    Tween::LocalMove(fresh->transform(), {10, 0, 0}, 1.0f).OnComplete(Count());
    EXPECT_EQ(Tween::ActiveCount(), 1);
    // The first frame after Init has no delta, so a tween of 60 frames needs 61.
    RunFrames(61);
    EXPECT_EQ(fresh->transform().localPosition().x, 10.0f);
    EXPECT_EQ(completed, 1);
}

}  // namespace
