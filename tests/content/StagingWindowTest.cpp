// The shop and the start panel in a real window: cards, tabs and the tap catcher are
// pressed with the mouse and with a finger through SDL's events, as a player does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "app/ScenesName.h"
#include "content/Content.h"
#include "content/staging/StagingContent.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/Camera.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CoinController.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/CameraController.h"
#include "game/core/Player.h"
#include "game/core/UFO.h"
#include "game/core/UIController.h"
#include "game/world/OpenAnimalsController.h"
#include "game/world/ShopController.h"
#include "tests/support/WindowFixture.h"

using namespace engine;
using namespace engine::render;

namespace {

class StagingWindowTest : public engine::testing::WindowTest {
protected:
    // A scene with a camera, the shop window and the panels, as the game scene holds them.
    void BuildScreens() {
        SceneManager::RegisterScene("StagingScreens", 90, [this](Scene) {
            auto* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->AddComponent<Camera>()->SetBackgroundColor(content::ui::Hex("#7EC8F0"));
            GameObject* canvas = content::ui::MakeCanvas("Canvas");
            shop = content::BuildShopWindow(canvas->transform(), [this] { ++closes; });
            panels = content::BuildAnimalPanels(canvas->transform());
        });
        SceneManager::LoadScene("StagingScreens");
        RunFrames(10);
    }

    // Red + green + blue of the pixel at a screen point (origin bottom-left).
    static int Brightness(const engine::render::Image& img, Vector2 at) {
        int x = std::clamp(int(at.x), 0, img.width - 1), y = std::clamp(img.height - 1 - int(at.y), 0, img.height - 1);
        const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * size_t(img.channels)];
        return p[0] + p[1] + p[2];
    }

    Vector2 CentreOf(GameObject& go) { return RectTransform::Of(go).screenRect().center(); }

    ShopController* shop = nullptr;
    OpenAnimalsController* panels = nullptr;
    int closes = 0;
};

TEST_F(StagingWindowTest, ACardAndALocationAreBoughtAndChosenWithMouseAndTouch) {
    PlayerPrefs::SetInt(CoinController::PPK_COINS, 1000);
    LevelController::Instance()->SetCurrentLevel(12);
    BuildScreens();
    ASSERT_TRUE(shop && shop->gameObject().activeInHierarchy());
    Capture("shop-animals.png");

    // The Goat's price button, with the mouse.
    PurchaseItemUI& goat = *shop->_animalItemsUi[3];
    ASSERT_TRUE(goat._buyBtn->gameObject().activeInHierarchy());
    Click(CentreOf(goat._buyBtn->gameObject()));
    EXPECT_TRUE(ShopController::IsAnimalUnlocked(3));
    EXPECT_EQ(CoinController::Instance()->Coins(), 1000 - content::kAnimalPrices[3]);
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAnimal"), 3);
    EXPECT_TRUE(goat._selectState->activeInHierarchy());

    // The locations tab and location 1 (open from level 10), with a finger.
    Tap(CentreOf(*GameObject::Find("TabPLACES")));
    RunFrames(60);  // the page eases into view
    PurchaseItemUI& beach = *shop->_locationItemsUi[1];
    ASSERT_TRUE(beach._selectBtn->gameObject().activeInHierarchy());
    Capture("shop-locations.png");
    Tap(CentreOf(beach._selectBtn->gameObject()));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedLocation"), 1);
    EXPECT_TRUE(beach._selectState->activeInHierarchy());
    // A closed location's card takes the tap and does nothing.
    Tap(CentreOf(*shop->_locationItemsUi[3]->_lockState));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedLocation"), 1);

    Click(CentreOf(*GameObject::Find("CloseButton")));
    EXPECT_EQ(closes, 1);
}

