#pragma once
// A state machine driven by parameters: triggers, integers, bools and floats, named
// states and transitions between them. What a state or parameter does on screen is
// mapped per template: the template registers handlers (OnState, OnTrigger,
// OnInteger, OnBool) that start tweens or call back into game code.
//
// Changes made with the setters and Play take effect in the animator's update, which
// runs in LateUpdate, after every Update of the frame. In each update, in order:
//   1. the first state (or the state asked for by Play) is entered;
//   2. OnInteger / OnBool handlers run for parameters whose value changed since the
//      previous update;
//   3. the first transition whose conditions hold is taken (one per update); the
//      triggers it tested are used up;
//   4. OnTrigger handlers run for the triggers that were set when the update began,
//      which are then used up. A trigger that nothing uses stays set until
//      ResetTrigger.
// State and parameters survive disabling; a disabled or inactive animator does not
// update. An update that can only count the state's time puts the animator to sleep
// until something changes: it is then passed by, and its state time is brought up to
// date, frame by frame as the updates would have, when it is read or changed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
// Which clock advances state times: the game's (scaled) or the unscaled one, for
// panels that animate while the game is paused.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

enum class AnimatorConditionMode {
    If,        // trigger set, or bool true
    IfNot,     // bool false
    Equals,    // int or float == threshold
    NotEqual,  // int or float != threshold
    Greater,   // int or float >  threshold
    Less,      // int or float <  threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state (never into the state already current)
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    float exitTime = -1.0f;  // at least 0: also waits this many seconds in the state
};

class Animator : public Component {
public:
    using Handler = std::function<void()>;

    // Layout. The first state added is the one the animator starts in.
    void AddState(const std::string& name);
    void AddTrigger(const std::string& name);
    void AddInteger(const std::string& name, int defaultValue = 0);
    void AddBool(const std::string& name, bool defaultValue = false);
    void AddFloat(const std::string& name, float defaultValue = 0.0f);
    // Conditions must name declared parameters (an error is logged otherwise, and the
    // transition is not added).
    void AddTransition(AnimatorTransition t);
    bool HasState(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Mapping. Each adds the state or parameter if it is not declared yet; several
    // handlers for the same name run in the order registered.
    void OnState(const std::string& state, Handler onEnter);
    void OnStateExit(const std::string& state, Handler onExit);
    void OnTrigger(const std::string& trigger, Handler handler);
    void OnInteger(const std::string& name, std::function<void(int)> handler);
    void OnBool(const std::string& name, std::function<void(bool)> handler);

    // Parameters. An unknown name, or a name of another type, logs a warning and
    // changes nothing (getters answer 0 or false).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // Goes to that state at the next update (an unknown state logs a warning).
    void Play(std::string_view state);
    // The current state ("" before the first update of an animator with no states).
    const std::string& currentState() const { return _current; }
    bool IsInState(std::string_view state) const { return _current == state; }
    // Seconds (× speed) since the current state was entered.
    float stateTime() const {
        Settle();
        return _stateTime;
    }
    float speed() const { return _speed; }
    void SetSpeed(float s) {
        Settle();
        _speed = s;
    }
    AnimatorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode m) {
        Settle();
        _updateMode = m;
    }

    // One update of the state machine by `seconds` (what LateUpdate does each frame).
    void Evaluate(float seconds);

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float value = 0.0f;     // ints and bools are held exactly as floats
        float notified = 0.0f;  // the value change handlers last saw
        std::vector<std::function<void(int)>> onInt;
        std::vector<std::function<void(bool)>> onBool;
        std::vector<Handler> onTrigger;
    };
    struct State {
        std::string name;
        std::vector<Handler> onEnter;
        std::vector<Handler> onExit;
    };

    Param* Find(std::string_view name);
    const Param* Find(std::string_view name) const;
    Param& Declare(const std::string& name, AnimatorParameterType type, float value);
    Param* Expect(std::string_view name, AnimatorParameterType type);
    const Param* Expect(std::string_view name, AnimatorParameterType type) const;
    State* FindState(std::string_view name);
    bool Holds(const AnimatorCondition& c) const;
    void Enter(const std::string& state);
    // The update proper; `countTime` false when this frame's time is already counted.
    void Step(float seconds, bool countTime);
    // Ends a quiet spell: the next update acts again (a sleeping animator wakes).
    void Stir() {
        _quiet = false;
        if (_asleep) Wake();
    }
    // Sets a parameter's value; any setter call may end a quiet spell.
    void Change(float& slot, float value) {
        slot = value;
        Stir();
    }
    void Sleep();
    void Wake();
    // Adds the time of the frames slept through since the last settling.
    void Settle() const;
    friend struct AnimatorSleep;

    std::vector<State> _states;
    std::vector<Param> _params;
    std::vector<AnimatorTransition> _transitions;
    std::string _current;
    std::string _pendingPlay;
    mutable float _stateTime = 0.0f;
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    bool _acted = false;         // this update entered a state, notified or used a trigger
    bool _quiet = false;         // the next update can only count time
    bool _waitsForTime = false;  // a transition has an exit time
    bool _asleep = false;        // passed by in LateUpdate; its time is counted by Settle
    bool _held = false;          // asleep and disabled: no frame counts until enabled again
    bool _registered = false;    // in the list of sleepers
    mutable int _countedFrame = -1;  // the last frame whose time _stateTime holds, when asleep or just woken
    int _heldAfter = -1;             // when held: the last frame before it was disabled
};

}  // namespace engine
