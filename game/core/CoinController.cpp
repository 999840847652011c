/*
 * Changes the stored coin balance and tells the subscribers the new value.
 */
#include "game/core/CoinController.h"

#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

// Until the first write, the balance reads as initialCoins.
int CoinController::Coins() const { return PlayerPrefs::GetInt(PPK_COINS, initialCoins); }
void CoinController::SetCoins(int value) { PlayerPrefs::SetInt(PPK_COINS, value); }

void CoinController::Add(int amount) {
    SetCoins(Coins() + amount);
    OnCountUpdated().Raise(Coins());
}

void CoinController::Remove(int amount) {
    SetCoins(Coins() - amount);
    OnCountUpdated().Raise(Coins());
}

engine::Event<int>& CoinController::OnCountUpdated() {
    // Never freed, so it can still be raised while other statics are being destroyed.
    static engine::Event<int>* event = [] {
        auto* e = new engine::Event<int>();
        (void)e->Subscribe({});
        return e;
    }();
    return *event;
}
