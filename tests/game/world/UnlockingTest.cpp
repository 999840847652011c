// Unlocking kinds and locations: the shop as the game scene builds it, the free unlock
// of a won level, the random purchase, the location levels, the restart on close, the
// reward button, and the start and unlock panels.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ads/GlobalAds.h"
#include "app/ScenesName.h"
#include "content/staging/AnimalIcons.h"
#include "content/staging/StagingContent.h"
#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/media/Animator.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CoinController.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/world/HideActivePanel.h"
#include "game/world/OpenAnimalsController.h"
#include "game/world/ShopController.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Rewarded ads on demand: loaded or not, and the last show's callbacks kept.
class TestAds : public EmptyGlobalAdsController {
public:
    // Consulted when the shop is enabled, so a test changes it before Open(), not after.
    bool rewardLoaded = false;
    int shows = 0;
    engine::Callback onRewarded, onClosed;
    bool IsRewardAdLoaded() override { return rewardLoaded; }
    // Nothing is called here. The callbacks are only kept, so the test plays the ad's outcome
    // itself by calling onRewarded or onClosed after RewardCoin(). The first callback is dropped,
    // and each new show replaces the pair kept from the last.
    void ShowRewardAd(engine::Callback, engine::Callback rewarded, engine::Callback closed) override {
        ++shows;
        onRewarded = std::move(rewarded);
        onClosed = std::move(closed);
    }
};

class ShopTest : public engine::testing::EngineTest {
protected:
    // The shop is not built here, so a test can still set the random seed, the level or stored
    // choices before its first Open().
    void SetUp() override {
        EngineTest::SetUp();
        ads = std::make_shared<TestAds>();
        GlobalAdsService::GlobalAds::Init(ads);
        // The game scene's build index, counted instead of built.
        SceneManager::RegisterScene(SceneSystem::ToString(SceneSystem::ScenesName::Game), 1,
                                    [this](Scene) { ++reloads; });
    }
    // The first call builds the canvas and the shop. Later calls switch the same shop off and on,
    // which makes it read level, stored choices and ad state again and clears shouldRestart. Item
    // references taken through Animal() or Location() need a call to this first, since shop starts
    // as null.
    void Open() {
        if (!shop) {
            canvas = content::ui::MakeCanvas("Canvas");
            shop = content::BuildShopWindow(canvas->transform(), {});
            return;
        }
        // The off step must come first, so that the on step is a real change of state and the shop
        // refreshes.
        shop->gameObject().SetActive(false);
        shop->gameObject().SetActive(true);
    }
    PurchaseItem& Animal(int kind) { return shop->_animalItemsUi[size_t(kind)]->_purchaseItem; }
    PurchaseItem& Location(int i) { return shop->_locationItemsUi[size_t(i)]->_purchaseItem; }
    static void SetCoins(int n) { CoinController::Instance()->SetCoins(n); }
    static int Coins() { return CoinController::Instance()->Coins(); }
    // Asks the static query for kinds 0 to 17 instead of looking at the cards, so the result can
    // be held against what the cards show, or against a set taken before a purchase.
    static std::set<int> Unlocked() {
        std::set<int> kinds;
        for (int k = 0; k < 18; ++k)
            if (ShopController::IsAnimalUnlocked(k)) kinds.insert(k);
        return kinds;
    }

    std::shared_ptr<TestAds> ads;
    GameObject* canvas = nullptr;
    ShopController* shop = nullptr;
    int reloads = 0;
};

