/*
 * Drives the show of one promo per format: a controller creates its screen on demand, hands it the
 * promo and turns the screen's events into state changes, log entries and its own events. IsShown
 * is the state that the calls share. It is set when a show starts, blocks a second prepare or show
 * meanwhile, and is cleared by hiding, closing or a failed video. The two formats differ in how
 * they end: an interstitial closes from its own screen, an in-cut when Hide is called.
 */
#include "crosspromo/ShowControllers.h"

#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/ui/InterstitiaAdUI.h"
#include "crosspromo/ui/VideoIncutAdUI.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace CrossPromoSystem {

using Log::CROSS_EVENT;
using Log::CrossPromoLogger;

template <class Screen>
void ShowController<Screen>::CreateUI() {
    // Wire therefore runs once for a screen, and a click is not handled twice.
    if (_ui) return;
    engine::GameObject* go = engine::Instantiate(Screen::kTemplateName);
    Screen* screen = go ? go->GetComponent<Screen>() : nullptr;
    if (!screen) {
        if (go) engine::Destroy(go);
        engine::Log::Error(std::string("CrossPromo: the template ") + Screen::kTemplateName + " has no screen");
        return;
    }
    engine::DontDestroyOnLoad(go);
    _ui = screen;
    Wire(*screen);
}

template <class Screen>
void ShowController<Screen>::Wire(Screen& screen) {
    screen.OnClick.Subscribe([this] { OpenUrl(); });
    // A video that never became ready ends the show it was meant for.
    screen.OnVideoFailed.Subscribe([this] { IsShown = false; });
}

template <class Screen>
void ShowController<Screen>::PrepareVideo(const std::shared_ptr<AdData>& data, engine::Callback onPrepared) {
    CreateUI();
    _adData = data;
    if (!_ui || !data || !data->VideoLoaded || IsShown) return;
    _ui->PrepareVideo(*data, std::move(onPrepared));
}

template <class Screen>
void ShowController<Screen>::Show(const std::shared_ptr<AdData>& data) {
    CreateUI();
    _adData = data;
    if (!_ui || !data || !data->VideoLoaded || IsShown) return;
    // Set before the screen starts, because a video already prepared calls back inside Show, and
    // OnShown handlers must find the format marked as shown.
    IsShown = true;
    _ui->Show(*data, [this] { OnShown.Raise(); });
}

template <class Screen>
void ShowController<Screen>::OpenUrl() {
    if (!_adData) return;
    engine::Application::OpenURL(_adData->AppUrl);
    CrossPromoLogger::LogEvent(_type, CROSS_EVENT::CLICKED, _adData->Name);
    OnClick.Raise();
}

// The template's member bodies live in this source file, so each screen type needs its
// instantiation here to link.
template class ShowController<UI::InterstitiaAdUI>;
template class ShowController<UI::VideoIncutAdUI>;

void InterstitialController::Wire(UI::InterstitiaAdUI& screen) {
    // The base wiring comes along explicitly, since this override replaces it; without the call,
    // clicks and failed videos would go unheard.
    ShowController::Wire(screen);
    screen.OnClose.Subscribe([this] { Close(); });
}

void InterstitialController::Hide() {
    if (!_ui || !IsShown) return;
    _ui->Hide();
    IsShown = false;
    CrossPromoLogger::LogEvent(_type, CROSS_EVENT::HIDED);
}

// Runs after the screen has hidden itself, so only the state, the log and the event are left to
// do.
void InterstitialController::Close() {
    IsShown = false;
    CrossPromoLogger::LogEvent(_type, CROSS_EVENT::CLOSED, _adData ? _adData->Name : std::string());
    OnClose.Raise();
}

void VideoIncutController::Hide() {
    if (!_ui || !IsShown) return;
    _ui->Hide();
    IsShown = false;
    CrossPromoLogger::LogEvent(_type, CROSS_EVENT::HIDED);
    OnClose.Raise();
}

void VideoIncutController::SetPosition(engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchorMin,
                                       engine::Vector2 anchorMax) {
    // Lets a caller place the in-cut before its first show.
    CreateUI();
    if (_ui) _ui->SetPosition(position, size, anchorMin, anchorMax);
}

}  // namespace CrossPromoSystem
