#pragma once
// A bot that plays rounds as a person would: it taps the controls through the pointer
// routing (start, the start panel's close, continue on a second chance, or decline when
// no ad can pay for it) and holds the on-screen joystick toward the nearest loose
// animal, steering around obstacles, hay, bombs and tractors when it can. It reports
// each round once the game scene reloads after it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/core/LastAnswer.h"

class Animal;
class GameController;
class HideActivePanel;
namespace engine {
class BoxCollider;
}

class AutoPlay {
public:
    struct Round {
        int level = 0;
        std::string outcome;  // "passed", "lost_time" or "lost"
        double seconds = 0;   // game seconds from the round's start to its decision
        int herd = 0;         // animals in the herd when the round was decided
        int goal = 0;
        int coins = 0;  // the balance once the round is over (at the reload)
        std::vector<int> unlocked;  // the animal kinds unlocked by then
    };

    // Controls the bot taps when they are shown, in order of preference.
    static const std::vector<std::string>& ControlNames();

    explicit AutoPlay(int rounds) : _wanted(rounds) {}

    // Reads the game, then taps and steers; call once before every frame.
    void BeforeFrame();
    // Every asked round has been reported.
    bool Done() const { return int(_rounds.size()) >= _wanted; }
    // A round made no progress for a long time (the game is stuck); names what waited.
    const std::string& stalled() const { return _stalled; }
    const std::vector<Round>& Rounds() const { return _rounds; }
    // The rounds as a JSON array, one object per round.
    std::string ReportJson() const;

private:
    void Track(GameController& gc);
    void LogSaved() const;
    void TapControls(GameController& gc);
    void Steer(GameController& gc);
    void ReleaseStick();
    std::vector<HideActivePanel*> Catchers(GameController& gc);
    engine::Vector3 ChooseHeading(const engine::Vector3& head, const engine::Vector3& goal);

    int _wanted;
    std::vector<Round> _rounds;
    std::string _stalled;

    engine::Ref<GameController> _gc;  // the round being played
    bool _started = false;            // the round has started
    bool _decided = false;            // ... and has been decided
    Round _current;
    int _lastCount = 0;
    double _seenAt = 0;    // game time the current controller was first seen
    double _lastTap = -1;  // game time of the last tap
    double _continueTappedAt = -1;
    double _lookedAt = -1;  // game time the controls were last looked for
    engine::Vector3 _startDirection{0, 0, 1};
    // From the herd's frame to the stick's: the inverse rotation of _startDirection.
    LastAnswer<engine::Vector3, engine::Quaternion> _toStick;
    engine::Ref<Animal> _target;  // the loose animal being chased
    double _targetChosenAt = -1;
    float _targetDistance = 0;  // the closest the herd has come to the target
    double _closerAt = -1;      // game time it last came closer
    std::vector<std::pair<uint64_t, double>> _unreachable;  // animals left alone, until when
    int _steeredAtFrame = 0;
    // What stands in the way, with the room kept from it and its footprint on the ground
    // as of the Transform version and collider revision it was measured at.
    struct Hazard {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::BoxCollider> box;
        float margin = 0;
        bool chases = false;  // a tractor: it comes after the herd
        uint32_t version = 0, revision = 0;
        engine::Vector2 at{0.0f}, half{0.0f};  // without the room kept
    };
    std::vector<Hazard> _hazards;
    double _hazardsFoundAt = -1;
    std::vector<engine::Ref<Animal>> _animals;  // on the map, loose or not
    double _animalsFoundAt = -1;
    // The start panel's tap catchers of the game scene being played, shown or not: they
    // are built with the scene.
    std::vector<engine::Ref<HideActivePanel>> _catchers;
    engine::Ref<GameController> _catchersOf;
    bool _stickHeld = false;
    engine::Vector2 _stickOrigin{0.0f};
    engine::Vector2 _stickValue{0.0f};
};

// Lets the bot play in a run whose frames the window drives: each Update it reads the
// game and taps and steers, and once every round is reported it asks the program to end.
// Kept across scene loads.
class AutoPlayDriver : public engine::Component {
public:
    std::shared_ptr<AutoPlay> bot;

    // Creates the driver on a kept object.
    static AutoPlayDriver* Start(std::shared_ptr<AutoPlay> bot);
    void Update() override;
};
