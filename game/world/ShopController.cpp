/*
 * Keeps the shop's cards in step with the stored unlocks, choices, coins and level. Opening the
 * panel rebuilds each card's flags from PlayerPrefs and the current level, then applies the stored
 * choices. Clicks come back from the cards as references to their own records, and the handlers
 * change the record, store the result and redraw the card. Purchases and selections set
 * shouldRestart, which RestartOnBoughtItem reads to decide whether the scene is reset.
 */
#include "game/world/ShopController.h"

#include "ads/GlobalAds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoinController.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"

using namespace engine;
using GlobalAdsService::GlobalAds;

namespace {
constexpr int kRewardCoins = 100;
}

std::string ShopController::AnimalKey(int kind) { return kAnimalKeyPrefix + std::to_string(kind); }

bool ShopController::IsAnimalUnlocked(int kind) {
    std::string key = AnimalKey(kind);
    // A kind without a stored key counts as locked.
    return PlayerPrefs::HasKey(key) && PlayerPrefs::GetInt(key) == 1;
}

void ShopController::Awake() {
    Ref<ShopController> self(this);
    for (auto& card : _animalItemsUi) {
        if (!card) continue;
        card->OnBuyBtnClick.Subscribe([self](PurchaseItem& item) {
            if (self) self->BuyAnimal(item);
        });
        card->OnSelectBtnClick.Subscribe([self](PurchaseItem& item) {
            if (self) self->SelectAnimal(item);
        });
    }
    for (auto& card : _locationItemsUi)
        if (card)
            card->OnSelectBtnClick.Subscribe([self](PurchaseItem& item) {
                if (self) self->SelectLocation(item);
            });
}

void ShopController::OnEnable() {
    shouldRestart = false;
    RefreshAnimals();
    CheckAllAnimalsBought();
    RefreshLocations();
    // Has to follow both refreshes: they clear the selected flags, and Select takes effect only on
    // items already marked as purchased.
    ApplySelection();
    if (RewardCoinButton) RewardCoinButton->SetActive(GlobalAds::IsRewardAdLoaded());
    UpdateCoins();
}

void ShopController::RefreshAnimals() {
    for (auto& card : _animalItemsUi)
        if (card) card->_purchaseItem.UnLock();
    // Goes through the normal purchase, so the first kind is unlocked once the coins cover its
    // Cost; a Cost of 0 takes nothing. Once it is unlocked, later openings are refused here and
    // not charged again.
    if (!_animalItemsUi.empty() && _animalItemsUi[0]) PurchaseAnimal(_animalItemsUi[0]->_purchaseItem);
    for (auto& card : _animalItemsUi)
        if (card) CheckAnimalPurchased(card->_purchaseItem);
    for (auto& card : _animalItemsUi)
        if (card) card->UpdateStates();
}

void ShopController::RefreshLocations() {
    for (auto& card : _locationItemsUi)
        if (card) {
            card->_purchaseItem.Lock();
            card->UpdateStates();
        }
    int level = LevelController::Instance() ? LevelController::Instance()->CurrentLevel() : 1;
    for (size_t i = 0; i < _locationItemsUi.size() && i < std::size(kLocationLevels); ++i) {
        PurchaseItemUI* card = _locationItemsUi[i].Get();
        // At level 25 the thresholds 0, 10 and 20 are reached, so locations 0 to 2 open and the
        // rest stay locked.
        if (!card || level < kLocationLevels[i]) continue;
        card->_purchaseItem.UnLock();
        card->_purchaseItem.Purchase();
        card->_purchaseItem.Select(false);
        card->UpdateStates();
    }
}

void ShopController::ApplySelection() {
    auto select = [](std::vector<Ref<PurchaseItemUI>>& cards, const char* key) {
        // A stored choice outside the cards selects nothing.
        int index = PlayerPrefs::GetInt(key, 0);
        // The stored value is an item's Id but is used here as a list position, so each card's Id
        // must equal its index.
        if (index < 0 || index >= int(cards.size()) || !cards[size_t(index)]) return;
        PurchaseItemUI& card = *cards[size_t(index)];
        card._purchaseItem.Select(true);
        card.UpdateStates();
    };
    select(_animalItemsUi, kSelectedAnimalKey);
    select(_locationItemsUi, kSelectedLocationKey);
}

bool ShopController::CheckAnimalPurchased(PurchaseItem& item) {
    if (IsAnimalUnlocked(item.Id)) {
        item.Purchase();
        return true;
    }
    item.UnLock();
    return false;
}

