#include "engine/media/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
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

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
    if (count > 0) SleepUpdate(false);
    for (int i = 0; i < count && int(_particles.size()) < _main.maxParticles; ++i) EmitOne();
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
    _particles.push_back(p);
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
            int n = int(std::floor(_emitCarry + 1e-4f));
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
    if (_particles.empty()) return;
    Vector3 gravity(0.0f, -kGravity * _main.gravityModifier, 0.0f);
    if (_main.simulationSpace == ParticleSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    const Vector3 fall = gravity * dt;
    const bool colour = _colorOverLifetime.enabled, size = _sizeOverLifetime.enabled;
    const Color colourFrom = _colorOverLifetime.start, colourTo = _colorOverLifetime.end;
    const float sizeFrom = _sizeOverLifetime.start, sizeTo = _sizeOverLifetime.end;
    // One pass: each particle is aged in place and, if it lives on, moved down over the
    // dead (a copy only once one has died).
    Particle* ps = _particles.data();
    const size_t n = _particles.size();
    size_t alive = 0;
    for (size_t i = 0; i < n; ++i) {
        Particle& p = ps[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) continue;
        p.velocity += fall;
        p.position += p.velocity * dt;
        if (colour || size) {
            float t = p.startLifetime > 0.0f ? Mathf::Clamp01(1.0f - p.remainingLifetime / p.startLifetime) : 1.0f;
            if (colour) {
                // Color::Lerp, inlined: its clamp, then a + (b - a) * t per channel.
                const float c = t < 0 ? 0 : (t > 1 ? 1 : t);
                p.color = p.startColor * Color{colourFrom.r + (colourTo.r - colourFrom.r) * c,
                                               colourFrom.g + (colourTo.g - colourFrom.g) * c,
                                               colourFrom.b + (colourTo.b - colourFrom.b) * c,
                                               colourFrom.a + (colourTo.a - colourFrom.a) * c};
            }
            if (size) p.size = p.startSize * Mathf::Lerp(sizeFrom, sizeTo, t);
        }
        if (alive != i) ps[alive] = p;
        ++alive;
    }
    _particles.resize(alive);
}

void ParticleSystem::Simulate(float seconds) {
    if (_state == State::Paused || seconds < 0.0f) return;
    Age(seconds);
    if (_state == State::Playing) {
        Emission(seconds);
        if (!_main.loop && _cycleTime >= CycleEnd() && _particles.empty()) _state = State::Stopped;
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
    if (_state == State::Paused || (_state == State::Stopped && _particles.empty())) SleepUpdate(true);
}

}  // namespace engine
