#include "engine/tween/Tween.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/RunState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

enum class Kind : uint8_t {
    Position, LocalPosition, Rotation, LocalRotation, RotateBy, LocalRotateBy, Scale, Float, Alpha
};

bool IsRotation(Kind k) { return k == Kind::Rotation || k == Kind::LocalRotation; }

// Wraps of one tween within one pass; only a loop far shorter than a frame gets near it.
constexpr int kMaxWrapsPerPass = 1000;
constexpr uint32_t kNoIndex = std::numeric_limits<uint32_t>::max();

// The user's getter and setter live on the heap so that they stay put while they run,
// even if the call creates tweens and the tween array grows. A float tween uses the
// first pair, an alpha fade the second.
struct Accessor {
    std::function<float()> get;
    std::function<void(float)> set;
    std::function<Color()> getColor;
    std::function<void(Color)> setColor;
};

// Hot fields first: a pass reads the owner, the timing and the end points.
struct TweenData {
    Ref<Object> owner;  // the target's lifetime; for transform tweens its game object
    Kind kind = Kind::Position;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool speedBased = false;
    bool started = false;
    bool dead = false;
    bool steady = false;  // started, not ended, and of positive duration: the pass's quick step applies
    int loops = 1;  // negative: endless
    int completedLoops = 0;
    float delay = 0.0f;     // still to wait
    float duration = 0.0f;  // a speed until the start when speed-based
    float elapsed = 0.0f;   // within the current loop
    Vector3 end{0.0f};      // as given: position, Euler angles, turns, scale, or a float in x
    Vector3 from{0.0f}, to{0.0f};
    Quaternion qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
    uint64_t id = 0;
    uint32_t slot = 0;
    uint64_t targetId = 0;  // the object the tween was created on
    uint64_t objectId = 0;  // that object's game object, if it has one
    std::unique_ptr<Accessor> accessor;
    std::function<void()> onComplete;
};

void StepAll();

// The run's tweens; made by the first use in a run.
struct Store {
    std::vector<TweenData> tweens;   // creation order; ended ones are removed at the end of a pass
    std::vector<uint32_t> slotIndex; // handle slot -> index into tweens
    std::vector<uint32_t> freeSlots;
    size_t deadCount = 0;
    Scoped phase = Engine::AddPhase(Phase::Tweens, &StepAll);
};

Store& S() { return PerRun<Store>::Get(); }

// Never reset, so a handle from an earlier engine run never finds a later tween.
uint64_t g_nextId = 1;

void Retire(TweenData& t) {
    if (t.dead) return;
    t.dead = true;
    t.steady = false;
    t.onComplete = nullptr;
    ++S().deadCount;
    // The accessor may be running right now (a setter that kills its own tween); it is
    // released with the entry at the end of the pass.
}

void Compact() {
    Store& s = S();
    if (s.deadCount == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < s.tweens.size(); ++r) {
        if (s.tweens[r].dead) {
            s.slotIndex[s.tweens[r].slot] = kNoIndex;
            s.freeSlots.push_back(s.tweens[r].slot);
            continue;
        }
        if (w != r) s.tweens[w] = std::move(s.tweens[r]);
        s.slotIndex[s.tweens[w].slot] = uint32_t(w);
        ++w;
    }
    s.tweens.erase(s.tweens.begin() + ptrdiff_t(w), s.tweens.end());
    s.deadCount = 0;
}

Transform& TransformOf(Object* owner) { return static_cast<GameObject*>(owner)->transform(); }

float SpeedDistance(const TweenData& t) {
    switch (t.kind) {
        case Kind::Rotation:
        case Kind::LocalRotation: return Quat::Angle(t.qFrom, t.qTo);
        case Kind::RotateBy:
        case Kind::LocalRotateBy: {
            Vector3 d = glm::abs(t.to - t.from);
            return std::max({d.x, d.y, d.z});
        }
        case Kind::Float:
        case Kind::Alpha: return std::fabs(t.to.x - t.from.x);
        default: return Vec3::Distance(t.from, t.to);
    }
}

