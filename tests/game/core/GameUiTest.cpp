// The game UI's window switching and texts, the coin balance and the two popups.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoinController.h"
#include "game/core/LevelController.h"
#include "game/core/UIController.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Builds the UI by hand: six windows, their texts and the coin popup below one root. It keeps
// plain pointers to the windows so that a test can read which ones are active after a call on the
// controller.
class GameUiTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::Create("UI");
        // The root is inactive until every reference is wired, so the controller and the popup do
        // not start with empty fields.
        root->SetActive(false);
        ui = root->AddComponent<UIController>();
        const char* names[] = {"Main", "Play", "Second", "Win", "Over", "Shop"};
        // The order of the slots must match the names above and the letters in Shown, because all
        // three are read with the same index.
        Ref<GameObject>* slots[] = {&ui->_mainMenuWindow, &ui->_gamePlayWindow, &ui->_secondChanceWindow,
                                    &ui->_winWindow,      &ui->_gameOverWindow, &ui->_shopWindow};
        for (int i = 0; i < 6; ++i) *slots[i] = windows[i] = GameObject::Create(names[i], &root->transform());
        ui->_main_CurrentLevelText = AddText(*ui->_mainMenuWindow);
        ui->_win_LevelNumberPassedText = AddText(*ui->_winWindow);
        ui->_coinBalanceText = AddText(*root);
        GameObject* popupGo = GameObject::Create("CoinPopup", &root->transform());
        popup = popupGo->AddComponent<CoinPopup>();
        popup->_coinsText = AddText(*popupGo);
        popup->_conisWindowAnimator = popupGo->AddComponent<Animator>();
        // Declares the integer through which the popup drives its panel and which PanelState reads
        // back.
        popup->_conisWindowAnimator->AddInteger("panelState");
        ui->_coinPopup = popup;
        root->SetActive(true);
    }
    // The text sits on a child object, so it is shown and hidden together with its parent.
    static Text* AddText(GameObject& parent) { return GameObject::Create("Text", &parent.transform())->AddComponent<Text>(); }
    // Which of the six windows are active, as "MPSWOS" letters or '-'.
    std::string Shown() const {
        std::string s;
        const char letters[] = "MPSWOH";
        // Reads each window's own flag, and position i always stands for window i. With only the
        // third window active the result is "--S---".
        for (int i = 0; i < 6; ++i) s += windows[i]->activeSelf() ? letters[i] : '-';
        return s;
    }
    // In these tests 1 is the open panel and 2 the closed one. The value 0 is written by the test
    // itself to detect that nothing touched the panel.
    int PanelState() const { return popup->_conisWindowAnimator->GetInteger("panelState"); }

    UIController* ui = nullptr;
    CoinPopup* popup = nullptr;
    GameObject* windows[6] = {};
};

TEST_F(GameUiTest, EachOperationSwitchesTheWindowsAndThePopupAsTheTableSays) {
    RunFrames(1);  // the first run shows the main menu with its popup
    EXPECT_EQ(Shown(), "M-----");
    EXPECT_EQ(PanelState(), 1);
    struct Case {
        // Lambdas without captures convert to plain function pointers, so the operations can sit
        // in the table beside their expected results.
        void (*op)(UIController&);
        const char* shown;
        int panel;  // 0: untouched
    } cases[] = {
        {[](UIController& u) { u.ShowGamePlay(); }, "-P----", 2},
        {[](UIController& u) { u.ShowSecondChanceWindow(); }, "--S---", 0},
        {[](UIController& u) { u.ShowWinWindow(); }, "---W--", 1},
        {[](UIController& u) { u.ShowGameOver(); }, "----O-", 0},
        {[](UIController& u) { u.ShowShop(); }, "-----H", 2},
        {[](UIController& u) { u.ShowMainMenu(); }, "M-----", 1},
        {[](UIController& u) { u.HideAllUI(); }, "------", 2},
    };
    for (const Case& c : cases) {
        // Without this reset an operation that leaves the popup alone would show the value of the
        // case before it: the second chance window would read 2 from the gameplay case instead of
        // 0.
        popup->_conisWindowAnimator->SetInteger("panelState", 0);
        // The window of the previous case is still open at this point, so each expected string
        // also proves that the old window was closed.
        c.op(*ui);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(PanelState(), c.panel) << c.shown;
    }
}

