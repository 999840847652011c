/*
 * Turns the pointer positions of one drag into a stick value: Begin, Move and SetRadius store
 * their input, then call Recompute, which derives the value from what is stored.
 */
#include "engine/input/Joystick.h"

#include <cmath>

namespace engine {

void Joystick::SetRadius(float pixels) {
    // A radius of zero would divide by zero; one pixel is the smallest stick that works.
    _radius = pixels > 1.0f ? pixels : 1.0f;
    Recompute();
}

void Joystick::Begin(Vector2 pos, int pointerId) {
    if (_active) return;
    _active = true;
    _pointerId = pointerId;
    _origin = pos;
    _pointer = pos;
    Recompute();
}

void Joystick::Move(Vector2 pos, int pointerId) {
    if (!_active || pointerId != _pointerId) return;
    _pointer = pos;
    Recompute();
}

void Joystick::End(int pointerId) {
    if (_active && pointerId == _pointerId) Cancel();
}

void Joystick::Cancel() {
    _active = false;
    _value = Vector2(0.0f);
}

void Joystick::Recompute() {
    if (!_active) {
        _value = Vector2(0.0f);
        return;
    }
    Vector2 v = (_pointer - _origin) / _radius;
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    // With a radius of 100, an offset of (30, 40) gives (0.3, 0.4), while (300, 400) has length 5
    // and becomes (0.6, 0.8).
    _value = len > 1.0f ? v / len : v;
}

}  // namespace engine