// Reads the start value. May run user code (a float getter): callers re-read their
// reference into the tween array afterwards.
void Begin(size_t i) {
    TweenData& t = S().tweens[i];
    Object* owner = t.owner.Get();
    t.started = true;
    t.delay = 0.0f;
    switch (t.kind) {
        case Kind::Position: t.from = TransformOf(owner).position(); t.to = t.end; break;
        case Kind::LocalPosition: t.from = TransformOf(owner).localPosition(); t.to = t.end; break;
        case Kind::Rotation: t.qFrom = TransformOf(owner).rotation(); t.qTo = Quat::Euler(t.end); break;
        case Kind::LocalRotation: t.qFrom = TransformOf(owner).localRotation(); t.qTo = Quat::Euler(t.end); break;
        case Kind::RotateBy: t.from = TransformOf(owner).eulerAngles(); t.to = t.from + t.end * 360.0f; break;
        case Kind::LocalRotateBy:
            t.from = TransformOf(owner).localEulerAngles();
            t.to = t.from + t.end * 360.0f;
            break;
        case Kind::Scale: t.from = TransformOf(owner).localScale(); t.to = t.end; break;
        case Kind::Float:
        case Kind::Alpha: {
            Accessor* a = t.accessor.get();
            float start = t.kind == Kind::Float ? a->get() : a->getColor().a;
            TweenData& again = S().tweens[i];
            again.from = Vector3(start, 0, 0);
            again.to = Vector3(again.end.x, 0, 0);
            break;
        }
    }
    TweenData& u = S().tweens[i];
    if (u.speedBased) {
        float speed = u.duration;
        u.duration = speed > 0.0f ? SpeedDistance(u) / speed : 0.0f;
    }
    u.steady = !u.dead && u.duration > 0.0f;
}

// The curves that call into libm (sine, exponential, elastic): worth sharing.
constexpr uint32_t kCostlyCurves =
    (7u << uint32_t(Ease::InSine)) | (7u << uint32_t(Ease::InExpo)) | (7u << uint32_t(Ease::InElastic));
static_assert(uint32_t(Ease::OutSine) == uint32_t(Ease::InSine) + 1 && uint32_t(Ease::InOutSine) == uint32_t(Ease::InSine) + 2 &&
              uint32_t(Ease::InOutExpo) == uint32_t(Ease::InExpo) + 2 && uint32_t(Ease::InOutElastic) == uint32_t(Ease::InElastic) + 2 &&
              uint32_t(Ease::InOutBounce) < 32);
inline bool CostlyCurve(Ease ease) { return (kCostlyCurves >> uint32_t(ease)) & 1u; }

