#pragma once
// One round: one attempt at the current level, from the load of the game scene until it
// is loaded again. Places the herd, starts the round when the start panel closes, counts
// the seconds and the animals, and ends the round passed or lost (with one second chance
// per round, paid with an ad). Every round ends by reloading the game scene.
#include <string>

#include "app/Singletons.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/LevelController.h"

namespace engine {
class AudioSource;
class Text;
class Transform;
}  // namespace engine

class Player;
class UIController;
class UFO;
class ShopController;
class OpenAnimalsController;
class CameraController;
class SpawnMapHelper;

class GameController : public SceneSingleton<GameController> {
public:
    // The scene's controller, found or created (on an object named "GameController").
    static GameController* Instance() { return SceneSingleton<GameController>::Instance(); }

    // Class-level values: they survive the reload of the game scene and last for the run.
    // The last round ended lost; decides how the UFO brings the herd in.
    static bool& isRestart();
    // Counts passed levels and interstitial occasions; paces interstitial ads.
    static int& _actionCount();

    engine::Ref<UIController> _uiController;
    engine::Ref<ShopController> _shopController;
    engine::Ref<OpenAnimalsController> _openAnimals;
    engine::Ref<UFO> _ufo;
    LevelData _levelData;
    engine::Ref<Player> player;
    engine::Ref<CameraController> cameraController;  // scene editor
    engine::Ref<SpawnMapHelper> spawnMapHelper;      // scene editor
    engine::Ref<engine::AudioSource> coinAudioSource, plusAnimalAudioSource, cbreakWood1AudioSource,
        cbreakWood2AudioSource;  // scene editor

    bool secondChance = false;  // the round's second chance has been used
    bool inSecondChance = false;
    bool isPause = false;
    bool isGameStarted = false;  // the herd moves only while true
    bool LetTakeAnimal = true;
    bool GameOver = false;

    int CurrentCatchAnimalCount() const { return _currentCatchAnimalCount; }
    int MustCatchAnimals() const { return _mustCatchAnimals; }
    int TimerCurrentValue() const { return _timerCurrentValue; }
    bool canStart() const { return _canStart; }
    void SetcanStart(bool value) { _canStart = value; }

    // The start control: requests ads, then opens the start panel when canStart.
    void StartGame();
    // The start panel closed: the round starts.
    void ActualStartGame();
    // An animal joined (+1) or left (-1) the herd; may pass the level.
    void UpdateAnimalCount(int delta);
    // The herd was hit holding only its lead animal.
    void LevelLose();
    void OpenGameOverWindow();
    // The continue control of the second-chance window.
    void ContinueAfterSecondChance();
    void AddTimeToTimer(int count);
    void SetPause(bool state) { isPause = state; }
    bool IsSecondChance() const { return inSecondChance; }
    // Reloads the game scene at once.
    void ResetScene();
    // Reloads the game scene, logs a restart and offers an interstitial.
    void ResetGame();
    void OpenMenu(const std::string& currentWindow);

    // Game seconds since the round started (0 before); for the bot's report.
    float RoundSeconds() const;

    void Awake() override;
    void Start() override;

private:
    void LevelPassed();
    void ShowInter();
    void GameOverAfterTimer();
    void ContinueGameByReward();
    void ReloadGameScene();
    void FaceWorldOrigin();

    engine::Routine RoundTimer();
    engine::Routine WinAnimal(int level);
    engine::Routine WinWindowAfter(float seconds);
    engine::Routine ResetAfter(float seconds);
    engine::Routine InterAfter(float seconds);
    engine::Routine FadeHerdSound();
    engine::Routine ContinueAfter(float seconds, bool rewarded);

    int _currentCatchAnimalCount = 0;
    int _mustCatchAnimals = 0;
    int _timerCurrentValue = 0;
    bool _canStart = true;
    bool _reloadPending = false;
    double _roundStartTime = -1.0;
};

// The countdown of the second-chance window.
class SecondChanceEvents : public SceneSingleton<SecondChanceEvents> {
public:
    static SecondChanceEvents* Instance() { return SceneSingleton<SecondChanceEvents>::Instance(); }

    engine::Ref<GameController> gameController;  // scene editor
    engine::Ref<engine::Text> counter;            // scene editor: the countdown text

    // Shows "2", "1", "0" at 1, 2 and 3 seconds; ends nothing itself.
    void StartDecreaseCounter();
    void CallGameOverWindow();

private:
    engine::Routine DecreaseCounter();
};