bool ShopController::PurchaseAnimal(PurchaseItem& item) {
    CoinController* coins = CoinController::Instance();
    // Refusing a kind that is already unlocked keeps it from being charged twice. The flag is
    // stored even if the record is not marked available; the next refresh then shows the card as
    // owned.
    if (!coins || coins->Coins() < item.Cost || IsAnimalUnlocked(item.Id)) return false;
    coins->Remove(item.Cost);
    PlayerPrefs::SetInt(AnimalKey(item.Id), 1);
    item.Purchase();
    return true;
}

PurchaseItemUI* ShopController::CardOf(const PurchaseItem& item) const {
    for (const auto& list : {&_animalItemsUi, &_locationItemsUi})
        for (const auto& card : *list)
            if (card && &card->_purchaseItem == &item) return card.Get();
    return nullptr;
}

std::vector<PurchaseItemUI*> ShopController::LockedAnimalCards() const {
    std::vector<PurchaseItemUI*> locked;
    for (const auto& card : _animalItemsUi)
        if (card && !IsAnimalUnlocked(card->_purchaseItem.Id)) locked.push_back(card.Get());
    return locked;
}

void ShopController::CheckAllAnimalsBought() {
    if (!LockedAnimalCards().empty()) return;
    if (BuyRandomAnimalButton) BuyRandomAnimalButton->SetActive(false);
    if (AdsAnimalButton) AdsAnimalButton->SetActive(false);
}

void ShopController::UpdateCoins() {
    if (CoinShopText && CoinController::Instance()) CoinShopText->SetText(std::to_string(CoinController::Instance()->Coins()));
}

void ShopController::BuyAnimal(PurchaseItem& item) {
    if (!PurchaseAnimal(item)) return;
    if (PurchaseItemUI* card = CardOf(item)) card->UpdateStates();
    UpdateCoins();
    shouldRestart = true;
    CheckAllAnimalsBought();
    SelectAnimal(item);
}

void ShopController::BuyAnimalRandom() {
    std::vector<PurchaseItemUI*> locked = LockedAnimalCards();
    if (locked.empty()) return;
    PurchaseItemUI& card = *locked[size_t(Random::Range(0, int(locked.size())))];
    PurchaseItem& item = card._purchaseItem;
    int formerCost = item.Cost;
    // PurchaseAnimal charges the item's own Cost, so the fixed price is put there first. With 100
    // coins and a price of 120 the purchase fails and the former cost returns; after a success the
    // fixed price stays on the record.
    item.Cost = _randomPrice;
    if (!PurchaseAnimal(item)) {
        item.Cost = formerCost;
        return;
    }
    card.UpdateStates();
    CheckAllAnimalsBought();
    UpdateCoins();
    shouldRestart = true;
    SelectAnimal(item);
}

bool ShopController::OpenAnimal(int level) {
    for (PurchaseItemUI* card : LockedAnimalCards()) {
        if (card->_purchaseItem.Id != level) continue;
        // A cost of 0 passes the coin check even with an empty purse, so the usual purchase path
        // stores the flag and takes nothing.
        card->_purchaseItem.Cost = 0;
        return PurchaseAnimal(card->_purchaseItem);
    }
    return false;
}

void ShopController::Select(std::vector<Ref<PurchaseItemUI>>& cards, PurchaseItem& item, const char* key) {
    // The old choice is cleared before the new one is set; in the opposite order this loop would
    // also clear the new selection.
    for (auto& card : cards)
        if (card && card->_purchaseItem.IsPurchased) {
            card->_purchaseItem.Select(false);
            card->UpdateStates();
        }
    PlayerPrefs::SetInt(key, item.Id);
    item.Select(true);
    for (auto& card : cards)
        if (card && &card->_purchaseItem == &item) card->UpdateStates();
}

void ShopController::SelectAnimal(PurchaseItem& item) {
    Select(_animalItemsUi, item, kSelectedAnimalKey);
    shouldRestart = true;
}

void ShopController::SelectLocation(PurchaseItem& item) {
    Select(_locationItemsUi, item, kSelectedLocationKey);
    shouldRestart = true;
}

void ShopController::RewardCoin() {
    Ref<ShopController> self(this);
    auto hideButton = [self] {
        if (self && self->RewardCoinButton) self->RewardCoinButton->SetActive(false);
    };
    // The ad reports back later, when the shop may be gone, so the callbacks test self. The coins
    // are added even then, since they do not depend on the panel.
    GlobalAds::ShowRewardAd({},
                            [self, hideButton] {
                                if (CoinController* coins = CoinController::Instance()) coins->Add(kRewardCoins);
                                if (self) self->UpdateCoins();
                                hideButton();
                            },
                            hideButton);
}

void ShopController::RestartOnBoughtItem() {
    if (!shouldRestart) return;
    if (GameController* round = GameController::Instance()) round->ResetScene();
}
