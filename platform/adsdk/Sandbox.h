#pragma once
// The sandbox networks behind the AdMob and Audience Network client-library calls.
//
// Per network and format a fill (a script of outcomes played in turn, or a rate drawn
// from a seeded generator), a load latency in game time, what the player does with a
// full-screen ad (watch it to the reward, close it early, click it, or leave it to the
// person at the window), and for AdMob banners a reload every N seconds while shown.
// Test ads are UI widgets (a full-screen panel with the network's name and a close
// button, a countdown on rewarded videos; a banner strip), so the window build draws
// them and mouse and touch reach their buttons.
//
// Like the real client libraries, the sandbox delivers its notifications from a thread
// of its own. Whoever receives them hands them to the main thread with ToMainThread();
// the sandbox runs what was handed over at the start of the next frame's update, after
// every notification already due has been delivered, so headless runs stay repeatable.
//
// Settings text: entries "network.format.key=value" separated by ';' or new lines,
// '#' starts a comment, '*' matches every network or format, plus "seed=N".
//   networks: admob, fb        formats: banner, inter, rewarded
//   fill=loaded|failed|...     a script, played in turn and then again
//   fill=0.75                  a fill rate in [0, 1], drawn from the seeded generator
//   error=TEXT                 the failure text (default "No fill")
//   latency=S                  game seconds from a load to its notification (default 0.5)
//   behaviour=watch|close|click|manual
//   after=S                    seconds of the ad before the player closes or clicks (default 2)
//   reward=S                   rewarded: seconds to the reward (default 5)
//   verify=on|off              rewarded: the network answers the reward (granted once
//                              earned, refused at an early close) or stays silent
//   reload=S                   AdMob banner: reload every S seconds while shown, 0 never (default 30)
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace adsdk {

enum class Network { AdMob = 0, AudienceNetwork = 1 };
enum class Format { Banner = 0, Interstitial = 1, Rewarded = 2 };
// What the player does with a full-screen ad. Manual waits for the close button.
enum class Behaviour { Watch, Close, Click, Manual };

std::string_view DisplayName(Network n);  // "AdMob", "Audience Network"
std::string_view DisplayName(Format f);   // "Banner", "Interstitial", "Rewarded video"

struct FormatSettings {
    std::vector<bool> script;  // outcomes in turn (true = loaded); empty: use fillRate
    float fillRate = 1.0f;
    std::string error = "No fill";
    float latency = 0.5f;
    Behaviour behaviour = Behaviour::Watch;
    float after = 2.0f;
    float reward = 5.0f;
    bool verify = true;
    float reload = 30.0f;
};

struct SandboxSettings {
    uint64_t seed = 1;
    std::array<std::array<FormatSettings, 3>, 2> formats;  // each entry starts with its defaults
    FormatSettings& Of(Network n, Format f) { return formats[size_t(n)][size_t(f)]; }
    const FormatSettings& Of(Network n, Format f) const { return formats[size_t(n)][size_t(f)]; }
};

// Everything fills; full-screen ads are watched to the end, or left to the player when
// a person plays at a window.
SandboxSettings DefaultSettings(bool window);

struct [[nodiscard]] SettingsResult {
    bool ok = true;
    std::string error;  // names the entry and the part that is wrong
    SandboxSettings settings;
    explicit operator bool() const { return ok; }
};
// Applies the entries of `text` over `base`.
SettingsResult ParseSettings(std::string_view text, SandboxSettings base);
// The command line's choice: the defaults, then the entries of the file (when named),
// then those of the text. A file that cannot be read is an error that names it.
SettingsResult SettingsFromOptions(const std::string& file, std::string_view text, bool window);

class Sandbox {
public:
    // The settings of this run (taken by the next load and show).
    static void Configure(const SandboxSettings& settings);
    static const SandboxSettings& Settings();

    // Hands `work` to the main thread; callable from any thread.
    static void ToMainThread(std::function<void()> work);

    // The full-screen test ad on screen, if any: its close button, its body and its
    // caption ("AdMob test ad: Interstitial").
    static bool IsShowingFullScreen();
    static void PressClose();
    static void PressAd();
    static std::string FullScreenCaption();
    // Banner strips on screen.
    static int BannersShown();

    // Loads started and shows made, per network and format (for tests).
    static int LoadCount(Network n, Format f);
    static int ShowCount(Network n, Format f);
};

}  // namespace adsdk