// a + (b - a) * t, as Vec3::LerpUnclamped has it, inlined into the per-frame pass.
inline Vector3 LerpVector(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// Sets the target (alive, `owner`) to the value at eased progress `e` of the current
// loop. May run user code (float and alpha tweens), which may grow the tween array: `t`
// is not used after that.
[[gnu::always_inline]] inline void ApplyEased(TweenData& t, Object* owner, float e) {
    switch (t.kind) {
        case Kind::Position: TransformOf(owner).SetPosition(LerpVector(t.from, t.to, e)); break;
        case Kind::LocalPosition: TransformOf(owner).SetLocalPosition(LerpVector(t.from, t.to, e)); break;
        case Kind::Rotation: TransformOf(owner).SetRotation(glm::slerp(t.qFrom, t.qTo, e)); break;
        case Kind::LocalRotation:
            TransformOf(owner).SetLocalRotation(glm::slerp(t.qFrom, t.qTo, e));
            break;
        case Kind::RotateBy: TransformOf(owner).SetEulerAngles(LerpVector(t.from, t.to, e)); break;
        case Kind::LocalRotateBy:
            TransformOf(owner).SetLocalEulerAngles(LerpVector(t.from, t.to, e));
            break;
        case Kind::Scale: TransformOf(owner).SetLocalScale(LerpVector(t.from, t.to, e)); break;
        case Kind::Float: t.accessor->set(Mathf::LerpUnclamped(t.from.x, t.to.x, e)); break;
        case Kind::Alpha: {
            Accessor* a = t.accessor.get();
            const float alpha = Mathf::Clamp01(Mathf::LerpUnclamped(t.from.x, t.to.x, e));
            Color c = a->getColor();
            c.a = alpha;
            a->setColor(c);
            break;
        }
    }
}

// The same at progress `p` (uneased, of the loop's forward run).
inline void Apply(TweenData& t, Object* owner, float p, bool backward) {
    ApplyEased(t, owner, Easing::Evaluate(t.ease, backward ? 1.0f - p : p));
}

void Apply(size_t i, Object* owner, float p, bool backward) { Apply(S().tweens[i], owner, p, backward); }

// The next loop of an incremental tween goes on from this loop's end by the same change.
void Shift(TweenData& t) {
    if (IsRotation(t.kind)) {
        Quaternion step = glm::normalize(t.qTo * Quat::Inverse(t.qFrom));
        t.qFrom = t.qTo;
        t.qTo = glm::normalize(step * t.qTo);
        return;
    }
    Vector3 change = t.to - t.from;
    // Whole turns leave the rotation unchanged; wrapping keeps the angles small so that
    // an endless spin does not lose float precision.
    t.from = t.to;
    if (t.kind == Kind::RotateBy || t.kind == Kind::LocalRotateBy)
        for (int a = 0; a < 3; ++a) t.from[a] = Mathf::Repeat(t.to[a], 360.0f);
    t.to = t.from + change;
}

// Loop indices are never negative: the odd ones of a yoyo run backward.
bool Backward(const TweenData& t, int loopIndex) { return t.loopType == LoopType::Yoyo && (loopIndex & 1) != 0; }

// Ends a tween (alive, `owner`) at its final value and calls its callback.
void FinishAtEnd(size_t i, Object* owner) {
    Apply(i, owner, 1.0f, Backward(S().tweens[i], S().tweens[i].completedLoops - 1));
    TweenData& u = S().tweens[i];
    if (u.dead) return;
    auto callback = std::move(u.onComplete);
    Retire(u);
    if (callback) callback();
}

void Advance(size_t i, float dt) {
    Store& s = S();
    Object* owner = s.tweens[i].owner.Get();
    {
        TweenData& t = s.tweens[i];
        if (!owner) {
            Retire(t);
            return;
        }
        if (!t.started) {
            t.delay -= dt;
            if (!Time::Reached(0.0, t.delay)) return;
            dt = std::max(0.0f, -t.delay);
            Begin(i);
            if (s.tweens[i].dead) return;
        }
    }
    TweenData* t = &s.tweens[i];
    t->elapsed += dt;
    for (int wraps = 0;; ++wraps) {
        if (t->duration > 0.0f && !Time::Reached(t->elapsed, t->duration)) {
            Apply(i, owner, t->elapsed / t->duration, Backward(*t, t->completedLoops));
            return;
        }
        ++t->completedLoops;
        if (t->loops >= 0 && t->completedLoops >= t->loops) {
            FinishAtEnd(i, owner);
            return;
        }
        if (t->loopType == LoopType::Incremental) Shift(*t);
        // A zero-length endless tween runs one loop per pass; so does one that hit the guard.
        if (t->duration <= 0.0f || wraps >= kMaxWrapsPerPass) {
            t->elapsed = 0.0f;
            Apply(i, owner, 0.0f, Backward(*t, t->completedLoops));
            return;
        }
        t->elapsed = std::max(0.0f, t->elapsed - t->duration);
    }
}

void StepAll() {
    Store& s = S();
    const float dts[2] = {Time::deltaTime(), Time::unscaledDeltaTime()};
    // Tweens added by callbacks during the pass wait for the next one.
    const size_t count = s.tweens.size();
    // The last value of a costly curve worked out in this pass, keyed by ease and
    // progress bits (the start key is Linear at a NaN, whose value 0 it holds). Tweens
    // started together with the same ease and duration (a field of pulsing rings) reach
    // the same progress in the same frame, and a curve gives the same float for the same
    // input: the neighbour's value is taken instead of evaluating the curve again.
    uint64_t lastKey = ~0u;
    float lastEased = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        TweenData& t = s.tweens[i];
        const float dt = dts[t.unscaled];
        // Most frames of most tweens: steady, alive, and mid-loop. That step is
        // Advance's first branch taken directly; the rest goes through Advance.
        if (t.steady) {
            const float elapsed = t.elapsed + dt;
            if (!Time::Reached(elapsed, t.duration)) {
                if (Object* owner = t.owner.Get()) {
                    t.elapsed = elapsed;
                    float p = elapsed / t.duration;
                    if (Backward(t, t.completedLoops)) p = 1.0f - p;
                    // Easing::Evaluate, with the costly curves taken from the neighbour.
                    float e;
                    const uint64_t key = std::bit_cast<uint32_t>(p) | uint64_t(t.ease) << 32;
                    if (key == lastKey) {
                        e = lastEased;
                    } else {
                        e = Easing::Evaluate(t.ease, p);
                        if (CostlyCurve(t.ease)) lastKey = key, lastEased = e;
                    }
                    // The two kinds that run on most frames are stepped without the dispatch.
                    if (t.kind == Kind::Scale)
                        TransformOf(owner).SetLocalScale(LerpVector(t.from, t.to, e));
                    else if (t.kind == Kind::LocalPosition)
                        TransformOf(owner).SetLocalPosition(LerpVector(t.from, t.to, e));
                    else
                        ApplyEased(t, owner, e);
                    continue;
                }
            }
        }
        if (!t.dead) Advance(i, dt);
    }
    Compact();
}

