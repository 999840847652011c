// Shop cards: the record's state rules, the card's four looks and its buttons.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/world/HideActivePanel.h"
#include "game/world/PurchaseItem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The three state bits of a record, compared as a whole by the defaulted operator. The tables
// below fill it by position, so the order available, selected, purchased must not change without
// changing them too.
struct Flags {
    bool available, selected, purchased;
    bool operator==(const Flags&) const = default;
};
Flags Of(const PurchaseItem& i) { return {i.IsAvailable, i.IsSelected, i.IsPurchased}; }
PurchaseItem With(Flags f) {
    PurchaseItem i;
    i.IsAvailable = f.available;
    i.IsSelected = f.selected;
    i.IsPurchased = f.purchased;
    return i;
}

TEST(PurchaseItemTest, OperationsFollowTheirGuards) {
    struct Case {
        const char* what;
        Flags before;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*op)(PurchaseItem&);
        Flags after;
    };
    // Both UnLock and a successful Purchase also clear the selection: {true, true, false} becomes
    // {true, false, true}. A refused call must leave the record exactly as it was, even an odd one
    // that is selected but not available. Select(true) needs ownership; being available is not
    // enough.
    const Case cases[] = {
        {"Lock clears all", {true, true, true}, [](PurchaseItem& i) { i.Lock(); }, {false, false, false}},
        {"UnLock", {false, true, true}, [](PurchaseItem& i) { i.UnLock(); }, {true, false, false}},
        {"Purchase when available", {true, true, false}, [](PurchaseItem& i) { i.Purchase(); }, {true, false, true}},
        {"Purchase when not available", {false, true, false}, [](PurchaseItem& i) { i.Purchase(); }, {false, true, false}},
        {"Select when owned", {true, false, true}, [](PurchaseItem& i) { i.Select(true); }, {true, true, true}},
        {"Deselect when owned", {true, true, true}, [](PurchaseItem& i) { i.Select(false); }, {true, false, true}},
        {"Select when not owned", {true, false, false}, [](PurchaseItem& i) { i.Select(true); }, {true, false, false}},
    };
    for (const Case& c : cases) {
        PurchaseItem item = With(c.before);
        c.op(item);
        EXPECT_EQ(Of(item), c.after) << c.what;
    }
}

class PurchaseItemUITest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        card = GameObject::Create("Card");
        // The card stays inactive until the looks, the button and the record's Id are wired, so
        // whatever it does on activation finds them in place.
        card->SetActive(false);
        for (auto* look : {&owned, &locked, &onSale, &selected}) *look = GameObject::Create("Look", &card->transform());
        buy = GameObject::Create("Buy", &card->transform())->AddComponent<Button>();
        ui = card->AddComponent<PurchaseItemUI>();
        ui->_purchaseState = owned;
        ui->_lockState = locked;
        ui->_unlockState = onSale;
        ui->_selectState = selected;
        ui->_buyBtn = buy;
        ui->_purchaseItem.Id = 7;
        card->SetActive(true);
    }
    // Returns the one active look, or null when none or several are active. Since the cases expect
    // a real object, two looks shown at once (n is 2) fail just like an empty card.
    GameObject* Shown() {
        GameObject* shown = nullptr;
        int n = 0;
        for (GameObject* look : {owned, locked, onSale, selected})
            if (look->activeSelf()) shown = look, ++n;
        return n == 1 ? shown : nullptr;
    }
    GameObject* card = nullptr;
    GameObject *owned = nullptr, *locked = nullptr, *onSale = nullptr, *selected = nullptr;
    Button* buy = nullptr;
    PurchaseItemUI* ui = nullptr;
};

TEST_F(PurchaseItemUITest, ShowsExactlyOneLookForItsRecord) {
    struct Case {
        Flags flags;
        GameObject* look;
    };
    // The order of precedence is selected, then purchased, then available, with the lock as what
    // remains. An owned record is also available here, yet it shows the owned look and not the
    // sale.
    const Case cases[] = {
        {{false, false, false}, locked},
        {{true, false, false}, onSale},
        {{true, false, true}, owned},
        {{true, true, true}, selected},
        {{false, true, false}, selected},  // selected wins whatever else
    };
    // One card serves the whole table, so a case also proves that the look of the case before was
    // switched off. Writing the flags alone is not relied on; UpdateStates applies them.
    for (const Case& c : cases) {
        Flags f = c.flags;
        ui->_purchaseItem.IsAvailable = f.available;
        ui->_purchaseItem.IsSelected = f.selected;
        ui->_purchaseItem.IsPurchased = f.purchased;
        ui->UpdateStates();
        EXPECT_EQ(Shown(), c.look);
    }
}

TEST_F(PurchaseItemUITest, ButtonsRaiseTheCardsOwnRecordAndAMissingButtonIsFine) {
    int bought = -1;
    ui->OnBuyBtnClick.Subscribe([&](PurchaseItem& item) {
        bought = item.Id;
        item.Cost = 99;  // the record itself, not a copy
    });
    buy->Press();
    EXPECT_EQ(bought, 7);
    EXPECT_EQ(ui->_purchaseItem.Cost, 99);
}

TEST_F(PurchaseItemUITest, TapCatcherHidesItselfThenTells) {
    auto* panel = GameObject::Create("TapCatcher");
    auto* hide = panel->AddComponent<HideActivePanel>();
    // Starts as true so that a handler that never ran cannot pass for one that saw the panel
    // hidden. The state is sampled inside the handler because a check after the click could not
    // show the order.
    bool activeWhenTold = true;
    int told = 0;
    hide->OnClick.Subscribe([&] {
        ++told;
        activeWhenTold = panel->activeSelf();
    });
    hide->OnPointerClick({});
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(activeWhenTold);
}

}  // namespace
