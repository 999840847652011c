#include "engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
// Owed steps kept at most (17 s at 60 frames a second) before a system that nobody reads
// settles them: the log of one with very long-lived particles stays at 16 KiB.
constexpr size_t kMaxOwedSteps = 1024;
}  // namespace

float MinMaxCurve::Draw() const {
    if (!isRange()) return constantMax;
    return Random::Range(std::min(constantMin, constantMax), std::max(constantMin, constantMax));
}

void ParticleMainModule::SetStartLifetimeMultiplier(float m) {
    if (startLifetime.isRange() && startLifetime.constantMax != 0.0f) {
        float k = m / startLifetime.constantMax;
        startLifetime.constantMin *= k;
        startLifetime.constantMax = m;
    } else {
        startLifetime = MinMaxCurve(m);
    }
}

void ParticleSystem::Play() {
    _playOnAwakePending = false;
    if (_state == State::Playing) return;
    SleepUpdate(false);
    if (_state == State::Stopped) {
        _cycleTime = 0.0f;
        _emitCarry = 0.0f;
        _freshCycle = true;
    }
    _state = State::Playing;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    _playOnAwakePending = false;
    _state = State::Stopped;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Pause() {
    _playOnAwakePending = false;
    if (_state == State::Playing) _state = State::Paused;
}

void ParticleSystem::Clear() {
    _particles.clear();
    _remaining.clear();
    _owedFrom.clear();
    _agedSlots = 0;
    _firstLiving = 0;
    _alive = 0;
    _unsettled = false;
    _stepBase += _steps.size();
    _steps.clear();
    _stepHead = 0;
    _stepsOwed = false;
    _appearanceOwed = 0;
}

void ParticleSystem::Emit(int count) {
    if (count > 0) SleepUpdate(false);
    for (int i = 0; i < count && int(_alive) < _main.maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Vector3 pos(0.0f);
    Vector3 dir(0.0f, 0.0f, 1.0f);
    if (_shape.enabled) {
        switch (_shape.shapeType) {
            case ParticleShapeType::Sphere:
            case ParticleShapeType::Hemisphere: {
                pos = Random::insideUnitSphere() * _shape.radius;
                if (_shape.shapeType == ParticleShapeType::Hemisphere) pos.z = std::fabs(pos.z);
                dir = Vec3::Normalize(pos);
                if (dir == Vector3(0.0f)) dir = Vector3(0.0f, 0.0f, 1.0f);
                break;
            }
            case ParticleShapeType::Cone: {
                Vector2 c = Random::insideUnitCircle();
                pos = Vector3(c.x, c.y, 0.0f) * _shape.radius;
                float r = glm::length(c);
                if (r > 1e-6f) {
                    // The spread grows from 0 at the centre to `angle` at the rim.
                    float spread = _shape.angle * Mathf::Deg2Rad * std::min(r, 1.0f);
                    dir = Vector3(c.x / r * std::sin(spread), c.y / r * std::sin(spread), std::cos(spread));
                }
                break;
            }
            case ParticleShapeType::Box:
                pos = Vector3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)) *
                      _shape.boxSize;
                break;
            case ParticleShapeType::Point: break;
        }
        if (_shape.randomDirection) dir = Random::onUnitSphere();
    }

    Particle p;
    float speed = _main.startSpeed.Draw();
    p.startSize = p.size = _main.startSize.Draw();
    p.startLifetime = p.remainingLifetime = std::max(_main.startLifetime.Draw(), 0.0f);
    p.startColor = p.color = _main.startColor;
    if (_colorOverLifetime.enabled) p.color = p.startColor * _colorOverLifetime.start;
    if (_sizeOverLifetime.enabled) p.size = p.startSize * _sizeOverLifetime.start;
    if (_main.simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    if (_particles.capacity() == 0) {
        // Room for a full system up front (up to a point), instead of growing 1, 2, 4, ...
        const size_t room = size_t(std::clamp(_main.maxParticles, 1, 256));
        _particles.reserve(room);
        _remaining.reserve(room);
        _owedFrom.reserve(room);
    }
    _particles.push_back(p);
    _remaining.push_back(p.remainingLifetime);
    _owedFrom.push_back(_stepBase + _steps.size());  // in place now: owes only later steps
    ++_alive;
}

void ParticleSystem::Emission(float dt) {
    const float start = _main.startDelay;
    const float end = CycleEnd();
    float from = _cycleTime;
    bool fresh = _freshCycle;
    _freshCycle = false;
    _cycleTime += dt;
    for (;;) {
        // Emit over [from, to) of this cycle, the part after the start delay.
        float to = std::min(_cycleTime, end);
        float a = std::max(from, start);
        if (_emission.enabled && to > a) {
            _emitCarry += _emission.rateOverTime * (to - a);
            // The small allowance keeps a rate that divides the frames evenly (30 per
            // second at 60 frames per second) from coming up one short by rounding.
            // Truncation is the floor of a carry that is not negative (the usual case).
            const float owed = _emitCarry + 1e-4f;
            int n = owed >= 0.0f ? int(owed) : int(std::floor(owed));
            _emitCarry = std::max(0.0f, _emitCarry - float(n));
            Emit(n);
        }
        if (_emission.enabled)
            for (const ParticleBurst& b : _emission.bursts) {
                // (from, to], and [from, to] at the start of a cycle, so that a burst at
                // time 0 fires as the cycle begins and none fires twice.
                float t = start + b.time;
                if ((fresh ? t >= from : t > from) && t <= to) Emit(b.count);
            }
        if (_cycleTime < end) break;
        if (!_main.loop) {
            _cycleTime = end;
            break;
        }
        // Later cycles start without the delay.
        _cycleTime = start + (_cycleTime - end);
        from = start;
        fresh = true;
    }
}

void ParticleSystem::Age(float dt) {
    // An idle system has nothing to age: no transform read, no pass over the list.
    if (_alive == 0) return;
    const bool colour = _colorOverLifetime.enabled, size = _sizeOverLifetime.enabled;
    // What this step does not overwrite stays as the last step left it: owed values are
    // settled first when a module was switched off in between.
    if (_appearanceOwed && (colour != _agedColour.enabled || size != _agedSize.enabled)) FillAppearance();
    Vector3 gravity(0.0f, -kGravity * _main.gravityModifier, 0.0f);
    if (_main.simulationSpace == ParticleSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    // Every particle alive before this step that outlives it owes the step's motion.
    _steps.push_back({dt, gravity * dt});
    _stepsOwed = true;
    _unsettled = true;
    // Every slot is aged: the dead stay used up (dt is never negative; a NaN one would
    // revive them, so they go first), and a particle lives on exactly when its remaining
    // life is not used up.
    if (std::isnan(dt) && _alive != _particles.size()) Compact();
    float* left = _remaining.data();
    const size_t n = _remaining.size();
    // Counted in 32 bits (the slots stay under twice maxParticles), which keeps the
    // vector loop in 32-bit lanes.
    uint32_t alive = 0;
    // Two vectors a round: the loop's own bookkeeping is as much work as the ageing.
#pragma GCC unroll 2
    for (size_t i = 0; i < n; ++i) {
        left[i] -= dt;
        alive += !(left[i] <= 0.0f);
    }
    _agedSlots = n;
    _alive = alive;
    if (colour || size) {
        _agedColour = _colorOverLifetime;
        _agedSize = _sizeOverLifetime;
        _appearanceOwed = n;
    } else {
        _appearanceOwed = 0;
    }
    if (_alive == 0) {
        Clear();
        return;
    }
    if ((n - _alive) * 2 > n) Compact();
    // Steps owed by no living particle go; the log is shifted down once half of it is.
    // Slots are in emission order and a later particle owes no earlier step, so the
    // first living one owes the oldest.
    // The dead never revive, so the search goes on from where the last one ended.
    while (!Living(_firstLiving)) ++_firstLiving;
    _stepHead = size_t(_owedFrom[_firstLiving] - _stepBase);
    if (_steps.size() - _stepHead > kMaxOwedSteps) {
        FillMotion();
    } else if (_stepHead >= 64 && _stepHead * 2 >= _steps.size()) {
        _steps.erase(_steps.begin(), _steps.begin() + ptrdiff_t(_stepHead));
        _stepBase += _stepHead;
        _stepHead = 0;
    }
}

void ParticleSystem::Settle() const {
    if (_alive != _particles.size()) Compact();
    if (_stepsOwed) FillMotion();
    if (_appearanceOwed) FillAppearance();
    for (size_t i = 0; i < _particles.size(); ++i) _particles[i].remainingLifetime = _remaining[i];
    _unsettled = false;
}

void ParticleSystem::Compact() const {
    size_t out = 0, owed = 0, aged = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        if (!Living(i)) continue;
        if (i < _appearanceOwed) owed = out + 1;
        if (i < _agedSlots) aged = out + 1;
        if (out != i) {
            _particles[out] = _particles[i];
            _remaining[out] = _remaining[i];
            _owedFrom[out] = _owedFrom[i];
        }
        ++out;
    }
    _particles.resize(out);
    _remaining.resize(out);
    _owedFrom.resize(out);
    _appearanceOwed = owed;
    _agedSlots = aged;
    _firstLiving = 0;
}

void ParticleSystem::FillMotion() const {
    const MotionStep* steps = _steps.data();
    const size_t count = _steps.size();
    Particle* ps = _particles.data();
    for (size_t i = 0; i < _particles.size(); ++i) {
        if (!Living(i)) continue;
        Particle& p = ps[i];
        for (size_t k = size_t(_owedFrom[i] - _stepBase); k < count; ++k) {
            p.velocity += steps[k].fall;
            p.position += p.velocity * steps[k].dt;
        }
        _owedFrom[i] = _stepBase + count;
    }
    _stepBase += count;
    _steps.clear();
    _stepHead = 0;
    _stepsOwed = false;
}

void ParticleSystem::FillAppearance() const {
    const bool colour = _agedColour.enabled, size = _agedSize.enabled;
    const Color from = _agedColour.start, to = _agedColour.end;
    const float sizeFrom = _agedSize.start, sizeTo = _agedSize.end;
    Particle* ps = _particles.data();
    for (size_t i = 0; i < _appearanceOwed; ++i) {
        if (!Living(i)) continue;
        Particle& p = ps[i];
        const float left = _remaining[i];
        float t = p.startLifetime > 0.0f ? Mathf::Clamp01(1.0f - left / p.startLifetime) : 1.0f;
        if (colour) p.color = p.startColor * Color::Lerp(from, to, t);
        if (size) p.size = p.startSize * Mathf::Lerp(sizeFrom, sizeTo, t);
    }
    _appearanceOwed = 0;
}

void ParticleSystem::Simulate(float seconds) {
    if (_state == State::Paused || seconds < 0.0f) return;
    Age(seconds);
    if (_state == State::Playing) {
        Emission(seconds);
        if (!_main.loop && _cycleTime >= CycleEnd() && _alive == 0) _state = State::Stopped;
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return _main.simulationSpace == ParticleSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::OnEnable() {
    _playOnAwakePending = true;
    SleepUpdate(false);
}

void ParticleSystem::OnDisable() {
    // A deactivated effect vanishes; its playOnAwake starts it again when reactivated.
    Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() {
    if (_playOnAwakePending) {
        _playOnAwakePending = false;
        if (_main.playOnAwake) Play();
    }
    float dt = _main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Simulate(dt * _main.simulationSpeed);
    // Stopped with nothing alive, or paused: nothing changes until Play, Emit or
    // OnEnable, and each of them wakes the system.
    if (_state == State::Paused || (_state == State::Stopped && _alive == 0)) SleepUpdate(true);
}

}  // namespace engine
