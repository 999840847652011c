#pragma once
// The size of the screen the game draws on, in pixels. The window build sets it from
// the window (and again on every resize); headless runs and tests keep the default
// portrait phone size or set their own. Safe to read from any thread.
namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    static constexpr float kDefaultDpi = 160.0f;

    static int width();
    static int height();
    // Dots per inch of the display.
    static float dpi();

    // Sizes below one pixel are raised to one.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    // Back to 540 × 960 at 160 dpi.
    static void Reset();
};

}  // namespace engine