// Ends tween i; with `complete` a finite one is first brought to its final value.
void End(size_t i, bool complete) {
    Store& s = S();
    TweenData& t = s.tweens[i];
    if (t.dead) return;
    Object* owner = t.owner.Get();
    if (!complete || t.loops < 0 || !owner) {
        Retire(t);
        return;
    }
    if (!t.started) {
        Begin(i);
        if (s.tweens[i].dead) return;
    }
    TweenData& u = s.tweens[i];
    int last = u.loops - 1;
    if (u.loopType == LoopType::Incremental)
        for (int k = u.completedLoops; k < last; ++k) Shift(u);
    u.completedLoops = last + 1;
    FinishAtEnd(i, owner);
}

TweenData* Find(uint32_t slot, uint64_t id) {
    Store& s = S();
    if (id == 0 || slot >= s.slotIndex.size()) return nullptr;
    uint32_t index = s.slotIndex[slot];
    if (index == kNoIndex) return nullptr;
    TweenData& t = s.tweens[index];
    return (t.id == id && !t.dead) ? &t : nullptr;
}

uint64_t GameObjectIdOf(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->InstanceId();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().InstanceId();
    return 0;
}

bool Matches(const TweenData& t, const Object* target, bool isGameObject) {
    return isGameObject ? t.objectId == target->InstanceId() : t.targetId == target->InstanceId();
}

}  // namespace

// ---- handle ----

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto* t = Find(_slot, _id)) t->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto* t = Find(_slot, _id))
        if (!t->started) t->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (auto* t = Find(_slot, _id)) {
        t->loops = loops < 0 ? -1 : std::max(1, loops);
        t->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (auto* t = Find(_slot, _id)) t->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaled) const {
    if (auto* t = Find(_slot, _id)) t->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::SetSpeedBased(bool speedBased) const {
    if (auto* t = Find(_slot, _id))
        if (!t->started) t->speedBased = speedBased;
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (Find(_slot, _id)) End(S().slotIndex[_slot], complete);
}

bool TweenHandle::IsActive() const {
    auto* t = Find(_slot, _id);
    return t && t->owner;
}

// ---- creation ----

struct TweenAccess {
    static TweenHandle Make(uint32_t slot, uint64_t id) { return TweenHandle(slot, id); }
};

namespace {

TweenHandle Add(TweenData&& d) {
    if (!Engine::IsRunning() || !d.owner) return {};
    Store& s = S();
    uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = uint32_t(s.slotIndex.size());
        s.slotIndex.push_back(kNoIndex);
    }
    d.id = g_nextId++;
    d.slot = slot;
    d.duration = std::max(0.0f, d.duration);
    s.slotIndex[slot] = uint32_t(s.tweens.size());
    s.tweens.push_back(std::move(d));
    return TweenAccess::Make(slot, s.tweens.back().id);
}

TweenHandle AddTransform(Kind kind, Transform& target, const Vector3& end, float duration) {
    GameObject* go = &target.gameObject();
    TweenData d;
    d.owner = Ref<Object>(go);
    d.kind = kind;
    d.end = end;
    d.duration = duration;
    d.targetId = d.objectId = go->InstanceId();
    return Add(std::move(d));
}

}  // namespace