TEST_F(GameUiTest, LevelTextsAndTheTimerPrefixes) {
    PlayerPrefs::SetInt("LEVEL_CURRENT", 5);
    // NextLevel stores 5 as the previous level and 6 as the current one. The win window reads the
    // first and the main menu the second, which is why their numbers differ.
    LevelController::Instance()->NextLevel();  // level 5 passed
    ui->ShowWinWindow();
    EXPECT_EQ(ui->_win_LevelNumberPassedText->text(), "LEVEL 5 PASSED!");
    ui->ShowMainMenu();
    EXPECT_EQ(ui->_main_CurrentLevelText->text(), "LEVEL 6");
    // The "0:" is a fixed prefix with the seconds padded to two digits. Seconds are not carried
    // over into minutes, so 75 gives "0:75".
    EXPECT_EQ(ui->TimerText(10), "0:10");
    EXPECT_EQ(ui->TimerText(9), "0:09");
    EXPECT_EQ(ui->TimerText(0), "0:00");
    EXPECT_EQ(ui->TimerText(75), "0:75");
}

TEST_F(GameUiTest, ACoinShowsTheNewBalanceForOneSecondAndASecondCoinRestartsTheSecond) {
    CoinController* coins = CoinController::Instance();
    EXPECT_EQ(coins->Coins(), 0);
    std::vector<int> raised;
    // Collects each balance the event reports, so the order and number of the events can be
    // checked at the end.
    auto sub = CoinController::OnCountUpdated().Subscribe([&](int n) { raised.push_back(n); });
    coins->Add(1);
    // Adding a coin changes the balance; this call refreshes the texts and opens the panel, and
    // starts the second after which it closes.
    ui->ShowCoinPopup();
    EXPECT_EQ(PlayerPrefs::GetInt("COINS_COUNT"), 1);
    EXPECT_EQ(popup->_coinsText->text(), "1");
    EXPECT_EQ(ui->_coinBalanceText->text(), "1");
    EXPECT_EQ(PanelState(), 1);
    RunSeconds(0.5);
    coins->Add(1);
    ui->ShowCoinPopup();
    EXPECT_EQ(popup->_coinsText->text(), "2");
    RunSeconds(0.9);  // 1.4 s after the first coin, 0.9 s after the second
    EXPECT_EQ(PanelState(), 1);
    // Now 1.1 s have passed since the second coin, so the restarted second is over and the panel
    // closes.
    RunSeconds(0.2);
    EXPECT_EQ(PanelState(), 2);
    coins->Remove(5);  // no floor here: the shop spends only what the balance covers
    EXPECT_EQ(coins->Coins(), -3);
    // One event for each change, carrying the new balance. The two popup calls add none.
    EXPECT_EQ(raised, (std::vector<int>{1, 2, -3}));
    // The handler writes to a local vector, so it has to be removed before that vector goes out of
    // scope.
    CoinController::OnCountUpdated().Unsubscribe(sub);
}

TEST_F(GameUiTest, TheAnimalPopupShowsThePictureOfTheKindForTwoSeconds) {
    GameObject* go = GameObject::Create("AnimalPopup");
    // Inactive until the animator and the pictures are in place; the popup is expected to find the
    // animator on its own object, which is checked right after activation.
    go->SetActive(false);
    auto* animator = go->AddComponent<Animator>();
    animator->AddInteger("panelState");
    auto* animal = go->AddComponent<AnimalPopup>();
    animal->animalImage = GameObject::Create("Picture", &go->transform())->AddComponent<Image>();
    // The names carry the index, so the picture on show tells which entry was chosen: kind 2 must
    // give "kind2".
    for (int i = 0; i < 3; ++i) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "kind" + std::to_string(i);
        animal->animalSprites.push_back(sprite);
    }
    go->SetActive(true);
    ASSERT_EQ(animal->animator.Get(), animator);
    animal->ShowAuto(2);
    EXPECT_EQ(animal->animalImage->sprite()->name, "kind2");
    EXPECT_EQ(animator->GetInteger("panelState"), 1);
    // The two waits bracket the two seconds: still open at 1.9 s, closed at 2.1 s.
    RunSeconds(1.9);
    EXPECT_EQ(animator->GetInteger("panelState"), 1);
    RunSeconds(0.2);
    EXPECT_EQ(animator->GetInteger("panelState"), 2);
    animal->Show(7);  // no picture for that kind: the picture stays, the panel still shows
    EXPECT_EQ(animal->animalImage->sprite()->name, "kind2");
}

}  // namespace
