/*
 * Runs a parameter-driven state machine and takes it out of the frame loop while only time is
 * passing. Setters, Play and layout calls store data and call Stir; Step later acts on that data
 * and runs the handlers. When a Step did nothing, LateUpdate puts the animator to sleep, and a log
 * shared by the sleepers records the frame deltas that Settle later adds to _stateTime. Settle
 * must run before the speed, clock or sleep flags change, because it applies their present values
 * to the whole backlog.
 */
#include "engine/media/Animator.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "a float";
        case AnimatorParameterType::Int: return "an integer";
        case AnimatorParameterType::Bool: return "a bool";
        case AnimatorParameterType::Trigger: return "a trigger";
    }
    return "a parameter";
}

// Handlers may register more handlers (or states) while they run, so they are called
// from a copy.
template <class F, class... A>
void CallAll(std::vector<F> handlers, A... args) {
    for (auto& h : handlers)
        if (h) h(args...);
}
}  // namespace

// The frames that sleeping animators owe their state time: each frame's scaled and
// unscaled deltas, recorded in the tweens phase (just before LateUpdate) while any
// animator sleeps. A sleeper adds them up only when its time is read or it wakes (most
// are destroyed first); past kMaxFrames (9 minutes at 60 frames a second, 256 KiB)
// every sleeper is settled and the log starts over.
struct AnimatorSleep {
    static constexpr size_t kMaxFrames = size_t(1) << 15;
    struct Deltas {
        float scaled, unscaled;
    };
    std::vector<Deltas> frames;
    int first = 0;  // the frame number of frames[0]
    int last = -1;  // the last frame recorded
    std::vector<Ref<Animator>> sleepers;  // every animator that slept since the last start over
    Scoped phase = Engine::AddPhase(Phase::Tweens, &Record);

    static AnimatorSleep& Get() { return PerRun<AnimatorSleep>::Get(); }
    static void Record() {
        AnimatorSleep& s = Get();
        if (s.sleepers.empty()) return;
        if (s.frames.size() >= kMaxFrames) StartOver(s);
        const int frame = Time::frameCount();
        if (s.frames.empty()) s.first = frame;
        s.frames.push_back({Time::deltaTime(), Time::unscaledDeltaTime()});
        s.last = frame;
    }
    static void StartOver(AnimatorSleep& s) {
        // The time must be added while the entries still exist; clearing the log first would lose
        // it.
        for (const Ref<Animator>& r : s.sleepers)
            if (Animator* a = r.Get()) a->Settle();
        s.frames.clear();
        std::erase_if(s.sleepers, [](const Ref<Animator>& r) {
            Animator* a = r.Get();
            // Wake leaves the entry in the list, so animators found awake are dropped here.
            // Clearing the flag lets the next Sleep list them again.
            if (a && !a->_asleep) a->_registered = false;
            return !a || !a->_asleep;
        });
    }
};

void Animator::Sleep() {
    AnimatorSleep& s = AnimatorSleep::Get();
    _asleep = true;
    // Step has just added this frame's time, so it is marked as paid even though the log may hold
    // it too.
    _countedFrame = Time::frameCount();
    if (!_registered) {
        s.sleepers.emplace_back(this);
        _registered = true;
    }
    SleepLateUpdate(true);
}

void Animator::Wake() {
    // Comes first because Settle returns early once _asleep is false, and the time owed would be
    // lost.
    Settle();
    _asleep = false;
    _held = false;
    SleepLateUpdate(false);
}

// The log holds a frame from its tweens phase on, so a sleeper read during a frame's
// LateUpdate pass counts that frame whether or not its turn in the pass has come.
void Animator::Settle() const {
    if (!_asleep) return;
    const AnimatorSleep& s = AnimatorSleep::Get();
    // A disabled sleeper owes only the frames up to its disabling.
    const int through = _held ? std::min(_heldAfter, s.last) : s.last;
    const bool unscaled = _updateMode == AnimatorUpdateMode::UnscaledTime;
    // The log has one entry per frame number, which makes f - s.first an index. With _countedFrame
    // 100, first 98 and last 103, frames 101 to 103 are added from entries 3 to 5. After a start
    // over, the max keeps the index from going negative.
    for (int f = std::max(_countedFrame + 1, s.first); f <= through && !s.frames.empty(); ++f) {
        const AnimatorSleep::Deltas& d = s.frames[size_t(f - s.first)];
        _stateTime += (unscaled ? d.unscaled : d.scaled) * _speed;
    }
    // The mark must not move back: before the first frame is logged, last is still -1.
    _countedFrame = std::max(_countedFrame, through);
}

// A sleeper disabled during the Update of frame 50 stores 49, since frame 50 is logged later, in
// the tweens phase. Frame 50 then goes uncounted, as it would for an awake animator that misses
// its LateUpdate.
void Animator::OnDisable() {
    if (!_asleep) return;
    _held = true;
    _heldAfter = AnimatorSleep::Get().last;
}

void Animator::OnEnable() {
    if (!_held) return;
    // Runs while _held is still true, so that it stops at _heldAfter.
    Settle();
    // The frames spent disabled count for nothing.
    _held = false;
    // With _heldAfter 49 and last 80, frames 50 to 80 are marked as paid without being added.
    _countedFrame = std::max(_countedFrame, AnimatorSleep::Get().last);
}

