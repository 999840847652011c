/*
 * Fills the in-cut's texts and places its panel, leaving video and visibility to the shared screen
 * logic. It appears in one step, without a fade, and a click leaves it open, since the shared
 * click handling only raises the event.
 */
#include "crosspromo/ui/VideoIncutAdUI.h"

#include "crosspromo/ui/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace CrossPromoSystem::UI {

using namespace engine;

void VideoIncutAdUI::Awake() {
    _header = GetComponentInChildren<HeaderView>(true);
    // Must come before the text lookups, which search under the panel it finds.
    AdScreen::Awake();
    if (ClickablePanel* panel = _clickablePanel.Get()) {
        if (Transform* t = panel->transform().Find("GameNameTxt")) _gameName = t->gameObject().GetComponent<Text>();
        if (Transform* t = panel->transform().Find("PlayTxt")) _playTxt = t->gameObject().GetComponent<Text>();
    }
}

void VideoIncutAdUI::Show(const AdData& data, Callback onShown) {
    // With a video already prepared this reveals the screen at once, and the texts follow within
    // the same call.
    StartVideo(data, onShown);
    if (_header) _header->SetTexts(data.Title);
    if (_gameName) _gameName->SetText(data.Name);
    if (_playTxt) _playTxt->SetText(data.CallToAction);
    if (_header) _header->Show();
    if (!_waitVideoPrepare) Reveal(onShown);
}

void VideoIncutAdUI::SetPosition(Vector2 position, Vector2 size, Vector2 anchorMin, Vector2 anchorMax) {
    // Only the promo panel moves; the screen's root stays where it is.
    if (!_clickablePanel) return;
    RectTransform& rect = RectTransform::Of(_clickablePanel->gameObject());
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
}

}  // namespace CrossPromoSystem::UI
