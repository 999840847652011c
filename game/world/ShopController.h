#pragma once
// The shop panel: animal cards (buy a kind for coins, or a random one at a fixed price;
// select the kind to lead), location cards (open by level; select where to play), 100
// coins for a rewarded ad, and the free unlock of the kind a won level awards. Unlocks
// persist under "AnimalIndex _" + kind; the choices under "SelectedAnimal" and
// "SelectedLocation". The changes take effect when the scene is reset.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/world/PurchaseItem.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ShopController : public engine::Component {
public:
    static constexpr const char* kAnimalKeyPrefix = "AnimalIndex _";
    static constexpr const char* kSelectedAnimalKey = "SelectedAnimal";
    static constexpr const char* kSelectedLocationKey = "SelectedLocation";
    // The level from which location i (index) is offered.
    static constexpr int kLocationLevels[6] = {0, 10, 20, 30, 40, 70};

    std::vector<engine::Ref<PurchaseItemUI>> _locationItemsUi;  // element i is location i
    std::vector<engine::Ref<PurchaseItemUI>> _animalItemsUi;    // element k is kind k
    int _randomPrice = 120;
    bool shouldRestart = false;  // something was bought or selected since the shop opened
    engine::Ref<engine::GameObject> RewardCoinButton;
    engine::Ref<engine::GameObject> BuyRandomAnimalButton;
    engine::Ref<engine::GameObject> AdsAnimalButton;
    engine::Ref<engine::Text> CoinShopText;

    // The key of a kind's unlock flag ("AnimalIndex _3").
    static std::string AnimalKey(int kind);
    // The kind's flag holds 1.
    static bool IsAnimalUnlocked(int kind);

    // Unlocks kind `level` for free if it is still locked; true when it did.
    bool OpenAnimal(int level);
    void BuyAnimal(PurchaseItem& item);
    void SelectAnimal(PurchaseItem& item);
    void SelectLocation(PurchaseItem& item);
    // Buys a random locked kind for `_randomPrice`.
    void BuyAnimalRandom();
    // Shows a rewarded ad; 100 coins when it rewards.
    void RewardCoin();
    // Resets the scene if anything was bought or selected.
    void RestartOnBoughtItem();
    void UpdateCoins();

    void Awake() override;
    void OnEnable() override;

private:
    bool CheckAnimalPurchased(PurchaseItem& item);
    bool PurchaseAnimal(PurchaseItem& item);
    // Hides the random and the ad kind buttons once every kind is owned.
    void CheckAllAnimalsBought();
    void RefreshAnimals();
    void RefreshLocations();
    void ApplySelection();
    PurchaseItemUI* CardOf(const PurchaseItem& item) const;
    // The animal cards whose kind is still locked, in card order.
    std::vector<PurchaseItemUI*> LockedAnimalCards() const;
    static void Select(std::vector<engine::Ref<PurchaseItemUI>>& cards, PurchaseItem& item, const char* key);
};
