#pragma once
// Tweens: timed interpolations of a transform's position, rotation or scale, of a
// colour's alpha or of any float, with an easing curve, a start delay, loops and a
// completion callback.
//
//   Tween::LocalMove(model, {0, 3, 0}, 1.0f).SetEase(Ease::OutQuart).OnComplete([this] { Ready(); });
//   Tween::RotateBy(model, {1, -1, 1}, 5.0f).SetLoops(-1, LoopType::Incremental);
//   Tween::Fade(beamMaterial, 1.0f, 0.1f).SetDelay(0.5f);
//   Tween::Kill(model.gameObject());   // every tween of that object
//
// Every tween runs in the frame loop's tweens phase (after the timers, before
// LateUpdate), on scaled game time unless SetUpdate(true) asks for real time. A tween
// created before that phase first advances in the same frame; one created during it
// (from a completion callback) first advances in the next frame. Start values are read
// when the tween starts, that is after its delay. Tweens of inactive objects run on. A
// tween whose target is destroyed ends silently: no final value, no callback. Without a
// running engine (before Init, during Shutdown) nothing is created and the handle is
// empty.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;

enum class LoopType : uint8_t {
    Restart,      // every loop runs from the start value to the end value again
    Yoyo,         // loops alternate forward and backward (the backward run mirrors the curve)
    Incremental,  // every loop continues from where the last one ended, by the same change
};

// A handle to one tween. Copies refer to the same tween; a handle whose tween has ended
// (completed, killed, or its target gone) reads as inactive, and its setters do nothing.
// Settings are meant to be chained right after creation; delay and speed-basing are
// ignored once the tween has started.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease) const;
    // Seconds (on the tween's clock) before the tween starts.
    TweenHandle SetDelay(float seconds) const;
    // Number of runs in total (0 and 1 both mean once); any negative count loops forever.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Called once when the last loop has ended (never for an endless tween); an empty
    // function is no callback.
    TweenHandle OnComplete(std::function<void()> callback) const;
    // true: run on unscaled real time (ignores the time scale); false: game time.
    TweenHandle SetUpdate(bool unscaled) const;
    // The duration given at creation becomes a speed: units per second for moves and
    // scales, degrees per second for rotations (the largest axis for RotateBy), value
    // per second for fades and floats. The duration follows from the start value.
    TweenHandle SetSpeedBased(bool speedBased = true) const;

    // Ends the tween. With `complete` a finite tween first jumps to its final value and
    // calls its completion callback; an endless one is only killed.
    void Kill(bool complete = false) const;
    // Not ended and its target still alive.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

private:
    friend struct TweenAccess;
    TweenHandle(uint32_t slot, uint64_t id) : _slot(slot), _id(id) {}
    uint32_t _slot = 0;
    uint64_t _id = 0;
};

class Tween {
public:
    // Moves to a world position.
    static TweenHandle Move(Transform& target, const Vector3& to, float duration);
    // Moves to a position in the parent's space.
    static TweenHandle LocalMove(Transform& target, const Vector3& to, float duration);
    // Rotates to a world rotation given as Euler angles (degrees), by the shortest way.
    static TweenHandle Rotate(Transform& target, const Vector3& endEuler, float duration);
    // Rotates to a local rotation given as Euler angles (degrees), by the shortest way.
    static TweenHandle LocalRotate(Transform& target, const Vector3& endEuler, float duration);
    // Adds full turns about each axis (turns.x × 360° about x, and so on) to the Euler
    // angles read at the start, local by default. With LoopType::Incremental and -1
    // loops it spins without end.
    static TweenHandle RotateBy(Transform& target, const Vector3& turns, float duration, Space space = Space::Self);
    // Scales the local scale.
    static TweenHandle Scale(Transform& target, const Vector3& to, float duration);
    static TweenHandle Scale(Transform& target, float to, float duration);

    // Any float reached through a getter and a setter; ends when `owner` is destroyed.
    // Both functions are called only while `owner` is alive.
    static TweenHandle To(Ref<Object> owner, std::function<float()> get, std::function<void(float)> set, float to,
                          float duration);
    // The alpha of a colour reached through a getter and a setter; red, green and blue
    // are read anew every frame and kept. Ends when `owner` is destroyed.
    static TweenHandle FadeColor(Ref<Object> owner, std::function<Color()> get, std::function<void(Color)> set,
                                 float endAlpha, float duration);
    // Fades anything with color() and SetColor(Color) that is itself an engine object
    // (an image, a sprite renderer, a material component).
    template <class T>
    static TweenHandle Fade(T& colored, float endAlpha, float duration) {
        static_assert(std::is_base_of_v<Object, T>, "Fade(T&) needs an engine object; pass an owner instead");
        return Fade(Ref<Object>(&colored), colored, endAlpha, duration);
    }
    // Fades a coloured thing that lives as long as `owner` (a material of a renderer).
    template <class T>
    static TweenHandle Fade(Ref<Object> owner, T& colored, float endAlpha, float duration) {
        T* p = &colored;
        return FadeColor(
            std::move(owner), [p] { return Color(p->color()); }, [p](Color c) { p->SetColor(c); }, endAlpha,
            duration);
    }
    // The same through pointers; a null one makes an empty handle.
    template <class T>
    static TweenHandle Fade(T* colored, float endAlpha, float duration) {
        return colored ? Fade(*colored, endAlpha, duration) : TweenHandle();
    }
    template <class T>
    static TweenHandle Fade(Ref<Object> owner, T* colored, float endAlpha, float duration) {
        return colored ? Fade(std::move(owner), *colored, endAlpha, duration) : TweenHandle();
    }

    // Ends every tween of `target`: for a game object the tweens of its transform and of
    // its components, otherwise the tweens created on that object. With `complete`,
    // finite ones jump to their final values and call their callbacks (in creation
    // order). Answers how many were ended. Tweens created meanwhile by those callbacks
    // are kept.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Transform& target, bool complete = false);
    static int KillAll(bool complete = false);

    // Whether any tween of `target` (counted as Kill counts) is running.
    static bool IsTweening(const Object* target);
    static bool IsTweening(const Transform& target);
    // Running tweens, including those still waiting out their delay.
    static int ActiveCount();
};

}  // namespace engine
