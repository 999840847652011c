/*
 * Runs a round as a chain of entry points and coroutines. Start places the herd, StartGame opens
 * the panel, and ActualStartGame sets goal and time and starts RoundTimer. The round is then
 * decided by UpdateAnimalCount when the goal is reached or by RoundTimer when the seconds are used
 * up, while LevelLose may lead through an ad back into play. GameOver marks the decision, and the
 * endings schedule a scene reload with ResetAfter. What the next round needs from this one is kept
 * in RoundCarry and the level store.
 */
#include "game/core/GameController.h"
#include "game/core/CameraController.h"
#include "game/core/UFO.h"
#include "game/world/OpenAnimalsController.h"
#include "game/world/ShopController.h"

#include "ads/GlobalAds.h"
#include "ads/plugin/GameLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoinController.h"
#include "game/core/Player.h"
#include "game/core/UIController.h"
#include "game/world/Animal.h"
#include "game/world/MapController.h"
#include "game/world/MapFillController.h"
#include "game/world/SpawnMapHelper.h"

using namespace engine;
using GameAnalytics::GAME_EVENT;
using GameAnalytics::GameLog;
using GlobalAdsService::GlobalAds;

namespace {

// The game scene's place in the build's scene list.
constexpr int kGameSceneBuildIndex = 1;

// What outlives the reload of the game scene: the last outcome and the ad pacing.
struct RoundCarry {
    // Written when a round is lost or passed and read by Start after the reload.
    bool isRestart = false;
    int actionCount = 0;
};

}  // namespace

bool& GameController::isRestart() { return PerRun<RoundCarry>::Get().isRestart; }
int& GameController::_actionCount() { return PerRun<RoundCarry>::Get().actionCount; }

void GameController::Awake() {
    SetInstance(this);
    _ufo = FindObjectOfType<UFO>();
    _shopController = FindObjectOfType<ShopController>();
    _openAnimals = FindObjectOfType<OpenAnimalsController>();
    _uiController = FindObjectOfType<UIController>();
    player = FindObjectOfType<Player>();
    secondChance = false;
    _canStart = true;
}

void GameController::Start() {
    _levelData = LevelController::Instance()->GetCurrentLevelData();
    if (player) {
        MapFillController* fill = MapFillController::Existing();
        // The position is set first, because FaceWorldOrigin works out its direction from where
        // the player stands.
        if (Transform* point = fill ? fill->PlayerPoint() : nullptr) player->transform().SetPosition(point->position());
        FaceWorldOrigin();
    }
    if (_ufo) {
        if (isRestart())
            _ufo->HoldPlayer();
        else
            _ufo->DeliverPlayer();
    }
}

void GameController::FaceWorldOrigin() {
    if (!player) return;
    Vector3 toOrigin = -player->transform().position();
    toOrigin.y = 0.0f;
    // Within 0.001 units of the origin (1e-6 squared) there is no usable direction, so the
    // rotation stays. From (3, 5, -4) the look direction is (-3, 0, 4), level because y was
    // dropped.
    if (Vec3::SqrMagnitude(toOrigin) > 1e-6f) player->transform().SetRotation(Quat::LookRotation(toOrigin));
}

void GameController::StartGame() {
    GlobalAds::RequestRewardAd({});
    GlobalAds::RequestInterstitialAd({});
    if (!_canStart) return;
    // The start panel's close calls ActualStartGame; a scene without the panel starts at once.
    if (_openAnimals) _openAnimals->ShowStartPanel();
    if (_uiController) _uiController->HideAllUI();
    if (!_openAnimals) ActualStartGame();
}

void GameController::ActualStartGame() {
    // A second call would start a second RoundTimer, and the seconds would run off twice as fast.
    if (isGameStarted) return;
    _mustCatchAnimals = _levelData.MustCatchAnimals();
    _timerCurrentValue = _levelData.LevelTime();
    // The lead animal counts, so a goal of 10 needs 9 more.
    _currentCatchAnimalCount = 1;
    isGameStarted = true;
    _roundStartTime = Time::timeAsDouble();
    if (player) player->EnableAnimation(true);
    if (_uiController) _uiController->ShowGamePlay();
    if (_ufo) _ufo->PlacePlayer();
    if (cameraController) cameraController->CanMove = true;
    StartCoroutine(RoundTimer());
    if (MapController* map = MapController::Existing()) map->StartTractorsSpawn();
}

float GameController::RoundSeconds() const {
    return _roundStartTime < 0 ? 0.0f : float(Time::timeAsDouble() - _roundStartTime);
}

