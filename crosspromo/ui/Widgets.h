#pragma once
// The small widgets the cross-promo screens are made of.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace CrossPromoSystem::UI {

// On an object with a button: raises OnClick when pressed; Show and Hide (de)activate it.
class ClickablePanel : public engine::Component {
public:
    void Awake() override;
    void Show();
    void Hide();
    void Click();
    engine::Event<> OnClick;

protected:
    engine::Ref<engine::Button> _btn;
};

// The interstitial's close button: clickable at once, fading in after a delay.
class CloseButton : public ClickablePanel {
public:
    // Makes the button transparent and clickable, then after `delay` seconds of game
    // time fades it in over about half a second of real time.
    void Show(float delay);
    void Hide();

private:
    engine::Routine Reveal(float delay);
    void SetAlpha(float a);
};

// A two-state switch with the images of its children "On" and "Off".
class SwitchButton : public engine::Component {
public:
    void Awake() override;
    void Show();
    void Hide();
    void Switch();
    void SetState(bool on);
    bool GetState();
    bool IsOn() const { return _isOn; }
    engine::Event<bool> OnChangeState;

private:
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _onState;
    engine::Ref<engine::Image> _offState;
    bool _isOn = false;
};

// Pulses its object's scale between its own scale and _scalePower, in real time.
class ScaleAnimation : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;

    engine::Vector3 _startScale{1.0f};
    float _scalePower = 1.05f;
    float _speed = 0.15f;  // scale units per second

private:
    engine::Routine Pulse();
};

// A text that shows one of its lines at random, changing every _delayToChange seconds.
class HeaderView : public engine::Component {
public:
    void Awake() override;
    void SetTexts(std::vector<std::string> texts);
    void Show();
    void Hide();
    bool IsShown = false;
    float _delayToChange = 5.0f;
    const std::vector<std::string>& texts() const { return _texts; }

private:
    engine::Routine TextChangeDelayed();
    engine::Ref<engine::Text> _headerTxt;
    std::vector<std::string> _texts;
};

}  // namespace CrossPromoSystem::UI
