/*
 * Connects the global ad controllers to CrossPromo through two collaborators, one for requests and
 * one for shows. A call stores its callbacks and passes the work to CrossPromo; the answer comes
 * back later as a static event, whose handler runs the stored callback of that format. Prepares
 * skip this path and hand their callback straight over. The events carry no arguments, so an
 * answer goes to whichever callback is stored at that moment.
 */
#include "ads/BaseCrossPromoControllers.h"

#include "crosspromo/CrossPromo.h"

using CrossPromoSystem::CrossPromo;

namespace GlobalAdsService {

namespace {

// The collaborators are owned by a controller that may go before the static events do
// (a replaced controller, the end of an engine run): each subscription ends with its
// owner, so no event reaches a collaborator that is gone.
template <class Owner>
engine::Scoped Listen(engine::Event<>& event, Owner* owner, void (Owner::*handler)()) {
    // The lambda holds a bare owner pointer and the returned Scoped a reference to the event. The
    // event must therefore outlive the Scoped, and the owner must keep the Scoped as a member so
    // that both end together.
    auto sub = event.Subscribe([owner, handler] { (owner->*handler)(); });
    return engine::Scoped([&event, sub] { event.Unsubscribe(sub); });
}

// Copied first: the callback may request or show again and replace itself.
void Answer(const BoolCallback& stored, bool result) {
    BoolCallback copy = stored;
    engine::Invoke(copy, result);
}
void Call(const Callback& stored) {
    Callback copy = stored;
    engine::Invoke(copy);
}

}  // namespace

// ---- requests --------------------------------------------------------------------------

BaseCrossPromoRequestController::BaseCrossPromoRequestController() {
    using Self = BaseCrossPromoRequestController;
    // The subscriptions are the last member declared and so the first destroyed: listening stops
    // while the stored callbacks still exist.
    _subscriptions.push_back(Listen(CrossPromo::OnInterstitialLoaded, this, &Self::InterstitialLoaded));
    _subscriptions.push_back(Listen(CrossPromo::OnInterstitialFailedLoad, this, &Self::InterstitialFailedLoaded));
    _subscriptions.push_back(Listen(CrossPromo::OnVideoIncutLoaded, this, &Self::VideoInCutLoaded));
    // Some CrossPromo names, this one included, are spelled with a Cyrillic letter in place of the
    // C of "Cut"; retyped in Latin letters they would not match.
    _subscriptions.push_back(Listen(CrossPromo::OnVideoInСutFailedLoad, this, &Self::VideoInCutFailedLoaded));
}

void BaseCrossPromoRequestController::RequestInterstitial(BoolCallback onLoaded) {
    // Stored before the call, so that a load event raised during the request already finds the new
    // callback.
    OnInterstitialLoaded = std::move(onLoaded);
    CrossPromo::RequestInterstitial();
}

void BaseCrossPromoRequestController::RequestVideoInCut(BoolCallback onLoaded) {
    OnVideoInCutLoaded = std::move(onLoaded);
    CrossPromo::RequestVideoInCut();
}

void BaseCrossPromoRequestController::PrepareVideoInCut(Callback onPrepared) {
    CrossPromo::PrepareVideoInCut(std::move(onPrepared));
}

void BaseCrossPromoRequestController::PrepareInterstitial(Callback onPrepared) {
    CrossPromo::PrepareInterstitial(std::move(onPrepared));
}

void BaseCrossPromoRequestController::InterstitialLoaded() { Answer(OnInterstitialLoaded, true); }
void BaseCrossPromoRequestController::VideoInCutLoaded() { Answer(OnVideoInCutLoaded, true); }
// Success and failure answer the same stored callback and differ just in the bool, as in the
// adapter contract.
void BaseCrossPromoRequestController::InterstitialFailedLoaded() { Answer(OnInterstitialLoaded, false); }
void BaseCrossPromoRequestController::VideoInCutFailedLoaded() { Answer(OnVideoInCutLoaded, false); }

// ---- shows -----------------------------------------------------------------------------

BaseCrossPromoShowController::BaseCrossPromoShowController() {
    using Self = BaseCrossPromoShowController;
    _subscriptions.push_back(Listen(CrossPromo::OnInterstitialShow, this, &Self::InterstitialShown));
    _subscriptions.push_back(Listen(CrossPromo::OnVideoInСutShow, this, &Self::VideoInCutShown));
    _subscriptions.push_back(Listen(CrossPromo::OnInterstitialClose, this, &Self::InterstitialClose));
    _subscriptions.push_back(Listen(CrossPromo::OnVideoInСutClose, this, &Self::VideoInCutClose));
}

void BaseCrossPromoShowController::CloseVideoInCut() { CrossPromo::HideVideoInСut(); }
void BaseCrossPromoShowController::CloseInterstitial() { CrossPromo::HideInterstitial(); }

void BaseCrossPromoShowController::ShowInterstitial(Callback onShow, Callback onClose) {
    // Both callbacks are replaced before the show starts. If an earlier show has not closed yet,
    // its close event will reach the new onClose and the earlier one is lost.
    OnInterstitialShown = std::move(onShow);
    OnInterstitialClose = std::move(onClose);
    CrossPromo::ShowInterstitial();
}

void BaseCrossPromoShowController::ShowVideoInCut(Callback onShow, Callback onClose) {
    OnVideoInCutShown = std::move(onShow);
    OnVideoInCutClose = std::move(onClose);
    CrossPromo::ShowVideoInCut();
}

void BaseCrossPromoShowController::InterstitialShown() { Call(OnInterstitialShown); }
void BaseCrossPromoShowController::VideoInCutShown() { Call(OnVideoInCutShown); }
void BaseCrossPromoShowController::InterstitialClose() { Call(OnInterstitialClose); }
void BaseCrossPromoShowController::VideoInCutClose() { Call(OnVideoInCutClose); }

void InstallStandardCrossPromo(std::shared_ptr<ICrossPromoRequestController>& request,
                               std::shared_ptr<ICrossPromoShowController>& show) {
    // Assigning releases the caller's hold on the previous collaborators; once their last holder
    // is gone, their subscriptions end. The new pair starts with no stored callbacks, so callbacks
    // waiting in the old pair are not carried over.
    request = std::make_shared<BaseCrossPromoRequestController>();
    show = std::make_shared<BaseCrossPromoShowController>();
}

}  // namespace GlobalAdsService
