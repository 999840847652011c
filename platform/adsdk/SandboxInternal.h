#pragma once
// What the two client libraries share inside the sandbox: one ad unit per library
// object, loaded, shown and dismissed on the main thread, whose notifications leave on
// the sandbox's delivery thread.
#include <atomic>
#include <memory>
#include <string>

#include "platform/adsdk/Sandbox.h"

namespace adsdk::detail {

// Notifications of one unit; each library maps them to its own callbacks.
// RewardRefused: a rewarded video closed before its reward (the server refuses it).
enum class Notice { Loaded, Failed, Impression, Started, Rewarded, RewardRefused, Clicked, Closed };

struct Unit {
    Unit(Network n, Format f) : network(n), format(f) {}
    virtual ~Unit() = default;
    // Runs on the delivery thread.
    virtual void Deliver(Notice notice, const std::string& text) = 0;

    const Network network;
    const Format format;
    std::string placement;  // main thread
    // Read by the library's readiness calls on any thread.
    std::atomic<bool> loaded{false};
    std::atomic<bool> destroyed{false};
};
using UnitPtr = std::shared_ptr<Unit>;

// Starts a load: after the latency the fill decides, `loaded` is set and Loaded or
// Failed (with the error text) is delivered. A unit destroyed meanwhile hears nothing.
void Load(const UnitPtr& unit);
// Shows a loaded full-screen unit (consuming its load) and plays the player's part.
void ShowFullScreen(const UnitPtr& unit);
// A banner strip at the top (y < 0: bottom) or at (x, y) in library points from the top.
enum class StripPlace { Top, Bottom, At };
void ShowBanner(const UnitPtr& unit, StripPlace place, float x = 0, float y = 0);
// Removes the unit's strip or full-screen ad; no notification.
void Remove(const UnitPtr& unit);
// The unit is gone for good: nothing more is delivered.
void Destroy(const UnitPtr& unit);
// The screen height in library points (the Audience Network's utility).
float ScreenHeightPoints();

}  // namespace adsdk::detail
