#pragma once
// What the two cross-promo screens share: the canvas group on their root that shows
// or hides the whole screen, the promo area, the video viewer, the fade-in and the
// video preparation.
#include <string>

#include "crosspromo/AdData.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
}

namespace CrossPromoSystem::UI {

class ClickablePanel;
class VideoViewer;

class AdScreen : public engine::Component {
public:
    explicit AdScreen(CROSS_TYPE type, float fadeSpeed, bool useFading)
        : _fadeSpeed(fadeSpeed), _useFading(useFading), _type(type) {}

    void Awake() override;

    void PrepareVideo(const AdData& data, engine::Callback onPrepared);
    void Hide();
    bool VideoPrepared() const;

    engine::Event<> OnClick;
    // The video was not prepared in time (or cannot be read); the screen is hidden.
    engine::Event<> OnVideoFailed;

    float _fadeSpeed;
    bool _useFading;
    bool _waitVideoPrepare = true;

    engine::CanvasGroup* canvasGroup() const { return _canvasGroup.Get(); }
    VideoViewer* videoViewer() const { return _videoViewer.Get(); }
    ClickablePanel* clickablePanel() const { return _clickablePanel.Get(); }

protected:
    void SetCanvasRaycast(bool enable);
    engine::Routine CanvasFadeIn(float speed);
    virtual void Click();
    // Starts the promo's video; onPlayed logs SHOWED and, when waiting for the video,
    // makes the screen visible and calls onShown. Without waiting that happens at once
    // in Reveal.
    void StartVideo(const AdData& data, engine::Callback onShown);
    void Reveal(const engine::Callback& onShown);

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<VideoViewer> _videoViewer;
    engine::Ref<ClickablePanel> _clickablePanel;
    CROSS_TYPE _type;
};

}  // namespace CrossPromoSystem::UI
