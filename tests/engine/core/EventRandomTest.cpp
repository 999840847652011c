/*
 * Checks two small engine utilities without an engine fixture. The event cases count or collect
 * what subscribers receive, covering removal, subscribing during a raise and subscribing from four
 * threads at once. The random case seeds one global generator, so its draws are repeatable only in
 * the order after a given seed.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(EventTest, UnsubscribeRemovesExactlyThatOneAndUnknownIsHarmless) {
    Event<int> e;
    std::vector<int> got;
    auto a = e.Subscribe([&](int v) { got.push_back(v); });
    auto b = e.Subscribe([&](int v) { got.push_back(v * 10); });
    e.Unsubscribe(Subscription{999999});
    e.Raise(1);
    e.Unsubscribe(a);
    e.Raise(2);
    // Raise(1) reaches both subscribers and gives 1 and 10. With a gone, Raise(2) reaches only b
    // and gives 20.
    EXPECT_EQ(got, (std::vector<int>{1, 10, 20}));
    (void)b;
}

TEST(EventTest, RaiseIteratesASnapshot) {
    Event<> e;
    int calls = 0;
    e.Subscribe([&] {
        ++calls;
        e.Subscribe([&] { ++calls; });  // joins from the next raise on
    });
    e.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, ConcurrentSubscribesLoseNothing) {
    Event<> e;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) e.Subscribe([] {});
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(e.SubscriberCount(), 2000u);
}

TEST(RandomTest, BoundsAndRepeatability) {
    Random::InitState(42);
    bool sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // the upper bound is excluded
        sawLow |= v == 0;
        float f = Random::Range(-6.0f, 6.0f);
        ASSERT_GE(f, -6.0f);
        ASSERT_LE(f, 6.0f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range yields its lower bound, although the upper bound is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(7);
    int a = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}
