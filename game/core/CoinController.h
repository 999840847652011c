#pragma once
// The player's coin balance, kept in the preferences store for the whole run.
#include "app/Singletons.h"
#include "engine/core/Event.h"

class CoinController : public CrossSceneSingelton<CoinController> {
public:
    static constexpr const char* PPK_COINS = "COINS_COUNT";

    // The balance of a new installation (scene editor).
    int initialCoins = 0;

    // Read from the preferences store on every read; a write stores at once.
    int Coins() const;
    void SetCoins(int value);
    // Changes the balance, then raises OnCountUpdated with the new balance. Remove has no
    // lower bound: its caller spends only what the balance covers.
    void Add(int amount);
    void Remove(int amount);

    // Raised with the new balance; starts with one empty subscriber, so raising never fails.
    static engine::Event<int>& OnCountUpdated();
};