TEST_F(ShopTest, AFreshInstallOwnsAndLeadsKindZeroOnLocationZero) {
    Open();
    ASSERT_EQ(shop->_animalItemsUi.size(), 18u);
    ASSERT_EQ(shop->_locationItemsUi.size(), 6u);
    EXPECT_EQ(Unlocked(), std::set<int>{0});
    EXPECT_TRUE(Animal(0).IsPurchased);
    EXPECT_TRUE(Animal(0).IsSelected);
    for (int k = 1; k < 18; ++k) {
        EXPECT_FALSE(Animal(k).IsPurchased) << k;
        EXPECT_TRUE(Animal(k).IsAvailable) << k;
        EXPECT_EQ(Animal(k).Cost, content::kAnimalPrices[k]);
    }
    EXPECT_TRUE(Location(0).IsPurchased && Location(0).IsSelected);
    // Kinds are available from the start and merely unpurchased, while a closed location is
    // neither, because its level opens it and not coins.
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(Location(i).IsAvailable || Location(i).IsPurchased) << i;
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(shop->CoinShopText->text(), "0");
    // Every price is authored and rises with the kind.
    for (int k = 2; k < 18; ++k) EXPECT_GT(content::kAnimalPrices[k], content::kAnimalPrices[k - 1]);
    EXPECT_FALSE(shop->shouldRestart);
}

// The level number is also the kind number. OpenAnimal answers true only when this call freed the
// kind, so the second call for the same level must answer false.
TEST_F(ShopTest, WonLevelsOneToSeventeenFreeTheirKindAndLaterLevelsNothing) {
    Open();
    SetCoins(40);
    for (int level = 1; level <= 17; ++level) {
        EXPECT_TRUE(shop->OpenAnimal(level)) << level;
        EXPECT_TRUE(ShopController::IsAnimalUnlocked(level));
        EXPECT_FALSE(shop->OpenAnimal(level)) << "a second win of " << level;
    }
    // 18, 19 and 50 lie past the last kind, 17. Kind 0 is owned from the start, and -3 is below
    // the range.
    for (int level : {18, 19, 50, 0, -3}) EXPECT_FALSE(shop->OpenAnimal(level)) << level;
    EXPECT_EQ(Coins(), 40) << "free unlocks cost nothing";
    EXPECT_EQ(Unlocked().size(), 18u);
    // The key has a space before the underscore. Saved unlocks are found under exactly this
    // spelling, so changing it would lose players' progress.
    EXPECT_EQ(PlayerPrefs::GetInt("AnimalIndex _17"), 1);
}

// A false answer from OpenAnimal means that the kind was owned already, whichever way it was
// gained. Here it was bought with coins, not won.
TEST_F(ShopTest, AKindBoughtEarlierIsNotFreedAgain) {
    Open();
    SetCoins(1000);
    shop->BuyAnimal(Animal(3));
    EXPECT_EQ(Coins(), 1000 - content::kAnimalPrices[3]);
    EXPECT_FALSE(shop->OpenAnimal(3));
}

TEST_F(ShopTest, BuyingNeedsTheCoinsAndSelectsWhatWasBought) {
    Open();
    // One coin short of the price: the purchase must leave ownership, coins and the restart flag
    // as they were.
    SetCoins(content::kAnimalPrices[5] - 1);
    shop->BuyAnimal(Animal(5));
    EXPECT_FALSE(ShopController::IsAnimalUnlocked(5));
    EXPECT_EQ(Coins(), content::kAnimalPrices[5] - 1);
    EXPECT_FALSE(shop->shouldRestart);

    // Exactly the price is enough, and leaves 0 coins.
    SetCoins(content::kAnimalPrices[5]);
    shop->BuyAnimal(Animal(5));
    EXPECT_TRUE(ShopController::IsAnimalUnlocked(5));
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(shop->CoinShopText->text(), "0");
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAnimal"), 5);
    EXPECT_TRUE(Animal(5).IsSelected);
    EXPECT_FALSE(Animal(0).IsSelected);
    // Buying moves the selection away from kind 0 but does not take away its ownership.
    EXPECT_TRUE(Animal(0).IsPurchased);
    EXPECT_TRUE(shop->shouldRestart);

    SetCoins(5000);
    shop->BuyAnimal(Animal(5));  // owned already
    EXPECT_EQ(Coins(), 5000);
}

