/*
 * Fades panels in and out, tracks whether a screen is shown, and drives the pre-loading progress
 * bar. ScreenBase decides whether a request changes anything and hands the fade to a FadeCanvas on
 * the same object, whose routine steps the opacity each frame and then runs the completion
 * callback. Starting a fade stops the one before it, so at most one fade runs per panel. The
 * progress routines poll a load each frame until the shared stop flag is set.
 */
#include "app/Screens.h"

#include "app/SceneController.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

using namespace engine;

// ---- FadeCanvas ----------------------------------------------------------------------

CanvasGroup* FadeCanvas::TakeCanvasGroup() {
    if (!_thisCanvasGroup) {
        CanvasGroup* g = GetComponent<CanvasGroup>();
        if (!g) g = gameObject().AddComponent<CanvasGroup>();
        _thisCanvasGroup = g;
    }
    return _thisCanvasGroup.Get();
}

void FadeCanvas::In(float speed, Callback callback) {
    TakeCanvasGroup();
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    StopAllCoroutines();
    StartCoroutine(FadeIn(speed, std::move(callback)));
}

void FadeCanvas::Out(float speed, bool disableOnFadeOut, Callback callback) {
    CanvasGroup* g = TakeCanvasGroup();
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    StopAllCoroutines();
    g->SetBlocksRaycasts(false);
    StartCoroutine(FadeOut(speed, std::move(callback)));
    // Setting this after the start is early enough: FadeOut waits a frame before it reads the
    // flag.
    _disableOnFadeOut = disableOnFadeOut;
}

void FadeCanvas::Set(float alpha) {
    StopAllCoroutines();
    TakeCanvasGroup()->SetAlpha(alpha);
}

Routine FadeCanvas::FadeIn(float speed, Callback callback) {
    float i = 0.0f;
    _thisCanvasGroup->SetAlpha(0.0f);
    co_await NextFrame{};
    for (;;) {
        // The group can disappear during a wait; the fade then ends without running its callback.
        if (!_thisCanvasGroup) co_return;
        // At speed 6 and frames of 0.02 s each step adds 0.12: eight steps give 0.96, the ninth
        // gives 1.08 and ends the fade at exactly 1. A speed of 0 never gets there.
        i += speed * Time::unscaledDeltaTime();
        if (i > 1.0f) {
            _thisCanvasGroup->SetAlpha(1.0f);
            // Input comes back only with full opacity, while Out switches it off before its first
            // step.
            _thisCanvasGroup->SetBlocksRaycasts(true);
            Invoke(callback);
            co_return;
        }
        _thisCanvasGroup->SetAlpha(i);
        co_await NextFrame{};
    }
}

Routine FadeCanvas::FadeOut(float speed, Callback callback) {
    float i = 1.0f;
    _thisCanvasGroup->SetAlpha(1.0f);
    co_await NextFrame{};
    for (;;) {
        if (!_thisCanvasGroup) co_return;
        // At speed 12 and frames of 0.02 s each step takes 0.24: four steps leave 0.04 and the
        // fifth goes below zero and ends the fade.
        i -= speed * Time::unscaledDeltaTime();
        if (i < 0.0f) {
            _thisCanvasGroup->SetAlpha(0.0f);
            if (_disableOnFadeOut) gameObject().SetActive(false);
            Invoke(callback);
            co_return;
        }
        _thisCanvasGroup->SetAlpha(i);
        co_await NextFrame{};
    }
}

// ---- ScreenBase ----------------------------------------------------------------------

void ScreenBase::TakeReferences() {
    if (!_fadeCanvas) {
        _fadeCanvas = GetComponent<FadeCanvas>();
        // Read once, when the references are first taken: a panel already active in its scene
        // counts as shown, so its first Hide works without a Show before it.
        _isShow = gameObject().activeSelf();
    }
    if (!_fadeCanvas) _fadeCanvas = gameObject().AddComponent<FadeCanvas>();
}

void ScreenBase::Show(bool faded, Callback onShown) {
    TakeReferences();
    // A call during a running fade-in also lands here, so its callback runs at once and not at the
    // end of the fade.
    if (_showing || _isShow) {
        Invoke(onShown);
        return;
    }
    gameObject().SetActive(true);
    // A fade-in replaces a running fade-out, whose completion will never come.
    _hiding = false;
    if (faded) {
        _showing = true;
        Ref<ScreenBase> self(this);
        // The screen is held weakly: if it is gone by the time the fade completes, only the
        // caller's callback runs.
        _fadeCanvas->In(_showSpeed, [self, onShown] {
            if (self) self->_showing = false;
            Invoke(onShown);
        });
    } else {
        Invoke(onShown);
        // An earlier fade-out may have left the opacity at 0 or may still be running; Set ends it
        // and makes the panel opaque.
        if (_fadeCanvas) _fadeCanvas->Set(1.0f);
    }
    _isShow = true;
}

void ScreenBase::Hide(bool faded, Callback onHide) {
    TakeReferences();
    if (_hiding || !_isShow) {
        Invoke(onHide);
        return;
    }
    // A fade-out replaces a running fade-in, whose completion will never come.
    _showing = false;
    if (faded) {
        _hiding = true;
        Ref<ScreenBase> self(this);
        _fadeCanvas->Out(_hideSpeed, true, [self, onHide] {
            if (self) {
                self->_hiding = false;
                self->gameObject().SetActive(false);
            }
            Invoke(onHide);
        });
    } else {
        Invoke(onHide);
        gameObject().SetActive(false);
    }
    // Cleared as soon as the fade starts, so a Show during the fade-out is not taken for a repeat
    // and can reverse it.
    _isShow = false;
}

// ---- PreLoadingUIController --------------------------------------------------------

void PreLoadingUIController::Awake() {
    if (_progressBar) _progressBar->gameObject().SetActive(true);
}

void PreLoadingUIController::SetBar(float v) {
    if (_progressBar) _progressBar->SetValue(v);
}

void PreLoadingUIController::AddProgress(AsyncOperationPtr op) {
    // A null operation means there is no load to follow, and the bar keeps its value.
    if (!op || !_progressBar) return;
    StartCoroutine(FollowOperation(std::move(op)));
}

Routine PreLoadingUIController::FollowOperation(AsyncOperationPtr op) {
    // Does not clear the stop flag: a ChangeProgress(float) made before still holds.
    for (;;) {
        if (_stopChangeProgress) {
            SetBar(100.0f);
            co_return;
        }
        // Progress runs from 0 to 1 and the bar from 0 to 100, so 0.5 shows as 50.
        SetBar(op->progress() * 100.0f);
        co_await NextFrame{};
    }
}

Routine PreLoadingUIController::ChangeProgress(SceneSystem::ScenesName name) {
    // May run on another component: hold this screen weakly across waits.
    Ref<PreLoadingUIController> self(this);
    // Clears a stop left by an earlier ChangeProgress(float), which would otherwise end this
    // routine on its first pass.
    self->_stopChangeProgress = false;
    for (;;) {
        if (!self) co_return;
        if (self->_stopChangeProgress) {
            self->SetBar(100.0f);
            co_return;
        }
        // Reads 0 when no load of the scene is pending, so the bar would fall back to 0 after the
        // load unless the stop flag is set by then.
        self->SetBar(SceneSystem::SceneController::GetProgress(name) * 100.0f);
        co_await NextFrame{};
    }
}

void PreLoadingUIController::ChangeProgress(float progress) {
    // A routine still following a load sees this on its next step, sets the bar to 100 and ends,
    // whatever value was passed here.
    _stopChangeProgress = true;
    SetBar(progress);
}
