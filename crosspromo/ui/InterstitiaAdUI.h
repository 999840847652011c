#pragma once
// The promo interstitial ("Interstitial_Ad"): covers the game with the promo video, a
// call-to-action button, a sound switch and a close button that fades in after a
// delay. A click on the promo area raises OnClick and closes the screen.
#include "crosspromo/ui/AdScreen.h"
#include "engine/math/Color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace CrossPromoSystem::UI {

class CloseButton;
class SwitchButton;

class InterstitiaAdUI : public AdScreen {
public:
    static constexpr const char* kTemplateName = "Interstitial_Ad";

    InterstitiaAdUI() : AdScreen(CROSS_TYPE::INTER, 8.0f, true) {}
    void Awake() override;

    void Show(const AdData& data, engine::Callback onShown);
    engine::Event<> OnClose;

    // "#" + hex parsed as a colour; `fallback` when it does not parse.
    static engine::Color ConvertToRgbColor(const std::string& hex, engine::Color fallback);

    float _closeShowDelay = 3.0f;

    SwitchButton* musicButton() const { return _musicBtn.Get(); }
    CloseButton* closeButton() const { return _closeBtn.Get(); }
    engine::Image* referButton() const { return _referBtn.Get(); }
    engine::Text* referText() const { return _referBtnText.Get(); }

    void Click() override;
    void Close();

private:
    void ChangeMusicState(bool enable);

    engine::Ref<SwitchButton> _musicBtn;
    engine::Ref<engine::Image> _referBtn;
    engine::Ref<engine::Text> _referBtnText;
    engine::Ref<CloseButton> _closeBtn;
};

}  // namespace CrossPromoSystem::UI