TEST_F(ShopTest, TheRandomPurchaseCostsOneHundredTwentyWhateverTheKindsPrice) {
    // A fixed seed makes the kinds come in the same order on every run. The checks below hold for
    // any order, as they find the bought kind by comparison.
    Random::InitState(3);
    Open();
    // Kind 0 is owned already, so 17 rounds buy kinds 1 to 17, one in each round.
    for (int round = 0; round < 17; ++round) {
        // Refilled to exactly 120 each round, so ending at 0 shows that the flat price was taken
        // and not the kind's own.
        SetCoins(120);
        std::set<int> before = Unlocked();
        shop->BuyAnimalRandom();
        std::set<int> after = Unlocked();
        ASSERT_EQ(after.size(), before.size() + 1) << round;
        EXPECT_EQ(Coins(), 0);
        // The size check above guarantees exactly one new kind, so the loop leaves its number here
        // and -1 cannot remain.
        int bought = -1;
        for (int k : after)
            if (!before.count(k)) bought = k;
        EXPECT_EQ(PlayerPrefs::GetInt("SelectedAnimal"), bought);
        EXPECT_TRUE(Animal(bought).IsSelected);
        // After round 15 there are 17 kinds owned and the button stays. After round 16 all 18 are
        // owned and it must be hidden.
        EXPECT_EQ(shop->BuyRandomAnimalButton->activeSelf(), round < 16) << "hidden once every kind is owned";
    }
    SetCoins(500);
    shop->BuyAnimalRandom();
    EXPECT_EQ(Coins(), 500) << "nothing left to buy";
    EXPECT_FALSE(shop->BuyRandomAnimalButton->activeSelf());
}

TEST_F(ShopTest, ARandomPurchaseShortOfCoinsChangesNothing) {
    Open();
    SetCoins(119);
    shop->BuyAnimalRandom();
    EXPECT_EQ(Unlocked(), std::set<int>{0});
    EXPECT_EQ(Coins(), 119);
    // The flat price of 120 must not stay behind in any card's Cost after a refused random
    // purchase.
    for (int k = 1; k < 18; ++k) EXPECT_EQ(Animal(k).Cost, content::kAnimalPrices[k]) << "prices restored";
    EXPECT_FALSE(shop->shouldRestart);
}

TEST_F(ShopTest, LocationsOpenAtLevelsTenTwentyThirtyFortyAndSeventy) {
    struct Case {
        int level;
        int open;  // locations 0 .. open-1 are open
    };
    // The cases stand on both sides of the steps: 9 and 10, 19 and 20, 69 and 70. Levels 40, 50
    // and 69 all give five open locations, because nothing opens at 50 or 60.
    for (Case c : {Case{1, 1}, Case{9, 1}, Case{10, 2}, Case{19, 2}, Case{20, 3}, Case{30, 4}, Case{40, 5},
                   Case{50, 5}, Case{69, 5}, Case{70, 6}, Case{120, 6}}) {
        // The level is set before Open(), as the shop works out the open locations when it is
        // enabled.
        LevelController::Instance()->SetCurrentLevel(c.level);
        Open();
        for (int i = 0; i < 6; ++i) {
            bool open = i < c.open;
            EXPECT_EQ(Location(i).IsPurchased, open) << "level " << c.level << " location " << i;
            EXPECT_EQ(Location(i).IsAvailable, open) << "level " << c.level << " location " << i;
            // The card shows it: open ones offer SELECT (or are selected), closed ones are locked.
            auto* card = shop->_locationItemsUi[size_t(i)].Get();
            EXPECT_EQ(card->_lockState->activeSelf(), !open);
        }
    }
}

// Location 4 opens at level 40. At level 12 only locations 0 and 1 are open, so the stored choice
// must not count as a selection.
TEST_F(ShopTest, ASelectedLocationThatIsNotOpenStaysLocked) {
    PlayerPrefs::SetInt("SelectedLocation", 4);
    LevelController::Instance()->SetCurrentLevel(12);
    Open();
    EXPECT_FALSE(Location(4).IsSelected);
    EXPECT_TRUE(shop->_locationItemsUi[4]->_lockState->activeSelf());
    // A stored choice outside the cards selects nothing and breaks nothing.
    PlayerPrefs::SetInt("SelectedAnimal", 42);
    Open();
    for (int k = 0; k < 18; ++k) EXPECT_FALSE(Animal(k).IsSelected) << k;
}

