/*
 * Keeps a shop card's three flags consistent and turns them into one visible look. An item has to
 * be made available before it can be purchased, and purchased before it can be selected, so
 * callers go through UnLock, Purchase and Select in that order. Changing a record does not redraw
 * its card; UpdateStates does.
 */
#include "game/world/PurchaseItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

using namespace engine;

void PurchaseItem::Lock() { IsAvailable = IsSelected = IsPurchased = false; }

void PurchaseItem::UnLock() {
    IsAvailable = true;
    IsSelected = IsPurchased = false;
}

void PurchaseItem::Purchase() {
    if (!IsAvailable) return;
    IsPurchased = true;
    IsSelected = false;
}

void PurchaseItem::Select(bool select) {
    if (IsPurchased) IsSelected = select;
}

void PurchaseItemUI::Awake() {
    Ref<PurchaseItemUI> self(this);
    if (_buyBtn)
        _buyBtn->onClick().Subscribe([self] {
            if (self) self->OnBuyBtnClick.Raise(self->_purchaseItem);
        });
    if (_selectBtn)
        _selectBtn->onClick().Subscribe([self] {
            if (self) self->OnSelectBtnClick.Raise(self->_purchaseItem);
        });
}

void PurchaseItemUI::UpdateStates() {
    const PurchaseItem& item = _purchaseItem;
    // Tested from the strongest state down, because a selected item is also purchased and
    // available.
    GameObject* shown = item.IsSelected     ? _selectState.Get()
                        : item.IsPurchased  ? _purchaseState.Get()
                        : !item.IsAvailable ? _lockState.Get()
                                            : _unlockState.Get();
    for (GameObject* look : {_purchaseState.Get(), _lockState.Get(), _unlockState.Get(), _selectState.Get()})
        if (look) look->SetActive(look == shown);
}
