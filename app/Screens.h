#pragma once
// Screens: UI panels shown and hidden with or without a fade. FadeCanvas fades a
// panel's canvas group in unscaled time; ScreenBase keeps the shown/hidden state on top
// of it; PreLoadingUIController is the first scene's screen with a progress bar.
#include "app/ScenesName.h"
#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {
class CanvasGroup;
class Slider;
}  // namespace engine

class FadeCanvas : public engine::Component {
public:
    // Fades the panel in from 0 to 1 at `speed` opacity per second of real time.
    void In(float speed, engine::Callback callback);
    // Fades out from 1 to 0; the panel stops blocking input at once.
    void Out(float speed, bool disableOnFadeOut, engine::Callback callback);
    // Stops any fade and sets the opacity at once.
    void Set(float alpha);

    engine::CanvasGroup* canvasGroup() { return TakeCanvasGroup(); }

private:
    engine::CanvasGroup* TakeCanvasGroup();
    engine::Routine FadeIn(float speed, engine::Callback callback);
    engine::Routine FadeOut(float speed, engine::Callback callback);

    engine::Ref<engine::CanvasGroup> _thisCanvasGroup;
    bool _disableOnFadeOut = false;
};

class ScreenBase : public engine::Component {
public:
    void Show(bool faded, engine::Callback onShown);
    void Hide(bool faded, engine::Callback onHide);

    bool isShow() const { return _isShow; }
    bool showing() const { return _showing; }
    bool hiding() const { return _hiding; }

    float _showSpeed = 6.0f;   // opacity per second: a full fade-in takes 1/6 s
    float _hideSpeed = 12.0f;  // a full fade-out takes 1/12 s

protected:
    void TakeReferences();

    bool _hiding = false;
    bool _showing = false;
    bool _isShow = false;
    engine::Ref<FadeCanvas> _fadeCanvas;
};

class PreLoadingUIController : public ScreenBase {
public:
    void Awake() override;

    void ShowUI(engine::Callback onShown) { Show(false, std::move(onShown)); }
    void HideUI(engine::Callback onHide) { Hide(true, std::move(onHide)); }
    // Follows an engine load operation on the bar until ChangeProgress(float) is called.
    void AddProgress(engine::AsyncOperationPtr loadOperation);
    // A routine that moves the bar with the named scene's load progress every frame; the
    // caller starts it on a component of its choice. Its first step runs at once.
    engine::Routine ChangeProgress(SceneSystem::ScenesName name);
    // Sets the bar and stops any following.
    void ChangeProgress(float progress);

    engine::Ref<engine::Slider> _progressBar;  // range 0..100
    bool _stopChangeProgress = false;

private:
    engine::Routine FollowOperation(engine::AsyncOperationPtr op);
    void SetBar(float v);
};