void Animator::LateUpdate() {
    const float seconds =
        _updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Woken earlier in this frame's pass, a sleeper has already counted this frame.
    Step(seconds, _countedFrame != Time::frameCount());
    if (_quiet) Sleep();
}

Animator::Param* Animator::Find(std::string_view name) {
    for (auto& p : _params)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::Find(std::string_view name) const {
    for (const auto& p : _params)
        if (p.name == name) return &p;
    return nullptr;
}

Animator::State* Animator::FindState(std::string_view name) {
    for (auto& s : _states)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::HasState(std::string_view name) const {
    return std::any_of(_states.begin(), _states.end(), [&](const State& s) { return s.name == name; });
}

bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

// An existing parameter keeps its value; the one passed in counts only for a new parameter. The
// returned reference points into _params and may dangle once another parameter is added.
Animator::Param& Animator::Declare(const std::string& name, AnimatorParameterType type, float value) {
    Stir();
    if (Param* p = Find(name)) {
        if (p->type != type)
            Log::Warning("Animator on '" + gameObject().name() + "': parameter '" + name + "' is already " +
                         TypeName(p->type));
        return *p;
    }
    Param p;
    p.name = name;
    p.type = type;
    // Both start equal, so a default value is no change and runs no handler.
    p.value = p.notified = value;
    _params.push_back(std::move(p));
    return _params.back();
}

const Animator::Param* Animator::Expect(std::string_view name, AnimatorParameterType type) const {
    const Param* p = Find(name);
    if (!p) {
        Log::Warning("Animator on '" + gameObject().name() + "': parameter '" + std::string(name) + "' does not exist");
        return nullptr;
    }
    if (p->type != type) {
        Log::Warning("Animator on '" + gameObject().name() + "': parameter '" + std::string(name) + "' is " +
                     TypeName(p->type) + ", not " + TypeName(type));
        return nullptr;
    }
    return p;
}

Animator::Param* Animator::Expect(std::string_view name, AnimatorParameterType type) {
    return const_cast<Param*>(std::as_const(*this).Expect(name, type));
}

void Animator::AddState(const std::string& name) {
    Stir();
    if (!FindState(name)) _states.push_back({name, {}, {}});
}

void Animator::AddTrigger(const std::string& name) { Declare(name, AnimatorParameterType::Trigger, 0.0f); }
void Animator::AddInteger(const std::string& name, int v) { Declare(name, AnimatorParameterType::Int, float(v)); }
void Animator::AddBool(const std::string& name, bool v) { Declare(name, AnimatorParameterType::Bool, v ? 1.0f : 0.0f); }
void Animator::AddFloat(const std::string& name, float v) { Declare(name, AnimatorParameterType::Float, v); }

void Animator::AddTransition(AnimatorTransition t) {
    for (const auto& c : t.conditions)
        if (!Find(c.parameter)) {
            Log::Error("Animator on '" + gameObject().name() + "': transition to '" + t.to +
                       "' tests the unknown parameter '" + c.parameter + "'");
            return;
        }
    // The order matters on an animator without states: a transition from 'Idle' to 'Run' makes it
    // start in 'Idle'. The checks above come first, so a rejected transition adds no states.
    if (!t.from.empty()) AddState(t.from);
    AddState(t.to);
    // One exit time keeps the animator from going quiet, since time alone may then cause a
    // transition.
    _waitsForTime = _waitsForTime || t.exitTime >= 0.0f;
    _transitions.push_back(std::move(t));
}

void Animator::OnState(const std::string& state, Handler onEnter) {
    AddState(state);
    FindState(state)->onEnter.push_back(std::move(onEnter));
}

void Animator::OnStateExit(const std::string& state, Handler onExit) {
    AddState(state);
    FindState(state)->onExit.push_back(std::move(onExit));
}

void Animator::OnTrigger(const std::string& trigger, Handler handler) {
    Declare(trigger, AnimatorParameterType::Trigger, 0.0f).onTrigger.push_back(std::move(handler));
}

void Animator::OnInteger(const std::string& name, std::function<void(int)> handler) {
    Declare(name, AnimatorParameterType::Int, 0.0f).onInt.push_back(std::move(handler));
}

void Animator::OnBool(const std::string& name, std::function<void(bool)> handler) {
    Declare(name, AnimatorParameterType::Bool, 0.0f).onBool.push_back(std::move(handler));
}

void Animator::SetTrigger(std::string_view name) {
    if (Param* p = Expect(name, AnimatorParameterType::Trigger)) Change(p->value, 1.0f);
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Expect(name, AnimatorParameterType::Trigger)) Change(p->value, 0.0f);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = Expect(name, AnimatorParameterType::Trigger);
    return p && p->value != 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = Expect(name, AnimatorParameterType::Int)) Change(p->value, float(value));
}

