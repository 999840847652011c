/*
 * Turns a request for a banner, an interstitial or a rewarded video into calls on the networks of
 * an AdSequence. Each ordinary Request hands the shared walk two small functions, one that finds a
 * network's adapter and one that asks it with that network's id; the walk chooses the network and
 * records it in _currentController. The ordinary Show and Hide then act on that network, so they
 * do nothing before a request has chosen one.
 */
#include "ads/Requesters.h"

namespace AdsSystem {

namespace {

// The request walk shared by the three formats. `Adapter(c)` answers the network's
// adapter of this format (or none), `Ask(c, cb)` requests on it with the network's
// placement of this format.
template <class AdapterOf, class Ask>
void RequestInOrder(const std::optional<AdSequence>& sequence, AdControllerPtr& current, BoolCallback loadedCallback,
                    AdapterOf adapterOf, Ask ask) {
    // No sequence has been set yet: the request is dropped and the callback is not invoked.
    if (!sequence) return;
    // Every network that holds or loads an ad of this format is asked again (it answers
    // at once or replaces its pending callback); the last of them stays current.
    bool matched = false;
    for (const auto& controller : *sequence) {
        auto* adapter = controller ? adapterOf(controller) : nullptr;
        if (adapter && (adapter->IsLoaded() || adapter->InRequesting())) {
            // With [A, B] and only B loaded, B is asked and becomes current while A is left alone.
            // With both loaded, both receive the callback and B, the later one, stays current.
            current = controller;
            ask(controller, loadedCallback);
            matched = true;
        }
    }
    if (matched) return;
    // An empty sequence passes both branches: nothing is asked and the current network stays as it
    // was.
    if (sequence->size() == 1) {
        current = (*sequence)[0];
        ask(current, std::move(loadedCallback));
    } else if (sequence->size() == 2) {
        AdControllerPtr second = (*sequence)[1];
        // Set before asking, since an answer that comes within the call may already show through
        // the current network.
        current = (*sequence)[0];
        // `current` is the requester's own field: the fallback moves it to the second
        // network when the first fails.
        ask(current, [&current, second, ask, loadedCallback](bool result) {
            // With [A, B], a failure of A is not passed on: B is asked with the caller's callback,
            // which then hears B's result. A success of A reports true and B is not asked. The
            // requester must outlive the request, because its field is written here.
            if (!result) {
                current = second;
                ask(second, loadedCallback);
            } else {
                engine::Invoke(loadedCallback, true);
            }
        });
    }
    // Longer sequences are never built.
}

}  // namespace

// ---- banner ---------------------------------------------------------------------------

void DefauldBannerRequester::Request(BannerSize size, BannerPosition position, BoolCallback loadedCallback) {
    RequestInOrder(
        _adControllers, _currentController, std::move(loadedCallback),
        [](const AdControllerPtr& c) { return c->Banner(); },
        [size, position](const AdControllerPtr& c, BoolCallback cb) {
            // The id is read when the network is asked, so a fallback uses the second network's
            // own id.
            if (auto* banner = c->Banner()) banner->Request(c->Ids()->CurrentBannerID(), size, position, std::move(cb));
        });
}

void DefauldBannerRequester::Show(Callback shownCalback, Callback hidedCalback) {
    if (!_adControllers) return;
    if (auto* banner = CurrentBanner()) banner->Show(std::move(shownCalback), std::move(hidedCalback));
}

void DefauldBannerRequester::Hide() {
    if (!_adControllers) return;
    // Hiding goes through Dispose, the same call that UpdateBanner makes before it rebuilds a
    // banner.
    if (auto* banner = CurrentBanner()) banner->Dispose();
}

void DefauldBannerRequester::RequestAndShow() {
    // The load result is ignored and Show is called either way; after a fallback it acts on the
    // second network, which is current by then.
    Request(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, [this](bool) { Show(nullptr, nullptr); });
}

void DefauldBannerRequester::UpdateBanner(AD_SOURCE source) {
    if (source == AD_SOURCE::NONE || !_adControllers) return;
    // With A current and source A, the banners of the whole order are disposed of and one is
    // requested afresh. With source B while A's banner is loaded, the loop further down returns
    // and the banner stays.
    if (_currentController && source == _currentController->Source()) {
        for (const auto& c : *_adControllers)
            if (auto* banner = c ? c->Banner() : nullptr) banner->Dispose();
        RequestAndShow();
        return;
    }
    for (const auto& c : *_adControllers) {
        auto* banner = c ? c->Banner() : nullptr;
        if (banner && (banner->IsLoaded() || banner->InRequesting())) return;
    }
    RequestAndShow();
}

// ---- interstitial ---------------------------------------------------------------------

void DefauldInterstitialRequester::Request(BoolCallback loadedCallback) {
    RequestInOrder(
        _adControllers, _currentController, std::move(loadedCallback),
        [](const AdControllerPtr& c) { return c->Interstitial(); },
        [](const AdControllerPtr& c, BoolCallback cb) {
            if (auto* inter = c->Interstitial()) inter->Request(c->Ids()->CurrentInterstitialID(), std::move(cb));
        });
}

void DefauldInterstitialRequester::Show(Callback shownCalback, Callback hidedCalback) {
    if (!_adControllers) return;
    if (auto* inter = CurrentInterstitial()) inter->Show(std::move(shownCalback), std::move(hidedCalback));
}

void DefauldInterstitialRequester::Show(const AdControllerPtr& adController, Callback shownCalback,
                                        Callback hidedCalback) {
    if (!adController) return;
    if (auto* inter = adController->Interstitial()) inter->Show(std::move(shownCalback), std::move(hidedCalback));
}

void DefauldInterstitialRequester::Request(const std::string& id, const AdControllerPtr& adController,
                                           BoolCallback loadedCallback) {
    if (!adController) return;
    // The caller supplies the id, so the network's CurrentInterstitialID is not consulted.
    if (auto* inter = adController->Interstitial()) inter->Request(id, std::move(loadedCallback));
}

// ---- rewarded -------------------------------------------------------------------------

void DefauldRewardRequester::Request(BoolCallback loadedCallback) {
    RequestInOrder(
        _adControllers, _currentController, std::move(loadedCallback),
        [](const AdControllerPtr& c) { return c->Reward(); },
        [](const AdControllerPtr& c, BoolCallback cb) {
            // Without a rewarded adapter the request ends here and cb is not invoked.
            if (auto* reward = c->Reward()) reward->Request(c->Ids()->CurrentRewardID(), std::move(cb));
        });
}

void DefauldRewardRequester::Show(Callback shownCallback, Callback closedCallback, Callback watchedCallback) {
    if (!_adControllers) return;
    if (auto* reward = CurrentReward())
        reward->Show(std::move(shownCallback), std::move(closedCallback), std::move(watchedCallback));
}

}  // namespace AdsSystem
