#pragma once
// One card of the shop: its record (what it sells and in which state it is) and the
// component that shows the record and raises its buttons' clicks.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

enum class ItemType { Animal = 0, Location = 1 };

struct PurchaseItem {
    int Id = 0;          // the animal kind or the location
    int Cost = 0;        // price in coins (animal cards)
    bool IsAvailable = false;  // can be bought (animals) or is open (locations)
    bool IsSelected = false;   // the current choice
    bool IsPurchased = false;  // owned, or open and selectable

    // Clears all three flags.
    void Lock();
    // Available, neither owned nor selected.
    void UnLock();
    // Owned and not selected; only when available.
    void Purchase();
    // Only when owned.
    void Select(bool select);
};

class PurchaseItemUI : public engine::Component {
public:
    // The card's four looks: owned, locked, on sale, selected.
    engine::Ref<engine::GameObject> _purchaseState, _lockState, _unlockState, _selectState;
    // Either may be missing.
    engine::Ref<engine::Button> _buyBtn, _selectBtn;
    PurchaseItem _purchaseItem;
    ItemType itemType = ItemType::Animal;

    engine::Event<PurchaseItem&> OnBuyBtnClick;
    engine::Event<PurchaseItem&> OnSelectBtnClick;

    // Shows exactly one look: selected, else owned, else locked when not available,
    // else on sale.
    void UpdateStates();

    void Awake() override;
};
