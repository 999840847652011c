/*
 * Switches the windows of the game scene and writes numbers into their texts. The window methods
 * pass a state for all six windows to SetWindows, then set the coin popup and refresh the texts
 * where the window needs it. Values are read from the game, level and coin controllers at the time
 * of the call, while the coin balance also follows an event between Awake and OnDestroy. The two
 * popups open and close through an animator integer, and their ShowAuto methods close them again
 * by coroutine.
 */
#include "game/core/UIController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoinController.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"

using namespace engine;

namespace {
void SetText(const Ref<Text>& text, std::string value) {
    if (text) text->SetText(std::move(value));
}
}  // namespace

void UIController::Awake() {
    _gameController = FindObjectOfType<GameController>();
    _player = FindObjectOfType<Player>();
    // The callback holds a plain `this`, so OnDestroy must unsubscribe it; otherwise a later
    // change of the coins would call into a destroyed controller.
    _coinsSub = CoinController::OnCountUpdated().Subscribe([this](int coins) { ShowCoinBalance(coins); });
}

void UIController::OnDestroy() { CoinController::OnCountUpdated().Unsubscribe(_coinsSub); }

void UIController::Start() {
    ShowMainMenu();
    // Fills in the balance now, so that the text does not have to wait for the first change of the
    // coins.
    if (CoinController* coins = CoinController::Instance()) ShowCoinBalance(coins->Coins());
}

// The arguments share one type, so the compiler does not notice two in the wrong order: main menu,
// play, second chance, win, game over, shop. Keep leaves a window as it is, and a window that is
// not set is skipped.
void UIController::SetWindows(On mainMenu, On play, On secondChance, On win, On gameOver, On shop) {
    auto set = [](const Ref<GameObject>& window, On state) {
        if (window && state != On::Keep) window->SetActive(state == On::On);
    };
    set(_mainMenuWindow, mainMenu);
    set(_gamePlayWindow, play);
    set(_secondChanceWindow, secondChance);
    set(_winWindow, win);
    set(_gameOverWindow, gameOver);
    set(_shopWindow, shop);
}

void UIController::ShowMainMenu() {
    SetWindows(On::On, On::Off, On::Off, On::Off, On::Off, On::Off);
    if (_coinPopup) _coinPopup->Show();
    UpdateMainMenuWindowInfo();
}

void UIController::ShowGamePlay() {
    SetWindows(On::Off, On::On, On::Off, On::Off, On::Off, On::Off);
    if (_coinPopup) _coinPopup->Hide();
    UpdateGamePlayInfo();
}

void UIController::ShowShop() {
    SetWindows(On::Off, On::Off, On::Off, On::Off, On::Off, On::On);
    if (_coinPopup) _coinPopup->Hide();
}

// Leaves the coin popup in its present state, as the second chance window does; the menu and win
// windows show it, and play, shop and HideAllUI hide it.
void UIController::ShowGameOver() { SetWindows(On::Off, On::Off, On::Off, On::Off, On::On, On::Off); }

void UIController::ShowSecondChanceWindow() { SetWindows(On::Off, On::Off, On::On, On::Off, On::Off, On::Off); }

void UIController::ShowWinWindow() {
    SetWindows(On::Off, On::Off, On::Off, On::On, On::Off, On::Off);
    if (_coinPopup) _coinPopup->Show();
    UpdateWinWindowInfo();
}

void UIController::HideAllUI() {
    SetWindows(On::Off, On::Off, On::Off, On::Off, On::Off, On::Off);
    if (_coinPopup) _coinPopup->Hide();
}

void UIController::ShowCoinPopup() {
    if (_coinPopup) _coinPopup->ShowAuto();
}

void UIController::ShowAnimalPopup(int animalId) {
    if (_animalPopup) _animalPopup->ShowAuto(animalId);
}

std::string UIController::TimerText(int value) const {
    // A value of 9 takes the longer prefix and gives "0:09"; 10 takes the shorter one and gives
    // "0:10".
    return (value < 10 ? timerPrefix2 : timerPrefix) + std::to_string(value);
}

void UIController::UpdateGamePlayTimer() {
    if (_gameController) SetText(_game_TimerText, TimerText(_gameController->TimerCurrentValue()));
}

