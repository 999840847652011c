#include "engine/media/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class ParticleSystemTest : public testing::EngineTest {
protected:
    // A system that plays on awake with long-lived particles, so that counts measure
    // emission only.
    ParticleSystem* MakeSystem(float rate = 30.0f) {
        GameObject* go = GameObject::Create("Effect");
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->main().startLifetime = 100.0f;
        ps->main().duration = 1.0f;
        ps->emission().rateOverTime = rate;
        return ps;
    }
};

// Emission follows the rate on game time; the first frame of the fixture has no delta.
TEST_F(ParticleSystemTest, EmitsAtItsRateOnGameTime) {
    ParticleSystem* ps = MakeSystem(30.0f);
    RunFrames(61);  // 60 frames of 1/60 s after the first
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30);
    Time::SetTimeScale(0.5f);
    RunFrames(60);
    EXPECT_EQ(ps->particleCount(), 45);
    Time::SetTimeScale(0.0f);
    RunFrames(30);
    EXPECT_EQ(ps->particleCount(), 45);
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
    ParticleSystem* ps = MakeSystem(0.0f);
    ps->emission().bursts = {{0.0f, 5}, {0.5f, 2}};
    RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 5);
    RunFrames(45);  // 0.75 s
    EXPECT_EQ(ps->particleCount(), 7);
    RunFrames(30);  // 1.25 s: the next cycle's first burst
    EXPECT_EQ(ps->particleCount(), 12);
    RunFrames(30);  // 1.75 s
    EXPECT_EQ(ps->particleCount(), 14);
}

// Particles live startLifetime seconds; the multiplier reads as the constant and
// scales a range as a whole.
TEST_F(ParticleSystemTest, LifetimeTimesMultiplier) {
    struct Case {
        MinMaxCurve lifetime;
        float multiplier;
        float expectMin, expectMax;
    };
    const Case cases[] = {
        {MinMaxCurve(1.0f), 2.0f, 2.0f, 2.0f},
        {MinMaxCurve(3.0f), 0.5f, 0.5f, 0.5f},  // a constant is its own multiplier
        {MinMaxCurve(1.0f, 2.0f), 4.0f, 2.0f, 4.0f},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = MakeSystem(0.0f);
        ps->main().startLifetime = c.lifetime;
        EXPECT_FLOAT_EQ(ps->main().startLifetimeMultiplier(), c.lifetime.constantMax);
        ps->main().SetStartLifetimeMultiplier(c.multiplier);
        EXPECT_FLOAT_EQ(ps->main().startLifetimeMultiplier(), c.multiplier);
        ps->Emit(20);
        for (const Particle& p : ps->particles()) {
            EXPECT_GE(p.startLifetime, c.expectMin);
            EXPECT_LE(p.startLifetime, c.expectMax);
        }
        DestroyImmediate(&ps->gameObject());
    }

    ParticleSystem* ps = MakeSystem(0.0f);
    ps->main().startLifetime = 1.0f;
    ps->main().SetStartLifetimeMultiplier(2.0f);
    RunFrames(1);
    ps->Emit(3);
    RunFrames(114);  // 1.9 s
    EXPECT_EQ(ps->particleCount(), 3);
    RunFrames(12);  // 2.1 s
    EXPECT_EQ(ps->particleCount(), 0);
}

// A non-looping system emits for its duration, plays until its last particle dies,
// then stops by itself.
TEST_F(ParticleSystemTest, NonLoopingSystemStopsAfterItsDuration) {
    ParticleSystem* ps = MakeSystem(30.0f);
    ps->main().loop = false;
    ps->main().duration = 0.5f;
    RunFrames(61);
    EXPECT_EQ(ps->particleCount(), 15);  // 0.5 s at 30 per second, then no more
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // its particles still live

    ParticleSystem* brief = MakeSystem(30.0f);
    brief->main().loop = false;
    brief->main().duration = 0.5f;
    brief->main().startLifetime = 0.25f;
    RunFrames(37);  // 0.6 s
    EXPECT_TRUE(brief->isPlaying());
    EXPECT_FALSE(brief->isEmitting());
    RunFrames(12);  // 0.8 s: the last particle has died
    EXPECT_EQ(brief->particleCount(), 0);
    EXPECT_TRUE(brief->isStopped());
    EXPECT_FALSE(brief->IsAlive());
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearOrLetParticlesLive) {
    ParticleSystem* ps = MakeSystem(30.0f);
    RunFrames(31);
    ASSERT_EQ(ps->particleCount(), 15);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    RunFrames(30);
    EXPECT_EQ(ps->particleCount(), 15);
    EXPECT_TRUE(ps->IsAlive());
    ps->Emit(2);  // emitting by hand works while stopped
    EXPECT_EQ(ps->particleCount(), 17);
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    RunFrames(30);
    EXPECT_EQ(ps->particleCount(), 15);
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndActivation) {
    GameObject* go = GameObject::Create("Effect");
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->main().playOnAwake = false;  // set right after creation, as a template does
    RunFrames(30);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->main().playOnAwake = true;
    ps->Emit(4);
    go->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);  // a hidden effect vanishes
    go->SetActive(true);
    RunFrames(10);  // the first particle at the default 10 per second
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
}

