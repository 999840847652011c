#pragma once
// Particle effects: a small deterministic simulation on the game clock. Every random
// draw (start values, emission points and directions) comes from engine::Random, so a
// seeded run repeats exactly. The renderer draws particles() as camera-facing
// billboards; WorldPosition() places one in the world whatever the simulation space.
//
// Settings are grouped in modules: main(), emission(), shape(), colorOverLifetime(),
// sizeOverLifetime(). They may be changed at any time; new values apply to particles
// emitted from then on.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

// A constant, or a random value between two constants drawn per particle.
struct MinMaxCurve {
    float constantMin = 0.0f;
    float constantMax = 0.0f;

    MinMaxCurve(float constant = 0.0f) : constantMin(constant), constantMax(constant) {}
    MinMaxCurve(float min, float max) : constantMin(min), constantMax(max) {}
    float constant() const { return constantMax; }
    bool isRange() const { return constantMin != constantMax; }
    // A value drawn from [min, max] (both included); no draw for a constant.
    float Draw() const;
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleShapeType { Sphere, Hemisphere, Cone, Box, Point };

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 1;
};

struct ParticleMainModule {
    float duration = 5.0f;  // length of one cycle, seconds
    bool loop = true;
    float startDelay = 0.0f;
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    MinMaxCurve startSize{1.0f};
    Color startColor = Color::white();
    float gravityModifier = 0.0f;  // × 9.81 m/s² downwards
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;

    // The start lifetime's scale: reads as the constant (the upper bound of a range);
    // setting it scales the whole lifetime (both bounds of a range) to the new value.
    float startLifetimeMultiplier() const { return startLifetime.constantMax; }
    void SetStartLifetimeMultiplier(float m);
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
};

// Where particles start and which way they fly, in the system's local space.
//   Sphere / Hemisphere: inside the (half, +z) ball of `radius`, flying outwards.
//   Cone: on a disc of `radius` in the xy plane, flying along +z, spread up to
//         `angle` degrees at the rim.
//   Box: inside a box of `boxSize`, flying along +z.
//   Point: at the origin, flying along +z.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;
    Vector3 boxSize{1.0f};
    bool randomDirection = false;  // fly in a random direction instead
};

struct ParticleColorOverLifetime {
    bool enabled = false;
    Color start = Color::white();  // multiplies the start colour at birth ...
    Color end = Color::white().WithAlpha(0.0f);  // ... and at death, linearly between
};

struct ParticleSizeOverLifetime {
    bool enabled = false;
    float start = 1.0f;  // multiplies the start size at birth ...
    float end = 0.0f;    // ... and at death, linearly between
};

struct Particle {
    Vector3 position{0.0f};  // in the simulation space
    Vector3 velocity{0.0f};
    Color startColor;
    Color color;  // current: start colour × colour over lifetime
    float startSize = 1.0f;
    float size = 1.0f;  // current: start size × size over lifetime
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    ParticleMainModule& main() { return _main; }
    const ParticleMainModule& main() const { return _main; }
    ParticleEmissionModule& emission() { return _emission; }
    const ParticleEmissionModule& emission() const { return _emission; }
    ParticleShapeModule& shape() { return _shape; }
    const ParticleShapeModule& shape() const { return _shape; }
    ParticleColorOverLifetime& colorOverLifetime() { return _colorOverLifetime; }
    const ParticleColorOverLifetime& colorOverLifetime() const { return _colorOverLifetime; }
    ParticleSizeOverLifetime& sizeOverLifetime() { return _sizeOverLifetime; }
    const ParticleSizeOverLifetime& sizeOverLifetime() const { return _sizeOverLifetime; }

    // Starts (or resumes) emitting from the start of a cycle (a paused system resumes
    // where it was). Particles alive from before keep living.
    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause();
    void Clear();
    // Emits `count` particles now, whether or not the system plays (up to maxParticles).
    void Emit(int count);

