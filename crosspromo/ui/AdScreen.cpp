/*
 * Runs the part of a show that both screens share: finding the widgets, preparing and playing the
 * video, and making the screen visible or hidden through its canvas group. The screen stays
 * invisible while the video is prepared. Once playback starts, the viewer's callback logs it and,
 * when _waitVideoPrepare is set, reveals the screen; otherwise the derived Show reveals it itself.
 * Hide undoes all of this and can be called during a preparation or a fade.
 */
#include "crosspromo/ui/AdScreen.h"

#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/ui/VideoViewer.h"
#include "crosspromo/ui/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace CrossPromoSystem::UI {

using namespace engine;
using Log::CROSS_EVENT;
using Log::CrossPromoLogger;

void AdScreen::Awake() {
    _canvasGroup = GetComponent<CanvasGroup>();
    _videoViewer = GetComponentInChildren<VideoViewer>(true);
    // The close button is a clickable panel too; the promo area is the one that is not.
    for (ClickablePanel* p : gameObject().GetComponentsInChildren<ClickablePanel>(true))
        if (!dynamic_cast<CloseButton*>(p)) {
            _clickablePanel = p;
            break;
        }
    // The handlers hold a Ref and test it, so that an event raised after the screen is gone does
    // not touch it.
    Ref<AdScreen> self(this);
    if (_clickablePanel) _clickablePanel->OnClick.Subscribe([self] {
        if (self) self->Click();
    });
    if (_videoViewer) _videoViewer->OnPrepareFailed.Subscribe([self](const std::string& url) {
        if (!self) return;
        CrossPromoLogger::LogErrorEvent(self->_type, "Cant prepare video " + url);
        // Hidden before the event, so listeners can treat the show as over.
        self->Hide();
        self->OnVideoFailed.Raise();
    });
    SetCanvasRaycast(false);
}

// Only the alpha fades: input is switched at once, so the screen already takes clicks while it
// fades in. Disabling never fades.
void AdScreen::SetCanvasRaycast(bool enable) {
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    if (enable && _useFading)
        StartCoroutine(CanvasFadeIn(_fadeSpeed));
    else
        group->SetAlpha(enable ? 1.0f : 0.0f);
    group->SetInteractable(enable);
    group->SetBlocksRaycasts(enable);
}

// A fade lasts about 1 / speed seconds: at speed 8 and 1/60 s per frame, alpha grows by 0.133 a
// frame and passes 1 on the eighth step.
Routine AdScreen::CanvasFadeIn(float speed) {
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) co_return;
    group->SetAlpha(0.0f);
    for (float alpha = 0.0f; alpha < 1.0f;) {
        alpha += speed * Time::deltaTime();
        group->SetAlpha(alpha);  // clamped: the last step lands on exactly 1
        co_await NextFrame{};
    }
}

void AdScreen::PrepareVideo(const AdData& data, Callback onPrepared) {
    SetCanvasRaycast(false);
    if (_clickablePanel) _clickablePanel->Show();
    if (_videoViewer) _videoViewer->Prepare(data.LocalVideoPath, std::move(onPrepared));
}

void AdScreen::StartVideo(const AdData& data, Callback onShown) {
    SetCanvasRaycast(false);
    if (_clickablePanel) _clickablePanel->Show();
    if (!_videoViewer) return;
    _videoViewer->PlayVideo(data.LocalVideoPath,
                            [self = Ref<AdScreen>(this), name = data.Name, onShown = std::move(onShown)] {
                                if (!self) return;
                                CrossPromoLogger::LogEvent(self->_type, CROSS_EVENT::SHOWED, name);
                                if (self->_waitVideoPrepare) self->Reveal(onShown);
                            });
}

void AdScreen::Reveal(const Callback& onShown) {
    SetCanvasRaycast(true);
    Invoke(onShown);
}

void AdScreen::Hide() {
    SetCanvasRaycast(false);
    // Ends a running fade-in, which would otherwise raise the alpha again on its next step.
    StopAllCoroutines();
    if (_videoViewer) _videoViewer->StopVideo();
}

bool AdScreen::VideoPrepared() const { return _videoViewer && _videoViewer->Prepared(); }

void AdScreen::Click() { OnClick.Raise(); }

}  // namespace CrossPromoSystem::UI
