#pragma once
// The game scene's windows (main menu, play, second chance, win, game over, shop) and
// their texts: the level, the round timer, the caught and required animal counts.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace engine

class GameController;
class Player;
class CoinPopup;
class AnimalPopup;

class UIController : public engine::Component {
public:
    engine::Ref<GameController> _gameController;
    engine::Ref<Player> _player;
    // The six windows (scene editor).
    engine::Ref<engine::GameObject> _mainMenuWindow, _winWindow, _gameOverWindow, _gamePlayWindow,
        _secondChanceWindow, _shopWindow;
    engine::Ref<CoinPopup> _coinPopup;
    engine::Ref<AnimalPopup> _animalPopup;
    engine::Ref<engine::Text> _win_LevelNumberPassedText, _main_CurrentLevelText, _game_TimerText,
        _game_CatchAnimalsCount, _game_MustCatchAnimalsCount;
    // The coin balance shown beside its icon; follows CoinController.OnCountUpdated.
    engine::Ref<engine::Text> _coinBalanceText;
    std::string timerPrefix = "0:";    // values of 10 and more
    std::string timerPrefix2 = "0:0";  // values below 10

    void ShowMainMenu();
    void ShowGamePlay();
    void ShowShop();
    void ShowGameOver();
    void ShowSecondChanceWindow();
    void ShowWinWindow();
    void HideAllUI();
    void ShowCoinPopup();
    void ShowAnimalPopup(int animalId);

    void UpdateGamePlayTimer();
    void UpdateGamePlayCatchAnimalsCount();
    void UpdateGamePlayMustCatchAnimalsCount();
    void UpdateGamePlayInfo();
    void UpdateMainMenuWindowInfo();
    void UpdateWinWindowInfo();
    // Pulses the timer text (grows to 1.5 and back); pulses may overlap.
    void ScaleTimer();

    // The timer text for a value: the prefix for below 10 or for 10 and more, then the value.
    std::string TimerText(int value) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class On { Off, On, Keep };
    void SetWindows(On mainMenu, On play, On secondChance, On win, On gameOver, On shop);
    void ShowCoinBalance(int coins);
    engine::Routine PulseTimer();
    engine::Subscription _coinsSub;
};

// The coin balance shown briefly after a coin is won. Its animator's integer
// "panelState" shows (1) and hides (2) the panel.
class CoinPopup : public engine::Component {
public:
    engine::Ref<engine::Text> _coinsText;
    engine::Ref<engine::Animator> _conisWindowAnimator;

    void Show();
    void Hide();
    // Shows the balance for one second; a second call restarts the second.
    void ShowAuto();

private:
    engine::Routine Auto();
};

// The picture of an animal kind, shown briefly. Its animator's integer "panelState"
// shows (1) and hides (2) the panel.
class AnimalPopup : public engine::Component {
public:
    engine::Ref<engine::Image> animalImage;
    std::vector<std::shared_ptr<const engine::Sprite>> animalSprites;  // by animal id
    engine::Ref<engine::Animator> animator;  // found on its own object when created

    void Show(int animalId);
    void Hide();
    void ShowAuto(int animalId);

    void Awake() override;

private:
    engine::Routine Auto(int animalId);
};