// An idle system is not updated until something gives it work: particles emitted by
// hand still age and die, and a paused system resumes where it was.
TEST_F(ParticleSystemTest, AnIdleSystemWakesForHandEmissionAndPlay) {
    ParticleSystem* ps = MakeSystem(30.0f);
    ps->main().playOnAwake = false;
    ps->main().startLifetime = 0.5f;
    RunFrames(60);
    ASSERT_EQ(ps->particleCount(), 0);
    ps->Emit(3);
    RunFrames(20);
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_LT(ps->particles().front().remainingLifetime, 0.5f);
    RunFrames(20);  // past their lifetime
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    RunFrames(10);
    const int count = ps->particleCount();
    EXPECT_EQ(count, 5);
    ps->Pause();
    RunFrames(30);
    EXPECT_EQ(ps->particleCount(), count);  // neither aged nor emitting
    ps->Play();
    RunFrames(2);
    EXPECT_EQ(ps->particleCount(), count + 1);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem* ps = MakeSystem(0.0f);
    ps->main().maxParticles = 10;
    ps->Emit(25);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleSystemTest, SeededRunsRepeatAndGravityPulls) {
    RunFrames(1);
    auto run = [this](uint64_t seed) {
        Random::InitState(seed);
        ParticleSystem* ps = MakeSystem(0.0f);
        ps->main().startSpeed = MinMaxCurve(1.0f, 3.0f);
        ps->main().gravityModifier = 1.0f;
        ps->main().simulationSpace = ParticleSimulationSpace::World;
        ps->shape().shapeType = ParticleShapeType::Sphere;
        ps->Emit(10);
        RunFrames(30);
        std::vector<Vector3> out;
        for (const Particle& p : ps->particles()) out.push_back(p.position);
        DestroyImmediate(&ps->gameObject());
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));

    ParticleSystem* ps = MakeSystem(0.0f);
    ps->main().startSpeed = 0.0f;
    ps->main().gravityModifier = 1.0f;
    ps->main().simulationSpace = ParticleSimulationSpace::World;
    ps->shape().shapeType = ParticleShapeType::Point;
    ps->Emit(1);
    RunFrames(60);
    // Free fall for 1 s: about 4.9 m (a little more with per-frame steps).
    EXPECT_NEAR(ps->particles()[0].position.y, -4.99f, 0.05f);
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 0.01f);
}

// Shapes start particles inside their volume and send them along the system's +z.
TEST_F(ParticleSystemTest, ShapesAndSimulationSpace) {
    ParticleSystem* sphere = MakeSystem(0.0f);
    sphere->shape().shapeType = ParticleShapeType::Sphere;
    sphere->shape().radius = 2.0f;
    sphere->Emit(200);
    for (const Particle& p : sphere->particles()) {
        EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), 5.0f, 1e-3f);
    }

    ParticleSystem* cone = MakeSystem(0.0f);
    cone->transform().SetPosition({10, 0, 0});
    cone->transform().SetEulerAngles({0, 90, 0});  // local +z is world +x
    cone->shape().angle = 0.0f;
    cone->main().simulationSpace = ParticleSimulationSpace::World;
    cone->Emit(20);
    for (const Particle& p : cone->particles()) {
        EXPECT_NEAR(glm::length(p.velocity - Vector3(5, 0, 0)), 0.0f, 1e-3f);
        EXPECT_NEAR(p.position.x, 10.0f, 1e-3f);
    }

    // Local particles follow their system when it moves.
    ParticleSystem* local = MakeSystem(0.0f);
    local->shape().shapeType = ParticleShapeType::Point;
    local->main().startSpeed = 0.0f;
    local->Emit(1);
    local->transform().SetPosition({0, 3, 0});
    EXPECT_NEAR(glm::length(local->WorldPosition(local->particles()[0]) - Vector3(0, 3, 0)), 0.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, ColourAndSizeOverLifetime) {
    ParticleSystem* ps = MakeSystem(0.0f);
    ps->main().startLifetime = 1.0f;
    ps->main().startSize = 2.0f;
    ps->main().startColor = Color(1, 0, 0, 1);
    ps->colorOverLifetime().enabled = true;
    ps->sizeOverLifetime().enabled = true;
    RunFrames(1);
    ps->Emit(1);
    RunFrames(30);  // half its life
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.color.a, 0.5f, 0.01f);
    EXPECT_NEAR(p.color.r, 1.0f, 1e-6f);
    EXPECT_NEAR(p.size, 1.0f, 0.02f);
}

