#pragma once
// Facts about the running application and the services it offers: platform, bundle
// identifier, version, data folders, system language, device identifier, system
// memory, opening URLs, pause and focus, quitting.
//
// main calls Configure once with the command line's choices; everything answers
// sensible defaults before that. Call from the main thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/SystemLanguage.h"
#include "engine/core/Event.h"

namespace engine {

enum class RuntimePlatform { Desktop, Android, IPhonePlayer };

// "desktop", "android-sim", "ios-sim" (the names of the command line).
const char* RuntimePlatformName(RuntimePlatform p);
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name);

struct AppOptions {
    RuntimePlatform platform = RuntimePlatform::Desktop;
    std::string dataDir;     // empty: DefaultDataDirectory()
    std::string lang;        // empty: from the environment (LC_ALL, LC_MESSAGES, LANG)
    std::string contentDir;  // empty: the installed content folder, else the source tree's
    // Headless runs only record and log the URLs they are asked to open; a window
    // build launches them with the desktop's opener.
    bool headless = true;
};

struct [[nodiscard]] AppResult {
    bool ok = true;
    std::string error;  // names the path that failed
    explicit operator bool() const { return ok; }
};

class Application {
public:
    // Creates the data directory, opens "<data dir>/farmherd.log" as the log file and
    // opens the preferences store "<data dir>/prefs.sqlite". A directory or file that
    // cannot be created or written gives a failure naming it.
    static AppResult Configure(const AppOptions& options);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isMobilePlatform();
    static bool isHeadless();

    static const std::string& identifier();  // bundle identifier
    static const std::string& version();
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();  // "<content>/streaming"

    // --lang when given, else the locale of the environment (LC_ALL, LC_MESSAGES,
    // LANG: the first one set). "C", "POSIX" and no locale at all read as English.
    static SystemLanguage systemLanguage();
    // The two-letter ISO 639-1 code of systemLanguage(): "en", "ru", "zh"; "" when unknown.
    static std::string systemLanguageCode();

    // 32 lowercase hex digits, made once per data directory and kept in its
    // "device-id" file.
    static std::string deviceUniqueIdentifier();
    // Physical memory in megabytes (0 when it cannot be read).
    static int systemMemorySize();

    // Opens an http, https or market URL; anything else (another scheme, spaces,
    // control characters, characters a URL may not hold) is refused with a warning.
    // Every accepted URL is recorded and logged as "Open URL: <url>"; outside headless
    // runs http(s) URLs are then handed to xdg-open as one argument (never through a
    // shell) when a display exists. Answers whether the URL was accepted.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableURL(std::string_view url);
    static const std::vector<std::string>& OpenedUrls();

    // Pause and focus as the window (or a script) reports them. A change is delivered
    // to every component's OnApplicationPause / OnApplicationFocus hook; going to the
    // background (paused, or focus lost) then commits the preferences, after the hooks,
    // so that what they stored is kept.
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);
    static bool isPaused();
    static bool isFocused();
    static Event<bool>& focusChanged();

    // The system reports it is short of memory.
    static void SendLowMemory();
    static Event<>& lowMemory();

    // Ends the program after this frame.
    static void Quit();
};

}  // namespace engine