TEST_F(ShopTest, ClosingResetsTheSceneOnlyAfterAChange) {
    Open();
    shop->RestartOnBoughtItem();
    // A reload needs frames to happen, so the zero below means something only after some have run.
    RunFrames(3);
    EXPECT_EQ(reloads, 0);

    // Level 25 opens locations 0 to 2, which makes location 2 selectable. The second Open() is
    // what lets the shop see the new level.
    LevelController::Instance()->SetCurrentLevel(25);
    Open();
    shop->SelectLocation(Location(2));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedLocation"), 2);
    EXPECT_TRUE(Location(2).IsSelected);
    EXPECT_FALSE(Location(0).IsSelected);
    shop->RestartOnBoughtItem();
    RunFrames(3);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ShopTest, SelectingAKindIsAChangeAndReopeningForgetsIt) {
    Open();
    // Kind 0 is the selected one already, yet choosing it again still sets the flag.
    shop->SelectAnimal(Animal(0));
    EXPECT_TRUE(shop->shouldRestart);
    Open();
    EXPECT_FALSE(shop->shouldRestart);
}

TEST_F(ShopTest, TheRewardButtonNeedsALoadedAdAndGoesAfterARewardOrAClose) {
    Open();
    EXPECT_FALSE(shop->RewardCoinButton->activeSelf()) << "no rewarded ad loaded";

    ads->rewardLoaded = true;
    Open();
    ASSERT_TRUE(shop->RewardCoinButton->activeSelf());
    shop->RewardCoin();
    ASSERT_EQ(ads->shows, 1);
    // RewardCoin() only started the show. The 100 coins are paid when this callback arrives.
    ads->onRewarded();
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(shop->CoinShopText->text(), "100");
    EXPECT_FALSE(shop->RewardCoinButton->activeSelf());

    // The ad still reports itself as loaded, so opening the shop again brings the button back.
    Open();
    ASSERT_TRUE(shop->RewardCoinButton->activeSelf());
    shop->RewardCoin();
    // Only the close is played this time, so the total stays at the 100 coins of the earlier
    // reward.
    ads->onClosed();
    EXPECT_EQ(Coins(), 100) << "a close without reward pays nothing";
    EXPECT_FALSE(shop->RewardCoinButton->activeSelf());
}

// ---------------------------------------------------------------- the panels

class PanelsTest : public engine::testing::EngineTest {
protected:
    // Called by each test and not in SetUp, so that level and unlock entries can be stored before
    // the panels exist, and so that one test can build several times.
    void Build() {
        canvas = content::ui::MakeCanvas("Canvas");
        panels = content::BuildAnimalPanels(canvas->transform());
    }
    GameObject* canvas = nullptr;
    OpenAnimalsController* panels = nullptr;
};

TEST_F(PanelsTest, TheStartPanelShowsEachKindLockedOrUnlockedAndTurnsToTheLevelsPage) {
    struct Case {
        int level;
        int page;
    };
    // The expected page is the level minus 2, held between 0 and 14: level 5 gives 3, level 1
    // gives 0 instead of -1, and level 17 gives 14 instead of 15.
    for (Case c : {Case{1, 0}, Case{2, 0}, Case{5, 3}, Case{16, 14}, Case{17, 14}, Case{60, 14}}) {
        SCOPED_TRACE(c.level);
        LevelController::Instance()->SetCurrentLevel(c.level);
        PlayerPrefs::SetInt("AnimalIndex _0", 1);
        PlayerPrefs::SetInt("AnimalIndex _4", 1);
        // A stored 0 must count as locked, just like the kinds that have no entry.
        PlayerPrefs::SetInt("AnimalIndex _6", 0);
        Build();
        EXPECT_FALSE(panels->StartPanel->activeSelf());
        panels->ShowStartPanel();
        EXPECT_TRUE(panels->StartPanel->activeSelf());
        EXPECT_TRUE(panels->hideActivePanel->gameObject().activeSelf());
        ASSERT_EQ(panels->LockStates.size(), 18u);
        for (int k = 0; k < 18; ++k) {
            bool unlocked = k == 0 || k == 4;
            EXPECT_EQ(panels->UnlockStates[size_t(k)]->activeSelf(), unlocked) << k;
            EXPECT_EQ(panels->LockStates[size_t(k)]->activeSelf(), !unlocked) << k;
        }
        // The page turn is delayed: 0.45 s after showing, the view is still on page 0, and by 0.55
        // s it has reached the page of the level.
        RunSeconds(0.45);
        EXPECT_EQ(panels->scrollSnap->currentPage(), 0);
        RunSeconds(0.1);
        EXPECT_EQ(panels->scrollSnap->currentPage(), c.page);
        // Removed at once, so that the next pass does not build its panels beside the old ones.
        DestroyImmediate(canvas);
    }
}