// Shows the value, then lowers it, so the stored value is one below the text while waiting. With 3
// seconds it shows 3 at once, then 2, 1 and 0 after 1, 2 and 3 seconds; storing -1 then ends the
// loop.
Routine GameController::RoundTimer() {
    if (_uiController) _uiController->UpdateGamePlayTimer();
    _timerCurrentValue -= 1;
    while (_timerCurrentValue >= 0) {
        co_await WaitForSeconds{1.0f};
        // A paused second passes uncounted. A win through UpdateAnimalCount leaves isPause set,
        // which holds the loop here until the reload unless the pause is lifted.
        if (isPause) continue;
        if (_uiController) _uiController->UpdateGamePlayTimer();
        _timerCurrentValue -= 1;
    }
    if (_currentCatchAnimalCount < _mustCatchAnimals)
        GameOverAfterTimer();
    else
        LevelPassed();
}

void GameController::UpdateAnimalCount(int delta) {
    _currentCatchAnimalCount += delta;
    if (_currentCatchAnimalCount >= _mustCatchAnimals) {
        isPause = true;
        LevelPassed();
    }
    if (_uiController) _uiController->UpdateGamePlayCatchAnimalsCount();
}

void GameController::LevelPassed() {
    // A round is decided once: the timer's end and a last joining animal may both arrive.
    if (GameOver) return;
    isRestart() = false;
    _actionCount() += 1;
    LevelController* levels = LevelController::Instance();
    int level = levels->CurrentLevel();
    if (_shopController && _shopController->OpenAnimal(level))
        StartCoroutine(WinAnimal(level));
    else
        StartCoroutine(WinWindowAfter(3.0f));
    GameLog::LogLevelEvent(GAME_EVENT::PASSLEVEL, level);
    // The passed level was read into `level` before this step, for the panel and the log. From
    // here CurrentLevel is the next one: passing level 3 already meets the test for 4 below, and
    // CheckOpenMap receives 4.
    levels->NextLevel();
    // The win window opens after 3 s, or after 3 + 2 = 5 s when WinAnimal shows its panel first. A
    // longer wait there needs a later reload here, since the scene change ends waiting coroutines.
    StartCoroutine(ResetAfter(6.0f));
    GameOver = true;
    if (player) player->SetIgnoreCollition();
    LetTakeAnimal = false;
    if (player) player->StopMovementOnLevelPassed();
    StartCoroutine(FadeHerdSound());
    if (_ufo) {
        _ufo->GoToPlayer();
        _ufo->GetAllAnimals();
    }
    if (levels->CurrentLevel() >= 4) StartCoroutine(InterAfter(3.15f));
    if (cameraController) cameraController->MoveToWinPosition();
    if (spawnMapHelper) spawnMapHelper->CheckOpenMap(levels->CurrentLevel());
}

Routine GameController::WinAnimal(int level) {
    co_await WaitForSeconds{3.0f};
    if (_openAnimals) _openAnimals->ShowFinishPanel(level);
    co_await WaitForSeconds{2.0f};
    if (_uiController) _uiController->ShowWinWindow();
}

Routine GameController::WinWindowAfter(float seconds) {
    co_await WaitForSeconds{seconds};
    if (_uiController) _uiController->ShowWinWindow();
}

Routine GameController::InterAfter(float seconds) {
    co_await WaitForSeconds{seconds};
    ShowInter();
}

// A passed level adds one in LevelPassed and each call here adds another. Passing levels 1 to 3 in
// a new run without a loss gives 1, 2 and 3, then the call after level 3 makes it 4 and an ad is
// due.
void GameController::ShowInter() {
    _actionCount() += 1;
    if (_actionCount() >= 4 && GlobalAds::IsInterstitialAdLoaded()) {
        // Cleared only when an ad is shown: with none loaded the count stays at 4 or more, and the
        // next occasion tries again.
        _actionCount() = 0;
        GlobalAds::ShowInterstitialAd({}, {});
    }
}

void GameController::GameOverAfterTimer() {
    if (GameOver) return;
    isRestart() = true;
    if (MapController* map = MapController::Existing()) {
        if (player) map->SpawnGameOverTractor(player->transform().position());
        map->DestroyAllSpawnedTractors();
    }
    if (cameraController) cameraController->ZoomIn();
    if (_uiController) _uiController->HideAllUI();
    _currentCatchAnimalCount = 0;
    LetTakeAnimal = false;
    // Set before the herd is taken apart, so a count change from here on cannot pass the level.
    GameOver = true;
    if (player) {
        player->AllowRotation(false);
        player->SlowMovement();
        for (Animal* animal : player->gameObject().GetComponentsInChildren<Animal>(true))
            player->RemoveAnimal(animal->transform());
    }
    StartCoroutine(InterAfter(0.4f));
    StartCoroutine(FadeHerdSound());
    StartCoroutine(ResetAfter(5.0f));
}

