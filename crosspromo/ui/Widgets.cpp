/*
 * Drives small promo widgets from button clicks and coroutines. A click on a button reaches its
 * widget through a handler subscribed in Awake, and the widget then raises its own event for
 * outside listeners. Fading, pulsing and title changes are endless or timed coroutines that resume
 * a frame or a delay later. Showing and hiding work by switching the game object on and off, and
 * the close button and header also stop their coroutines when hidden.
 */
#include "crosspromo/ui/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace CrossPromoSystem::UI {

using namespace engine;

void ClickablePanel::Awake() {
    _btn = GetComponent<Button>();
    if (_btn) _btn->onClick().Subscribe([self = Ref<ClickablePanel>(this)] {
        if (self) self->Click();
    });
}

void ClickablePanel::Show() { gameObject().SetActive(true); }
void ClickablePanel::Hide() { gameObject().SetActive(false); }
void ClickablePanel::Click() { OnClick.Raise(); }

void CloseButton::SetAlpha(float a) {
    if (auto* image = GetComponent<Image>()) {
        Color c = image->color();
        c.a = a;
        image->SetColor(c);
    }
}

// The old fade is stopped before a new one starts, so two of them never set the alpha in turn.
void CloseButton::Show(float delay) {
    SetAlpha(0.0f);
    gameObject().SetActive(true);
    StopAllCoroutines();
    StartCoroutine(Reveal(delay));
}

void CloseButton::Hide() {
    StopAllCoroutines();
    gameObject().SetActive(false);
}

Routine CloseButton::Reveal(float delay) {
    co_await WaitForSeconds{delay};
    for (float t = 0.0f; t <= 1.0f;) {
        SetAlpha(t);
        co_await NextFrame{};
        // Adding twice the frame time takes t from 0 to 1 in half a second; a 0.02 s frame adds
        // 0.04.
        t += 2.0f * Time::unscaledDeltaTime();
    }
    // The loop ends once t has passed 1, usually without having drawn exactly 1, so full opacity
    // is set here.
    SetAlpha(1.0f);
}

void SwitchButton::Awake() {
    _button = GetComponent<Button>();
    if (_button) _button->onClick().Subscribe([self = Ref<SwitchButton>(this)] {
        if (self) self->Switch();
    });
    if (Transform* on = transform().Find("On")) _onState = on->gameObject().GetComponent<Image>();
    if (Transform* off = transform().Find("Off")) _offState = off->gameObject().GetComponent<Image>();
    // Both images must be looked up first, because GetState reads the state from which child is
    // active.
    _isOn = GetState();
}

// Not a plain getter: it also points the button at the visible image, and if both children or
// neither are active it forces the switch off.
bool SwitchButton::GetState() {
    const bool on = _onState && _onState->gameObject().activeSelf();
    const bool off = _offState && _offState->gameObject().activeSelf();
    if (on && !off) {
        if (_button) _button->SetTargetGraphic(_onState.Get());
        return true;
    }
    if (_button) _button->SetTargetGraphic(_offState.Get());
    if (!(off && !on)) SetState(false);
    return false;
}

void SwitchButton::SetState(bool on) {
    _isOn = on;
    if (_button) _button->SetTargetGraphic(on ? _onState.Get() : _offState.Get());
    if (_onState) _onState->gameObject().SetActive(on);
    if (_offState) _offState->gameObject().SetActive(!on);
}

// The state changes before the event, so a listener that asks IsOn gets the new value. SetState
// alone raises nothing.
void SwitchButton::Switch() {
    SetState(!_isOn);
    OnChangeState.Raise(_isOn);
}

void SwitchButton::Show() {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

void SwitchButton::Hide() {
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void ScaleAnimation::Awake() { _startScale = transform().localScale(); }

// Started whenever the element becomes active, so the pulse runs while it exists.
void ScaleAnimation::OnEnable() { StartCoroutine(Pulse()); }

Routine ScaleAnimation::Pulse() {
    // _scalePower is an absolute scale, not a factor on _startScale: an object resting at 2 would
    // first head for 1.05.
    Vector3 target = Vector3(1.0f) * _scalePower;
    bool growing = true;
    for (;;) {
        const Vector3 now = Vec3::MoveTowards(transform().localScale(), target, _speed * Time::unscaledDeltaTime());
        transform().SetLocalScale(now);
        if (now == target) {
            target = growing ? _startScale : Vector3(1.0f) * _scalePower;
            growing = !growing;
        }
        co_await NextFrame{};
    }
}

void HeaderView::Awake() { _headerTxt = GetComponent<Text>(); }

void HeaderView::SetTexts(std::vector<std::string> texts) { _texts = std::move(texts); }

void HeaderView::Show() {
    // The IsShown test keeps a second call from starting another text loop beside the first.
    if (_texts.empty() || IsShown) return;
    IsShown = true;
    gameObject().SetActive(true);
    StartCoroutine(TextChangeDelayed());
}

void HeaderView::Hide() {
    IsShown = false;
    StopAllCoroutines();
    gameObject().SetActive(false);
}

Routine HeaderView::TextChangeDelayed() {
    int previous = -1;
    for (;;) {
        // Read afresh each time: a new promo's titles apply from the next change.
        const int count = int(_texts.size());
        if (count > 0) {
            int index = Random::Range(0, count);
            // A repeat draws again below it, so only index 0 can come twice running.
            if (index == previous) index = Random::Range(0, index);
            if (_headerTxt) _headerTxt->SetText(_texts[size_t(index)]);
            previous = index;
        }
        co_await WaitForSeconds{_delayToChange};
    }
}

}  // namespace CrossPromoSystem::UI
