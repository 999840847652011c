#pragma once
// Components that spawn floating words: a streak counter and a button that thanks.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/math/Math.h"

namespace engine {
class Button;
}

// Counts hits that follow each other closely; every `_paintedToEffect`-th hit of a
// streak shows a word.
class TextEffectController : public engine::Component {
public:
    engine::Template _textParticle;
    float _timeToReset = 0.8f;
    int _paintedToEffect = 3;
    std::vector<std::string> _words{"Cool", "Nice", "Fantastic", "Awesome", "Good", "Keep going"};

    void OnHit(const engine::Vector3& position);

    int paintedByTimeCount() const { return _paintedByTimeCount; }

private:
    engine::Routine ResetRoutine();

    engine::RoutineHandle _resetRoutine;
    bool _reset = false;
    int _paintedByTimeCount = 0;
};

// A button that shows a word at the world origin each time it is clicked.
class InstanceParticle : public engine::Component {
public:
    engine::Template _textParticle;
    std::vector<std::string> _words{"Thanks", "Cool", "Nice", "Ok"};
    engine::Ref<engine::Button> _thisBtn;

    void InstaceParticle();

    void Awake() override;
};