// The first hit leaves GameOver unset so that the round can go on; a later one goes straight to
// the game-over window. isRestart is set either way, and LevelPassed clears it if the continued
// round is won.
void GameController::LevelLose() {
    isRestart() = true;
    if (secondChance) {
        OpenGameOverWindow();
        return;
    }
    _currentCatchAnimalCount = 0;
    if (player) {
        player->AllowRotation(false);
        player->StopMovement();
    }
    secondChance = true;
    inSecondChance = true;
    if (_uiController) _uiController->ShowSecondChanceWindow();
    if (SecondChanceEvents* events = SecondChanceEvents::Instance()) events->StartDecreaseCounter();
}

void GameController::ContinueAfterSecondChance() {
    // With neither kind of ad loaded, the control does nothing.
    if (!GlobalAds::IsRewardAdLoaded() && !GlobalAds::IsInterstitialAdLoaded()) return;
    // The ad may finish after the scene has changed, so the callbacks hold a Ref and test it
    // before starting a coroutine on it.
    Ref<GameController> self(this);
    GlobalAds::ShowRewardOrInterAd(
        {},
        [self] {
            if (self) self->StartCoroutine(self->ContinueAfter(0.25f, true));
        },
        [self] {
            if (self) self->StartCoroutine(self->ContinueAfter(0.25f, false));
        });
}

Routine GameController::ContinueAfter(float seconds, bool rewarded) {
    co_await WaitForSeconds{seconds};
    if (rewarded)
        ContinueGameByReward();
    else
        OpenGameOverWindow();
}

// Brings the count from LevelLose's 0 back to 1 for the lead animal. secondChance stays true,
// which makes the next LevelLose final.
void GameController::ContinueGameByReward() {
    _currentCatchAnimalCount = 1;
    if (CoinController* coins = CoinController::Instance()) coins->Add(50);
    if (_uiController) {
        _uiController->ShowCoinPopup();
        _uiController->ShowGamePlay();
    }
    inSecondChance = false;
    if (!player) return;
    player->ResumeGameOnSecondChance();
    player->CallRotationAfterCollition();
    FaceWorldOrigin();
    if (GameObject* lead = player->GetLodedAnimal())
        if (Animal* animal = lead->GetComponent<Animal>()) animal->EnableAnimationOnFirstCow();
}

void GameController::OpenGameOverWindow() {
    // From here neither LevelPassed nor GameOverAfterTimer does anything, so a timer that is still
    // running cannot end the round again.
    GameOver = true;
    if (player) {
        player->AllowRotation(false);
        player->StopMovement();
    }
    if (_uiController) _uiController->ShowGameOver();
    StartCoroutine(ResetAfter(3.0f));
}

void GameController::AddTimeToTimer(int count) {
    // RoundTimer reads the same field at every tick, so adding 5 to a stored 9 gives 14 and five
    // more ticks.
    _timerCurrentValue += count;
    if (_uiController) {
        _uiController->UpdateGamePlayTimer();
        _uiController->ScaleTimer();
    }
}

// Each step takes 0.05 off the volume every 0.1 s, so a full volume of 1.0 fades in about 2 s.
Routine GameController::FadeHerdSound() {
    for (;;) {
        AudioSource* sound = player ? player->animalsAudioSource.Get() : nullptr;
        if (!sound || sound->volume() <= 0.0f) co_return;
        co_await WaitForSeconds{0.1f};
        // Checked again because the player or its sound may have gone during the wait.
        if (!player || !player->animalsAudioSource) co_return;
        player->animalsAudioSource->SetVolume(player->animalsAudioSource->volume() - 0.05f);
    }
}

Routine GameController::ResetAfter(float seconds) {
    co_await WaitForSeconds{seconds};
    ReloadGameScene();
}

void GameController::ReloadGameScene() {
    // Several endings may schedule a reload (a time-out and the game-over window); the
    // first one reloads, the scene change then ends the others.
    if (_reloadPending) return;
    _reloadPending = true;
    SceneManager::LoadScene(kGameSceneBuildIndex);
}

void GameController::ResetScene() { ReloadGameScene(); }

void GameController::ResetGame() {
    ReloadGameScene();
    GameLog::LogLevelEvent(GAME_EVENT::RESTART, LevelController::Instance()->CurrentLevel());
    // Called directly, because the reload requested above would end a waiting InterAfter.
    ShowInter();
}

void GameController::OpenMenu(const std::string&) {}

// --- SecondChanceEvents

void SecondChanceEvents::StartDecreaseCounter() { StartCoroutine(DecreaseCounter()); }

Routine SecondChanceEvents::DecreaseCounter() {
    int i = 2;
    do {
        co_await WaitForSeconds{1.0f};
        if (counter) counter->SetText(std::to_string(i));
        i -= 1;
    } while (i >= 0);
}

void SecondChanceEvents::CallGameOverWindow() {
    if (gameController) gameController->OpenGameOverWindow();
}