// What a reader sees does not depend on when it reads: a system read after every step
// and one read only twice hold the same particles at those two steps, in the same
// order, bit for bit; with lifetimes of up to 2 s (the unread steps of the dead are
// dropped on the way) and of up to 30 s (more steps than the motion log keeps).
TEST_F(ParticleSystemTest, ParticlesReadNowAndThenMatchThoseReadEveryStep) {
    const std::vector<int> reads = {1100, 1500};
    float longest = 0.0f;
    auto run = [&](bool readEveryStep) {
        Random::InitState(7);
        GameObject* go = GameObject::Create("Effect");
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->main().startLifetime = MinMaxCurve(0.2f, longest);
        ps->main().startSpeed = MinMaxCurve(1.0f, 3.0f);
        ps->main().gravityModifier = 0.5f;
        ps->main().maxParticles = 60;
        ps->emission().rateOverTime = 40.0f;
        ps->colorOverLifetime().enabled = true;
        ps->sizeOverLifetime().enabled = true;
        ps->Play();
        std::vector<std::vector<Particle>> seen;
        for (int step = 1; step <= reads.back(); ++step) {
            ps->Simulate(step % 7 == 0 ? 0.0f : 1.0f / 60.0f);
            // Local space: the fall turns with the system.
            if (step % 200 == 0) go->transform().SetRotation(Quat::Euler(0, float(step), 30));
            const bool wanted = std::find(reads.begin(), reads.end(), step) != reads.end();
            if (readEveryStep || wanted) {
                const std::vector<Particle>& now = ps->particles();
                EXPECT_EQ(int(now.size()), ps->particleCount());
                if (wanted) seen.push_back(now);
            }
        }
        DestroyImmediate(go);
        return seen;
    };
    for (float lifetime : {2.0f, 30.0f}) {
        longest = lifetime;
        const auto everyStep = run(true);
        const auto twice = run(false);
        ASSERT_EQ(everyStep.size(), reads.size());
        ASSERT_EQ(twice.size(), reads.size());
        for (size_t r = 0; r < reads.size(); ++r) {
            ASSERT_GT(everyStep[r].size(), 10u);
            ASSERT_EQ(everyStep[r].size(), twice[r].size()) << "step " << reads[r];
            for (size_t i = 0; i < everyStep[r].size(); ++i)
                EXPECT_EQ(std::memcmp(&everyStep[r][i], &twice[r][i], sizeof(Particle)), 0)
                    << "particle " << i << " at step " << reads[r] << ", lifetimes up to " << lifetime << " s";
        }
    }
}

// Colour and size are those of the last step that had the module on, read at any time:
// a module switched off keeps the particle as that step left it, and new settings apply
// from the next step.
TEST_F(ParticleSystemTest, ColourAndSizeAreThoseOfTheLastStepThatHadThem) {
    ParticleSystem* ps = MakeSystem(0.0f);
    ps->main().startLifetime = 1.0f;
    ps->main().startSize = 2.0f;
    ps->colorOverLifetime().enabled = true;
    ps->sizeOverLifetime().enabled = true;
    ps->Play();
    ps->Emit(1);
    ps->Simulate(0.25f);  // a quarter of its life: alpha 0.75, size 2 * 0.75
    ps->Simulate(0.25f);  // half: alpha 0.5, size 1
    ps->colorOverLifetime().enabled = false;
    ps->sizeOverLifetime().end = 1.0f;  // would keep the size at 2 from the next step on
    EXPECT_FLOAT_EQ(ps->particles()[0].color.a, 0.5f) << "settings changed since the step do not show";
    EXPECT_FLOAT_EQ(ps->particles()[0].size, 1.0f);
    ps->Simulate(0.25f);
    EXPECT_FLOAT_EQ(ps->particles()[0].color.a, 0.5f) << "colour left as the last step with it had it";
    EXPECT_FLOAT_EQ(ps->particles()[0].size, 2.0f);
    ps->colorOverLifetime().enabled = true;
    ps->sizeOverLifetime().enabled = false;
    ps->Simulate(0.125f);  // seven eighths of its life
    ps->Emit(1);
    EXPECT_FLOAT_EQ(ps->particles()[0].color.a, 0.125f);
    EXPECT_FLOAT_EQ(ps->particles()[0].size, 2.0f) << "size left as the last step with it had it";
    EXPECT_FLOAT_EQ(ps->particles()[1].color.a, 1.0f) << "a new particle starts from the start values";
    EXPECT_FLOAT_EQ(ps->particles()[1].size, 2.0f);
}

}  // namespace
}  // namespace engine