TEST_F(PanelsTest, ATapOnTheCatcherClosesTheStartPanelAndStartsTheRound) {
    Build();
    panels->ShowStartPanel();
    GameController* round = GameController::Instance();
    ASSERT_FALSE(round->isGameStarted);
    // The handler is called directly with empty event data, so the place of the tap plays no part.
    panels->hideActivePanel->OnPointerClick({});
    EXPECT_FALSE(panels->StartPanel->activeSelf());
    EXPECT_FALSE(panels->hideActivePanel->gameObject().activeSelf());
    EXPECT_TRUE(round->isGameStarted);
}

// The waits below add up to one timeline from the call: dropped in by 0.52 s, the Unlock state by
// 0.77 s, the grey picture half gone at 1.27 s and fully gone at 1.47 s, the panel still up at
// 1.87 s and closed by 2.17 s. Changing one wait shifts every later check.
TEST_F(PanelsTest, TheUnlockPanelRevealsTheKindInColourAndClosesItself) {
    Build();
    panels->ShowFinishPanel(1);
    ASSERT_TRUE(panels->FinishPanel->activeSelf());
    EXPECT_EQ(panels->animalName->text(), "Dog");
    EXPECT_EQ(panels->activeImage->sprite(), content::AnimalIcon(1, false));
    EXPECT_EQ(panels->inActiveImage->sprite(), content::AnimalIcon(1, true));
    EXPECT_NE(panels->activeImage->sprite(), panels->inActiveImage->sprite());
    EXPECT_FALSE(panels->hideActivePanel->gameObject().activeSelf()) << "no tap catcher with it";

    RunSeconds(0.52);
    EXPECT_LT(Vec3::Magnitude(panels->AnimalParent->transform().localPosition()), 1e-3f) << "dropped in";
    auto* reveal = panels->AnimalParent->GetComponentInChildren<Animator>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_NE(reveal->currentState(), "Unlock");
    RunSeconds(0.25);
    EXPECT_EQ(reveal->currentState(), "Unlock");
    EXPECT_FLOAT_EQ(panels->inActiveImage->color().a, 1.0f);
    // At 3 per second the whole fade takes a third of a second. An alpha between 0 and 0.8
    // therefore puts this moment roughly 0.07 to 0.33 s into it.
    RunSeconds(0.3 + 0.2);
    float a = panels->inActiveImage->color().a;
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, 0.8f) << "the grey picture fades at 3 per second";
    RunSeconds(0.2);
    // Compared exactly, since the fade has to stop at 0 and not run below it.
    EXPECT_EQ(panels->inActiveImage->color().a, 0.0f);
    EXPECT_TRUE(panels->FinishPanel->activeSelf());
    RunSeconds(0.4);
    EXPECT_TRUE(panels->FinishPanel->activeSelf());
    RunSeconds(0.3);
    EXPECT_FALSE(panels->FinishPanel->activeSelf());
    EXPECT_EQ(panels->animalNames.size(), 18u);
    EXPECT_EQ(panels->animalNames.at(17), "Lion");
    EXPECT_EQ(panels->animalNames.at(10), "White Bear");
}

}  // namespace
