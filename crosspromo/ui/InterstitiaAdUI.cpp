/*
 * Fills and runs the full-screen promo on top of the shared screen logic. Show starts the video,
 * then sets the button's text and colours and brings up the close and sound buttons. Both a click
 * on the promo and the close button end in Close, which hides the screen and then reports it.
 */
#include "crosspromo/ui/InterstitiaAdUI.h"

#include "crosspromo/ui/VideoViewer.h"
#include "crosspromo/ui/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Graphic.h"

namespace CrossPromoSystem::UI {

using namespace engine;

void InterstitiaAdUI::Awake() {
    _musicBtn = GetComponentInChildren<SwitchButton>(true);
    _closeBtn = GetComponentInChildren<CloseButton>(true);
    // The base call finds the promo panel, so the lookups of the button and its label must follow
    // it.
    AdScreen::Awake();
    if (ClickablePanel* panel = _clickablePanel.Get()) {
        if (Transform* refer = panel->transform().Find("ReferBtn")) {
            _referBtn = refer->gameObject().GetComponent<Image>();
            if (Transform* label = refer->Find("ReferTxt")) _referBtnText = label->gameObject().GetComponent<Text>();
        }
    }
    Ref<InterstitiaAdUI> self(this);
    if (_closeBtn) _closeBtn->OnClick.Subscribe([self] {
        if (self) self->Close();
    });
    if (_musicBtn) _musicBtn->OnChangeState.Subscribe([self](bool on) {
        if (self) self->ChangeMusicState(on);
    });
}

void InterstitiaAdUI::Show(const AdData& data, Callback onShown) {
    // Passed as a copy, because Reveal below needs the callback again when the screen does not
    // wait for the video.
    StartVideo(data, onShown);
    if (_closeBtn) _closeBtn->Show(_closeShowDelay);
    if (_referBtn) _referBtn->SetColor(ConvertToRgbColor(data.BtnColor, Color::white()));
    if (_referBtnText) {
        _referBtnText->SetColor(ConvertToRgbColor(data.BtnTxtColor, Color::black()));
        _referBtnText->SetText(data.CallToAction);
    }
    if (_musicBtn) _musicBtn->Show();
    if (!_waitVideoPrepare) Reveal(onShown);
}

Color InterstitiaAdUI::ConvertToRgbColor(const std::string& hex, Color fallback) {
    Color c = fallback;
    // "FF8000" is parsed as "#FF8000". On failure the untouched fallback is returned, whatever the
    // parser left in `c`.
    return ColorUtility::TryParseHtmlString("#" + hex, c) ? c : fallback;
}

void InterstitiaAdUI::ChangeMusicState(bool enable) {
    if (_videoViewer) _videoViewer->ChangeMusicState(enable);
}

void InterstitiaAdUI::Click() {
    // The click goes out first, so the link is opened and logged before the close is.
    OnClick.Raise();
    Close();
}

void InterstitiaAdUI::Close() {
    // Hiding comes before the event: a listener that starts the next show from OnClose would
    // otherwise have it hidden again.
    Hide();
    OnClose.Raise();
}

}  // namespace CrossPromoSystem::UI