TweenHandle Tween::Move(Transform& target, const Vector3& to, float duration) {
    return AddTransform(Kind::Position, target, to, duration);
}
TweenHandle Tween::LocalMove(Transform& target, const Vector3& to, float duration) {
    return AddTransform(Kind::LocalPosition, target, to, duration);
}
TweenHandle Tween::Rotate(Transform& target, const Vector3& endEuler, float duration) {
    return AddTransform(Kind::Rotation, target, endEuler, duration);
}
TweenHandle Tween::LocalRotate(Transform& target, const Vector3& endEuler, float duration) {
    return AddTransform(Kind::LocalRotation, target, endEuler, duration);
}
TweenHandle Tween::RotateBy(Transform& target, const Vector3& turns, float duration, Space space) {
    return AddTransform(space == Space::Self ? Kind::LocalRotateBy : Kind::RotateBy, target, turns, duration);
}
TweenHandle Tween::Scale(Transform& target, const Vector3& to, float duration) {
    return AddTransform(Kind::Scale, target, to, duration);
}
TweenHandle Tween::Scale(Transform& target, float to, float duration) {
    return AddTransform(Kind::Scale, target, Vector3(to), duration);
}

namespace {

TweenHandle AddAccessor(Kind kind, Ref<Object> owner, float to, float duration, Accessor accessor) {
    Object* o = owner.Get();
    if (!o) return {};
    TweenData d;
    d.owner = owner;
    d.kind = kind;
    d.end = Vector3(to, 0, 0);
    d.duration = duration;
    d.targetId = o->InstanceId();
    d.objectId = GameObjectIdOf(o);
    d.accessor = std::make_unique<Accessor>(std::move(accessor));
    return Add(std::move(d));
}

}  // namespace

TweenHandle Tween::To(Ref<Object> owner, std::function<float()> get, std::function<void(float)> set, float to,
                      float duration) {
    if (!get || !set) return {};
    return AddAccessor(Kind::Float, std::move(owner), to, duration, Accessor{std::move(get), std::move(set), {}, {}});
}

TweenHandle Tween::FadeColor(Ref<Object> owner, std::function<Color()> get, std::function<void(Color)> set,
                             float endAlpha, float duration) {
    if (!get || !set) return {};
    return AddAccessor(Kind::Alpha, std::move(owner), endAlpha, duration, Accessor{{}, {}, std::move(get), std::move(set)});
}

// ---- by target ----

int Tween::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    Store& s = S();
    const bool isGameObject = dynamic_cast<const GameObject*>(target) != nullptr;
    int ended = 0;
    const size_t count = s.tweens.size();
    for (size_t i = 0; i < count; ++i) {
        if (s.tweens[i].dead || !Matches(s.tweens[i], target, isGameObject)) continue;
        End(i, complete);
        ++ended;
    }
    return ended;
}

int Tween::Kill(const Transform& target, bool complete) { return Kill(&target.gameObject(), complete); }

int Tween::KillAll(bool complete) {
    Store& s = S();
    int ended = 0;
    const size_t count = s.tweens.size();
    for (size_t i = 0; i < count; ++i) {
        if (s.tweens[i].dead) continue;
        End(i, complete);
        ++ended;
    }
    return ended;
}

bool Tween::IsTweening(const Object* target) {
    if (!target) return false;
    const bool isGameObject = dynamic_cast<const GameObject*>(target) != nullptr;
    for (const auto& t : S().tweens)
        if (!t.dead && t.owner && Matches(t, target, isGameObject)) return true;
    return false;
}

bool Tween::IsTweening(const Transform& target) { return IsTweening(&target.gameObject()); }

int Tween::ActiveCount() {
    int n = 0;
    for (const auto& t : S().tweens)
        if (!t.dead && t.owner) ++n;
    return n;
}

}  // namespace engine
