#pragma once
// The renderer's sample scene: every primitive in several colours, a transparent and a
// textured one, blob shadows, particle systems, a render texture, a playing video made
// at start-up, and every UI widget (images with fills and rounded corners, raw images,
// texts, a button, a toggle, a slider, a paged scroll view, canvas groups). A drag
// outside the UI steers the capsule with the joystick; Esc quits.
#include <string>

namespace content {

inline constexpr int kDemoIndex = 10;
inline constexpr int kDemoHeavyIndex = 11;

// Registers "Demo" and "DemoHeavy" (the same scene with 2,000 more primitives and 500
// particles, for performance runs).
void RegisterDemoScene();

// Writes the demo's video (a few seconds of moving colours) into `path`; false, with
// the reason logged, when it cannot.
bool WriteDemoVideo(const std::string& path);

}  // namespace content