int Animator::GetInteger(std::string_view name) const {
    const Param* p = Expect(name, AnimatorParameterType::Int);
    return p ? int(p->value) : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = Expect(name, AnimatorParameterType::Bool)) Change(p->value, value ? 1.0f : 0.0f);
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Expect(name, AnimatorParameterType::Bool);
    return p && p->value != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = Expect(name, AnimatorParameterType::Float)) Change(p->value, value);
}

float Animator::GetFloat(std::string_view name) const {
    const Param* p = Expect(name, AnimatorParameterType::Float);
    return p ? p->value : 0.0f;
}

void Animator::Play(std::string_view state) {
    if (!HasState(state)) {
        Log::Warning("Animator on '" + gameObject().name() + "': state '" + std::string(state) + "' could not be found");
        return;
    }
    // A second call before the update replaces the first. Naming the current state restarts it,
    // exit and enter handlers included.
    _pendingPlay = std::string(state);
    Stir();
}

// Every type is stored as a float, so one comparison serves them all; equality is exact, without
// tolerance.
bool Animator::Holds(const AnimatorCondition& c) const {
    const Param* p = Find(c.parameter);
    if (!p) return false;
    switch (c.mode) {
        case AnimatorConditionMode::If: return p->value != 0.0f;
        case AnimatorConditionMode::IfNot: return p->value == 0.0f;
        case AnimatorConditionMode::Equals: return p->value == c.threshold;
        case AnimatorConditionMode::NotEqual: return p->value != c.threshold;
        case AnimatorConditionMode::Greater: return p->value > c.threshold;
        case AnimatorConditionMode::Less: return p->value < c.threshold;
    }
    return false;
}

// Exit handlers still see the old state and its time; enter handlers see the new state at time 0.
// The new state is looked up after the exit handlers, because they may add states and move the
// elements of _states.
void Animator::Enter(const std::string& state) {
    _acted = true;
    if (State* old = FindState(_current)) CallAll(old->onExit);
    _current = state;
    _stateTime = 0.0f;
    if (State* s = FindState(state)) CallAll(s->onEnter);
}

// Waking adds the time slept through before seconds is added. It leaves _quiet set, so Step then
// only counts time.
void Animator::Evaluate(float seconds) {
    if (_asleep) Wake();
    Step(seconds, true);
}

void Animator::Step(float seconds, bool countTime) {
    if (_quiet) {
        if (countTime) _stateTime += seconds * _speed;
        return;
    }
    // A setter called from a handler clears _quiet in vain, as Step assigns it again at the end.
    // _acted, set before handlers run, is what makes the next update act.
    _acted = false;
    if (!_pendingPlay.empty()) {
        std::string next = std::move(_pendingPlay);
        // Cleared before Enter, so that a Play called from a handler is kept for the next update.
        // A moved-from string has no certain content.
        _pendingPlay.clear();
        Enter(next);
    } else if (_current.empty() && !_states.empty()) {
        Enter(_states.front().name);
    } else if (countTime) {
        _stateTime += seconds * _speed;
    }

    // Goes by index, and p is not used once its handlers run, because they may add parameters and
    // move the vector.
    for (size_t i = 0; i < _params.size(); ++i) {
        Param& p = _params[i];
        if (p.type != AnimatorParameterType::Int && p.type != AnimatorParameterType::Bool) continue;
        if (p.value == p.notified) continue;
        _acted = true;
        // Recorded before the call, so a handler that changes this parameter again causes a new
        // notification next update.
        p.notified = p.value;
        float v = p.value;
        if (p.type == AnimatorParameterType::Int)
            CallAll(p.onInt, int(v));
        else
            CallAll(p.onBool, v != 0.0f);
    }

    // Names, not pointers, because handlers may move _params. The list is made before a transition
    // uses up its triggers, so a trigger tested by the transition taken still reaches its
    // OnTrigger handlers below.
    std::vector<std::string> setTriggers;
    for (const Param& p : _params)
        if (p.type == AnimatorParameterType::Trigger && p.value != 0.0f) setTriggers.push_back(p.name);

    for (size_t i = 0; i < _transitions.size(); ++i) {
        const AnimatorTransition& t = _transitions[i];
        // Without the target test, an any-state transition could restart its state at every
        // update. One with a named from may lead back to itself.
        if (t.from.empty() ? t.to == _current : t.from != _current) continue;
        if (t.exitTime >= 0.0f && _stateTime < t.exitTime) continue;
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return Holds(c); })) continue;
        for (const auto& c : t.conditions)
            if (Param* p = Find(c.parameter); p && p->type == AnimatorParameterType::Trigger) p->value = 0.0f;
        // Copied because handlers run by Enter may add transitions, leaving t dangling.
        std::string to = t.to;
        Enter(to);
        break;
    }

    for (const std::string& name : setTriggers) {
        Param* p = Find(name);
        if (!p || p->onTrigger.empty()) continue;
        _acted = true;
        // Reset before the handlers run, so that one of them can set the trigger again for the
        // next update.
        p->value = 0.0f;
        CallAll(p->onTrigger);
    }
    // An update that did nothing but count the state's time is followed by more of the
    // same until something changes: the parameters, the layout, or (with exit times)
    // the time itself.
    _quiet = !_acted && !_waitsForTime;
}

}  // namespace engine