    // Playing: started and not stopped or paused. A non-looping system plays until its
    // duration has passed and its last particle has died.
    bool isPlaying() const { return _state == State::Playing; }
    bool isEmitting() const { return isPlaying() && _cycleTime < CycleEnd(); }
    bool isPaused() const { return _state == State::Paused; }
    bool isStopped() const { return _state == State::Stopped; }
    // Playing, or with particles still alive.
    bool IsAlive() const { return isPlaying() || _alive > 0; }
    // Seconds into the current cycle.
    float time() const { return std::max(0.0f, _cycleTime - _main.startDelay); }
    int particleCount() const { return int(_alive); }
    // Every particle as of the last step, colour and size included.
    const std::vector<Particle>& particles() const {
        if (_unsettled) Settle();
        return _particles;
    }
    Vector3 WorldPosition(const Particle& p) const;

    // Advances the simulation by `seconds` (what Update does with the frame's delta).
    void Simulate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    // A cycle lasts at least 0.05 s, so that a zero duration cannot make a looping
    // system spin.
    float CycleEnd() const { return _main.startDelay + std::max(_main.duration, 0.05f); }
    void EmitOne();
    void Emission(float dt);
    void Age(float dt);
    // Brings every particle up to date for a reader: drops the dead, moves the living
    // through the steps they are owed, works out what colour and size they are owed.
    void Settle() const;
    // Whether slot i holds a living particle: one emitted since the last Age, or one
    // whose remaining life is not used up (NaN never is, as when aged one by one).
    bool Living(size_t i) const { return i >= _agedSlots || !(_remaining[i] <= 0.0f); }
    // Drops the slots of dead particles, keeping the order of the living.
    void Compact() const;
    // Moves every particle through the steps it is owed.
    void FillMotion() const;
    // Works out the colour and size over lifetime that the last Age owes its particles.
    void FillAppearance() const;

    ParticleMainModule _main;
    ParticleEmissionModule _emission;
    ParticleShapeModule _shape;
    ParticleColorOverLifetime _colorOverLifetime;
    ParticleSizeOverLifetime _sizeOverLifetime;
    // Mutable for the fills: Age ages the particles and marks the dead; the dead slots
    // are dropped, and the motion, colour and size of the living worked out, only when
    // someone reads them (the renderer, once a frame; a headless run never does) or the
    // dead make up half of the slots. The values are those that moving each particle in
    // every step would have given, computed in the same order.
    mutable std::vector<Particle> _particles;  // slots, living and dead, in emission order
    // Per slot: the remaining lifetime, aged here and copied into the particle by Settle.
    mutable std::vector<float> _remaining;
    mutable size_t _agedSlots = 0;  // slots that the last Age aged
    mutable size_t _firstLiving = 0;  // no slot before it holds a living particle
    size_t _alive = 0;
    mutable bool _unsettled = false;
    // One step of motion: v += fall, then p += v * dt.
    struct MotionStep {
        float dt;
        Vector3 fall;
    };
    // Steps since the last fill, oldest first; _steps[k] is step number _stepBase + k.
    mutable std::vector<MotionStep> _steps;
    mutable uint64_t _stepBase = 0;
    mutable size_t _stepHead = 0;  // steps before it are owed by no particle
    mutable bool _stepsOwed = false;
    // Per slot: the number of the first step its particle is owed.
    mutable std::vector<uint64_t> _owedFrom;
    mutable size_t _appearanceOwed = 0;  // slots before it owe colour and size (the living)
    ParticleColorOverLifetime _agedColour;  // the modules as that Age saw them
    ParticleSizeOverLifetime _agedSize;
    State _state = State::Stopped;
    float _cycleTime = 0.0f;  // includes the start delay
    float _emitCarry = 0.0f;  // fraction of a particle owed by the rate
    bool _freshCycle = false;  // no emission has run in this cycle yet
    bool _playOnAwakePending = false;
};

}  // namespace engine
