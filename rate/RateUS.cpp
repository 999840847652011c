/*
 * Decides when the rating prompt appears and what a submitted rating leads to. NextCountToRate and
 * ShowRatePopup check the stored mark and the run's flag, then go through ShowNow, which makes the
 * screen on demand. The screen reports the choice back through RateBtnClick. Counter, flag and
 * screen reference are per-run state, while the rated mark sits in the preferences.
 */
#include "rate/RateUS.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/RunState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "rate/RateUIController.h"
#include "rate/RateUsLogger.h"

using namespace engine;

namespace RateUsSystem {

namespace {

constexpr const char* kRatedKey = "Rated";

struct RateState {
    Ref<RateUIController> _rateUiController;
    int _count = 0;
    bool _showedOnce = false;
};

RateState& S() { return PerRun<RateState>::Get(); }

// Shows the prompt and notes the showing for ShowOnce.
void ShowNow() {
    RateUS::CreateUI();
    if (RateUIController* ui = RateUS::_rateUiController()) ui->Show();
    if (RateUS::ShowOnce) S()._showedOnce = true;
}

}  // namespace

void RateUS::NextCountToRate() {
    if (Application::platform() != RuntimePlatform::Android) return;
    RateState& s = S();
    ++s._count;
    // With CountToShow at 2, the first call counts 1 and returns, and the second shows the prompt.
    // Unless ResetCounter is set the count stays at or above the limit, so with ShowOnce off each
    // later call is due as well.
    if (s._count < CountToShow || Rated() || s._showedOnce) return;
    ShowNow();
    if (ResetCounter) s._count = 0;
}

void RateUS::ShowRatePopup() {
    if (Rated() || S()._showedOnce) return;
    ShowNow();
}

// Only the presence of the key counts, not its value, which is why ResetRated deletes it.
bool RateUS::Rated() { return PlayerPrefs::HasKey(kRatedKey); }

void RateUS::SetRated(bool rated) {
    if (rated) PlayerPrefs::SetInt(kRatedKey, 1);
}

void RateUS::ResetRated() { PlayerPrefs::DeleteKey(kRatedKey); }

bool RateUS::Showed() {
    if (Rated()) return true;
    RateUIController* ui = _rateUiController();
    return ui && ui->RateShowed;
}

void RateUS::CreateUI() {
    RateState& s = S();
    // Reusing the live screen also keeps RateBtnClick subscribed once per screen.
    if (s._rateUiController) return;
    GameObject* go = Instantiate("RateUSPopup");
    if (!go) return;
    RateUIController* ui = go->GetComponent<RateUIController>();
    if (!ui) {
        Log::Error("RateUSPopup has no RateUIController");
        // Removes the new instance, which nothing would refer to after this return.
        Destroy(go);
        return;
    }
    DontDestroyOnLoad(go);
    ui->OnRateBtnClick.Subscribe(&RateUS::RateBtnClick);
    s._rateUiController = ui;
}

void RateUS::RateBtnClick(int starsCount) {
    RateUIController* ui = _rateUiController();
    // With StarsToRate at 5, a choice of 5 goes to the store and a choice of 4 gets the thank-you
    // text.
    if (starsCount >= StarsToRate) {
        if (ui) {
            // Must come before Destroy: Hide starts easing the time scale back to 1 before its
            // first wait, and without it the game would stay stopped.
            ui->Hide();
            // The rest of the hide goes with the object; the next showing makes a new screen.
            Destroy(&ui->gameObject());
        }
        Application::OpenURL(GetMarketURL());
        SetRated(true);
        RateUsLogger::LogEvent("RATE_5_STARS");
    } else {
        if (ui) ui->ShowThanks();
        RateUsLogger::LogEvent("RATE_" + std::to_string(starsCount) + "_STARS");
    }
}

std::string RateUS::GetMarketURL() {
    if (Application::platform() == RuntimePlatform::Android)
        return "market://details?id=" + Application::identifier();
    return AppStoreURL;
}

RateUIController* RateUS::_rateUiController() {
    RateState* s = PerRun<RateState>::Find();
    return s ? s->_rateUiController.Get() : nullptr;
}

}  // namespace RateUsSystem
