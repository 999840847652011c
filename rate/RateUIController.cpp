/*
 * Runs the rating popup from the moment it is shown until it deactivates itself. Show resets the
 * stars, label and texts, then starts the close-button reveal and eases time towards 0. A star
 * click only changes the choice; the rate button passes that choice to the subscribers of
 * OnRateBtnClick, which can answer with Hide or ShowThanks. Both of those lead to HideRoutine,
 * which eases time back to 1.
 */
#include "rate/RateUIController.h"

#include "engine/media/Animator.h"
#include "engine/ui/Button.h"
#include "game/core/TimeScaler.h"
#include "rate/RateUS.h"

using namespace engine;

namespace RateUsSystem {

namespace {
constexpr float kCloseButtonDelay = 1.5f;
constexpr float kHideDuration = 0.25f;
constexpr float kEaseRate = 2.0f;

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
template <class T>
void SetActive(const Ref<T>& c, bool active) {
    if (c) c->gameObject().SetActive(active);
}

// PauseGame is read on showing and again on hiding, so keep it unchanged while the prompt is up:
// switching it off in between would skip the return to 1.
void EaseTimeScale(float target) {
    if (!RateUS::PauseGame) return;
    if (auto* scaler = TimeScaler::Instance()) scaler->Scale(target, kEaseRate);
}
}  // namespace

void RateUIController::Awake() {
    if (Popup) _popupAnimation = Popup->GetComponent<Animator>();
    if (Rate) {
        _rateButtonText = Rate->GetComponentInChildren<Text>(true);
        Rate->onClick().Subscribe([self = Ref<RateUIController>(this)] {
            if (self) self->RateBtn();
        });
    }
    if (Close)
        Close->onClick().Subscribe([self = Ref<RateUIController>(this)] {
            if (self) self->Hide();
        });
}

void RateUIController::Show() {
    RateShowed = false;
    _starsCount = 5;
    EnableStars(true);
    SetActive(Close, false);
    SetActive(ThanksDescription, false);
    SetActive(RateDescription, true);
    SetActive(Rate, true);
    UnFillAllStars();
    SetLabel(5);
    gameObject().SetActive(true);
    SetActive(RateDescription, true);
    SetActive(ThanksDescription, false);
    if (_popupAnimation) _popupAnimation->SetTrigger("Show");
    StartCoroutine(ShowCloseBtn());
    EaseTimeScale(0.0f);
}

Routine RateUIController::ShowCloseBtn() {
    co_await WaitForSecondsRealtime{kCloseButtonDelay};
    SetActive(Close, true);
}

void RateUIController::StarClicked(int number) {
    // Clearing first lets a lower choice empty the stars above it.
    UnFillAllStars();
    for (int i = 0; i <= number && i < int(Stars.size()); ++i)
        if (Stars[size_t(i)]) Stars[size_t(i)]->SetSprite(FillStar);
    // `number` is a zero-based index: 2 fills stars 0, 1 and 2, and the choice becomes 3.
    _starsCount = number + 1;
    SetLabel(_starsCount);
}

void RateUIController::RateBtn() {
    // Hiding the button first keeps a second tap from sending the choice again; Show brings it
    // back.
    SetActive(Rate, false);
    OnRateBtnClick.Raise(_starsCount);
}

void RateUIController::EnableStars(bool enable) {
    for (const auto& star : Stars) SetActive(star, enable);
}

void RateUIController::UnFillAllStars() {
    for (const auto& star : Stars)
        if (star) star->SetSprite(NoFillStar);
}

void RateUIController::ShowThanks() { StartCoroutine(ThanksRoutine()); }

void RateUIController::Hide() {
    // A hide already under way is cancelled too, and its 0.25 s starts over.
    StopAllCoroutines();
    StartCoroutine(HideRoutine());
}

Routine RateUIController::ThanksRoutine() {
    EnableStars(false);
    SetActive(RateDescription, false);
    SetActive(ThanksDescription, true);
    co_await WaitForSecondsRealtime{ThanksDelay};
    StartCoroutine(HideRoutine());
}

Routine RateUIController::HideRoutine() {
    EaseTimeScale(1.0f);
    if (_popupAnimation) _popupAnimation->SetTrigger("Hide");
    co_await WaitForSecondsRealtime{kHideDuration};
    // Set only after the wait, so RateUS::Showed stays false for an unrated player until the panel
    // has finished hiding.
    RateShowed = true;
    gameObject().SetActive(false);
}

void RateUIController::SetLabel(int stars) {
    if (_rateButtonText) _rateButtonText->SetText("GIVE US " + std::to_string(stars) + " STARS");
}

}  // namespace RateUsSystem
