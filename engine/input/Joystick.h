#pragma once
// The on-screen joystick: a floating stick whose origin is wherever a drag starts
// (outside the UI; the pointer router decides that). While the drag lasts its value is
// the offset from the origin divided by the radius, clamped to the unit circle; on
// release it is zero. Positions are in screen pixels, origin bottom-left, y up.
#include "engine/math/Math.h"

namespace engine {

class Joystick {
public:
    // Pixels of pointer travel that give a full deflection.
    float radius() const { return _radius; }
    void SetRadius(float pixels);

    // A drag is in progress.
    bool active() const { return _active; }
    int pointerId() const { return _pointerId; }
    // Where the drag started (the centre of the ring).
    Vector2 origin() const { return _origin; }
    // Where the pointer is now.
    Vector2 pointerPosition() const { return _pointer; }
    // Where the knob is drawn: the origin plus the offset clamped to the radius.
    Vector2 knobPosition() const { return _origin + _value * _radius; }
    // Each component in −1..1, inside the unit circle; zero when not active.
    Vector2 value() const { return _value; }

    // A drag begins at `pos`; ignored while another pointer holds the stick.
    void Begin(Vector2 pos, int pointerId);
    // Moves the holding pointer; other pointers are ignored.
    void Move(Vector2 pos, int pointerId);
    // Releases the stick if `pointerId` holds it.
    void End(int pointerId);
    // Releases the stick whatever holds it.
    void Cancel();

private:
    float _radius = 100.0f;
    bool _active = false;
    int _pointerId = 0;
    Vector2 _origin{0.0f};
    Vector2 _pointer{0.0f};
    Vector2 _value{0.0f};
    void Recompute();
};

}  // namespace engine
