#pragma once
// Helpers for tests of downloads: frames until a condition holds (giving the download
// thread wall time), and a whole file's bytes.
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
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

// The bytes of the file (empty when it cannot be read).
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace farmherd::testing
