#pragma once
// The rate prompt's screen, on the root of the "RateUSPopup" template: five stars to
// choose from (all five chosen until a star is touched), a rate button labelled
// "GIVE US <n> STARS", a close button that appears 1.5 s of real time after the prompt
// shows, the request and thank-you texts, and the panel's "Show" and "Hide" animations.
// Every wait runs on real time, so the prompt works while the game's time stands still.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

namespace RateUsSystem {

class RateUIController : public engine::Component {
public:
    // Takes the panel's animator and the rate button's label; wires the rate and close
    // buttons.
    void Awake() override;

    void Show();
    // Stops a pending close-button reveal or thank-you wait and starts the hide: the time
    // eases back at once, the panel plays "Hide", and 0.25 s of real time later the
    // screen is deactivated.
    void Hide();
    // Chooses stars 0 to `number`.
    void StarClicked(int number);
    // Hides the rate button and raises OnRateBtnClick with the choice.
    void RateBtn();
    void EnableStars(bool enable);
    void UnFillAllStars();
    // Shows the thank-you text for ThanksDelay seconds of real time, then hides.
    void ShowThanks();

    engine::Routine ShowCloseBtn();

    // Set in the template.
    engine::Ref<engine::GameObject> Popup;  // carries an animator with the triggers "Show" and "Hide"
    engine::Ref<engine::GameObject> RateDescription;
    engine::Ref<engine::GameObject> ThanksDescription;
    engine::Ref<engine::Button> Rate;
    engine::Ref<engine::Button> Close;
    std::vector<engine::Ref<engine::Image>> Stars;
    engine::SpritePtr FillStar, NoFillStar;
    float ThanksDelay = 1.0f;

    // The prompt has been closed at least once since the screen was made.
    bool RateShowed = false;
    engine::Event<int> OnRateBtnClick;

    int starsCount() const { return _starsCount; }

private:
    engine::Routine ThanksRoutine();
    engine::Routine HideRoutine();
    void SetLabel(int stars);

    engine::Ref<engine::Text> _rateButtonText;
    int _starsCount = 5;
    engine::Ref<engine::Animator> _popupAnimation;
};

}  // namespace RateUsSystem
