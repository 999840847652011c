#pragma once
// Runs engine frames until a condition holds, giving the download thread wall time.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Engine.h"

namespace farmherd::testing {

// Answers whether pred() became true within `seconds` of wall time.
inline bool RunUntilWall(const std::function<bool()>& pred, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::Engine::Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

}  // namespace farmherd::testing