void UIController::UpdateGamePlayCatchAnimalsCount() {
    if (_gameController) SetText(_game_CatchAnimalsCount, std::to_string(_gameController->CurrentCatchAnimalCount()));
}

void UIController::UpdateGamePlayMustCatchAnimalsCount() {
    if (_gameController) SetText(_game_MustCatchAnimalsCount, std::to_string(_gameController->MustCatchAnimals()));
}

void UIController::UpdateGamePlayInfo() {
    UpdateGamePlayCatchAnimalsCount();
    UpdateGamePlayTimer();
    UpdateGamePlayMustCatchAnimalsCount();
}

void UIController::UpdateMainMenuWindowInfo() {
    if (LevelController* levels = LevelController::Instance())
        SetText(_main_CurrentLevelText, "LEVEL " + std::to_string(levels->CurrentLevel()));
}

// Reads PreviousLevel(), where the main menu reads CurrentLevel(): a previous level of 4 gives
// "LEVEL 4 PASSED!".
void UIController::UpdateWinWindowInfo() {
    if (LevelController* levels = LevelController::Instance())
        SetText(_win_LevelNumberPassedText, "LEVEL " + std::to_string(levels->PreviousLevel()) + " PASSED!");
}

void UIController::ShowCoinBalance(int coins) { SetText(_coinBalanceText, std::to_string(coins)); }

void UIController::ScaleTimer() {
    if (_game_TimerText) StartCoroutine(PulseTimer());
}

Routine UIController::PulseTimer() {
    // After this wait the scale changes by 1 per second of frame time, so growing to 1.5 and
    // shrinking back take about half a second each, whatever the frame rate.
    co_await WaitForSeconds{0.2f};
    float s = 1.0f;
    // The text is checked after every wait: the window may be rebuilt with the scene.
    while (s < 1.5f) {
        if (!_game_TimerText) co_return;
        _game_TimerText->transform().SetLocalScale({s, s, 1.0f});
        s += Time::deltaTime();
        co_await NextFrame{};
    }
    while (s > 1.0f) {
        if (!_game_TimerText) co_return;
        _game_TimerText->transform().SetLocalScale({s, s, 1.0f});
        s -= Time::deltaTime();
        co_await NextFrame{};
    }
    // The loop ends with `s` at or below 1 and the last scale written still above it, so the exact
    // size is set here.
    if (_game_TimerText) _game_TimerText->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

// --- CoinPopup

void CoinPopup::Show() {
    if (_coinsText)
        if (CoinController* coins = CoinController::Instance()) _coinsText->SetText(std::to_string(coins->Coins()));
    if (_conisWindowAnimator) _conisWindowAnimator->SetInteger("panelState", 1);
}

void CoinPopup::Hide() {
    if (_conisWindowAnimator) _conisWindowAnimator->SetInteger("panelState", 2);
}

void CoinPopup::ShowAuto() {
    // Stops a wait already under way, or its Hide would close the panel before the new second is
    // over.
    StopAllCoroutines();
    StartCoroutine(Auto());
}

Routine CoinPopup::Auto() {
    Show();
    co_await WaitForSeconds{1.0f};
    Hide();
}

// --- AnimalPopup

void AnimalPopup::Awake() { animator = GetComponent<Animator>(); }

void AnimalPopup::Show(int animalId) {
    // An id outside the list, such as -1 or the list's size, leaves the picture unchanged; the
    // panel opens all the same.
    if (animalImage && animalId >= 0 && animalId < int(animalSprites.size()))
        animalImage->SetSprite(animalSprites[size_t(animalId)]);
    if (animator) animator->SetInteger("panelState", 1);
}

void AnimalPopup::Hide() {
    if (animator) animator->SetInteger("panelState", 2);
}

void AnimalPopup::ShowAuto(int animalId) {
    // A new animal replaces the one on show and gets its full two seconds, because the earlier
    // routine can no longer hide the panel.
    StopAllCoroutines();
    StartCoroutine(Auto(animalId));
}

Routine AnimalPopup::Auto(int animalId) {
    Show(animalId);
    co_await WaitForSeconds{2.0f};
    Hide();
}
