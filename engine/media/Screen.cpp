#include "engine/media/Screen.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace engine {

namespace {
// Width and height are packed into one word so that a reader on another thread (the
// audio or render side) never sees the width of one resize with the height of another.
std::atomic<uint64_t> g_size{(uint64_t(Screen::kDefaultWidth) << 32) | uint32_t(Screen::kDefaultHeight)};
std::atomic<float> g_dpi{Screen::kDefaultDpi};
}  // namespace

int Screen::width() { return int(g_size.load(std::memory_order_relaxed) >> 32); }
int Screen::height() { return int(g_size.load(std::memory_order_relaxed) & 0xffffffffu); }
float Screen::dpi() { return g_dpi.load(std::memory_order_relaxed); }

void Screen::SetResolution(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    g_size.store((uint64_t(uint32_t(width)) << 32) | uint32_t(height), std::memory_order_relaxed);
}

void Screen::SetDpi(float dpi) { g_dpi.store(dpi > 0.0f ? dpi : kDefaultDpi, std::memory_order_relaxed); }

void Screen::Reset() {
    SetResolution(kDefaultWidth, kDefaultHeight);
    g_dpi.store(kDefaultDpi, std::memory_order_relaxed);
}

}  // namespace engine
