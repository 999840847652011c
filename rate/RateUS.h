#pragma once
// The five-star rate prompt. A rating of at least StarsToRate stars opens the game's
// store page and marks the game as rated for good ("Rated"); a lower one thanks the
// player and closes. The prompt shows every CountToShow calls of NextCountToRate (on
// Android only) or at once with ShowRatePopup, at most once per run with ShowOnce, and
// never once the player has rated. While it is up the game's time eases to a stop.
#include <string>

namespace RateUsSystem {

class RateUIController;

class RateUS {
public:
    // Counts one occasion and shows the prompt when due. Does nothing off Android.
    static void NextCountToRate();
    // Shows the prompt now unless the player has rated or it has shown in this run.
    static void ShowRatePopup();

    static bool Rated();
    // true stores the mark; false changes nothing (ResetRated removes it).
    static void SetRated(bool rated);
    static void ResetRated();
    // The player has rated, or the prompt has been closed in this run.
    static bool Showed();

    // Makes the screen from "RateUSPopup" when there is no live one.
    static void CreateUI();
    static void RateBtnClick(int starsCount);
    // "market://details?id=<bundle id>" on Android, AppStoreURL elsewhere.
    static std::string GetMarketURL();

    // The live screen, or none.
    static RateUIController* _rateUiController();

    // Settings.
    static inline int StarsToRate = 5;
    static inline int CountToShow = 2;
    static inline bool ResetCounter = false;
    static inline bool ShowOnce = true;
    static inline bool PauseGame = true;
    // The game's App Store page, opened on platforms other than Android.
    static inline std::string AppStoreURL;
};

}  // namespace RateUsSystem