TEST_F(StagingWindowTest, TheStartPanelShowsTheKindsAndATapAnywhereStartsTheRound) {
    LevelController::Instance()->SetCurrentLevel(6);
    for (int k : {0, 1, 2, 3, 4, 5}) PlayerPrefs::SetInt(ShopController::AnimalKey(k), 1);
    BuildScreens();
    shop->gameObject().SetActive(false);
    GameController* round = GameController::Instance();
    panels->ShowStartPanel();
    RunFrames(90);
    EXPECT_EQ(panels->scrollSnap->currentPage(), 4);
    Capture("start-panel.png");
    EXPECT_FALSE(round->isGameStarted);
    Tap({float(window->drawableWidth()) * 0.2f, float(window->drawableHeight()) * 0.85f});
    EXPECT_FALSE(panels->StartPanel->activeSelf());
    EXPECT_TRUE(round->isGameStarted);

    panels->ShowFinishPanel(6);
    RunFrames(60);
    Capture("unlock-panel.png");
}

TEST_F(StagingWindowTest, InTheGameSceneTheShopIsOpenedUsedAndClosedIntoTheNewChoice) {
    PlayerPrefs::SetInt(CoinController::PPK_COINS, 500);
    LevelController::Instance()->SetCurrentLevel(10);
    content::RegisterContent();
    SceneManager::LoadScene(SceneSystem::BuildIndex(SceneSystem::ScenesName::Game));
    RunFrames(10);
    Ref<GameController> first(GameController::Instance());
    GameObject* open = GameObject::Find("ShopButton");
    ASSERT_NE(open, nullptr);
    Click(CentreOf(*open));
    shop = FindObjectOfType<ShopController>();
    ASSERT_TRUE(shop && shop->gameObject().activeInHierarchy());

    Tap(CentreOf(shop->_animalItemsUi[1]->_buyBtn->gameObject()));
    EXPECT_TRUE(ShopController::IsAnimalUnlocked(1));
    EXPECT_EQ(CoinController::Instance()->Coins(), 500 - content::kAnimalPrices[1]);
    Click(CentreOf(*GameObject::Find("TabPLACES")));
    RunFrames(60);
    Click(CentreOf(shop->_locationItemsUi[1]->_selectBtn->gameObject()));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedLocation"), 1);
    Capture("game-shop.png");

    // Something changed: closing reloads the round with the Dog in the lead.
    Tap(CentreOf(*GameObject::Find("CloseButton")));
    RunFrames(10);
    EXPECT_FALSE(first);
    Player* herd = FindObjectOfType<Player>();
    ASSERT_TRUE(herd && herd->LoadedAnimal());
    EXPECT_NE(herd->LoadedAnimal()->name().find("Animal_1"), std::string::npos) << herd->LoadedAnimal()->name();
}

TEST_F(StagingWindowTest, TheUfoDropsTheHerdInUnderItsBeamAndLiftsItAwayAtTheWin) {
    content::RegisterContent();
    SceneManager::LoadScene(SceneSystem::BuildIndex(SceneSystem::ScenesName::Game));
    RunFrames(50);  // the drop has landed and the beam is lit
    GameController* round = GameController::Instance();
    UFO* ufo = FindObjectOfType<UFO>();
    Player* herd = FindObjectOfType<Player>();
    ASSERT_TRUE(round && ufo && herd);
    // Hide the menu so that the view is seen.
    if (round->_uiController) round->_uiController->HideAllUI();
    RunFrames(2);
    engine::render::Image drop = Capture("ufo-drop.png");
    Camera* cam = Camera::main();
    // The beam lights the ground under the saucer: brighter than the ground beside it.
    Vector3 mid = herd->transform().position() + Vector3(0, 2.0f, 0);
    Vector3 side = mid + cam->transform().right() * 6.0f;
    Vector3 a = cam->WorldToScreenPoint(mid), b = cam->WorldToScreenPoint(side);
    EXPECT_GT(Brightness(drop, {a.x, a.y}), Brightness(drop, {b.x, b.y}) + 20);

    round->ActualStartGame();
    RunSeconds(1.5);
    ASSERT_FALSE(ufo->gameObject().activeSelf()) << "it has flown off";
    round->UpdateAnimalCount(round->MustCatchAnimals());  // the goal is reached
    RunSeconds(1.2);
    CameraController* view = FindObjectOfType<CameraController>();
    EXPECT_NEAR(view->transform().position().y, view->winPositionOffset.y, 0.05f) << "the camera swung to the win view";
    Capture("ufo-lift.png");
    RunSeconds(1.3);
    EXPECT_FALSE(ufo->animalsParent->activeSelf()) << "the herd is gone";
}

}  // namespace
