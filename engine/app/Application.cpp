/*
 * Keeps the settings of the current run in one AppState and answers the program's questions about
 * platform, folders, language, device and focus from it. Configure fills that state, then prepares
 * the data directory, the log and the preferences in that order, stopping at the first failure.
 * Getters fall back to defaults, the environment or the disk when nothing was configured. OpenURL
 * sends each address through IsOpenableURL before recording it and perhaps passing it to Launch.
 * Pause and focus changes go to the engine first and to the preferences store last.
 */
#include "engine/app/Application.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/app/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"

#ifndef FARMHERD_CONTENT_DIR
// Used when the build defines no path; being relative, it depends on the working directory.
#define FARMHERD_CONTENT_DIR "content"
#endif

extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

struct AppState {
    RuntimePlatform platform = RuntimePlatform::Desktop;
    bool headless = true;
    std::string dataDir;  // empty: the default
    std::string lang;
    std::string contentDir;
    std::vector<std::string> opened;
    std::string deviceIdDir, deviceId;  // the id read or made for that data directory
    bool focused = true;
    Event<bool> focusChanged;
    Event<> lowMemory;
};

// The facts of one engine run: a new run starts with the defaults until configured.
AppState& A() { return PerRun<AppState>::Get(); }

const std::string kIdentifier = "com.farmherd.game";
const std::string kVersion = "1.0.0";

// A lone "/" is kept, since stripping it would turn the root into an empty path; "/data//" becomes
// "/data".
std::string WithoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Accepts just what NewDeviceId produces, so uppercase hex is refused here although IsHex allows
// it.
bool IsValidDeviceId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewDeviceId() {
    std::random_device rd;  // the OS entropy source: never the game's seeded generator
    std::string id;
    static const char* digits = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        uint32_t v = rd();
        // Each 32-bit draw gives eight digits, lowest four bits first: 0x1234abcd is written
        // "dcba4321". Four draws make the 32 digits IsValidDeviceId demands.
        for (int j = 0; j < 8; ++j, v >>= 4) id.push_back(digits[v & 0xf]);
    }
    return id;
}

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// A URL quoted in a log line: control bytes must not reach the log.
std::string Printable(std::string_view url) {
    // At most 300 bytes are quoted. Each byte of a non-ASCII character turns into its own '?'.
    std::string out(url.substr(0, 300));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return out;
}

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Without a colon this returns the whole text, so IsOpenableURL looks for the colon before it
// relies on the scheme.
std::string SchemeOf(std::string_view url) { return Lower(url.substr(0, url.find(':'))); }

void Launch(const std::string& url) {
    // An argument vector and posix_spawnp: the URL reaches xdg-open as one argument and
    // no shell ever parses it. It cannot pass for an option either: it starts with its
    // scheme.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with no signals blocked; otherwise it would inherit the calling thread's
    // mask.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself, so the message is built from rc and not from
    // errno.
    if (rc != 0) {
        Log::Warning("Cannot launch xdg-open: " + std::string(std::strerror(rc)));
        return;
    }
    // Reap the opener whenever it ends, so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended; only then is it repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::string ContentDir() {
    const AppState& a = A();
    if (!a.contentDir.empty()) return WithoutTrailingSlash(a.contentDir);
    // An installed program finds its content beside it; a build finds the source tree's.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Going up two levels from the program file leaves the install prefix: /usr/bin/game leads
        // to /usr/share/farmherd/content.
        const fs::path installed = exe.parent_path().parent_path() / "share" / "farmherd" / "content";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return FARMHERD_CONTENT_DIR;
}

}  // namespace

const char* RuntimePlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Desktop: return "desktop";
        case RuntimePlatform::Android: return "android-sim";
        case RuntimePlatform::IPhonePlayer: return "ios-sim";
    }
    // Reached only by a value outside the enumeration, for instance one cast from an integer.
    return "desktop";
}

// Compares with the names RuntimePlatformName gives, so the two functions cannot drift apart. The
// match is exact and case-sensitive, but a new platform must also be added to this list.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name) {
    for (auto p : {RuntimePlatform::Desktop, RuntimePlatform::Android, RuntimePlatform::IPhonePlayer})
        if (name == RuntimePlatformName(p)) return p;
    return std::nullopt;
}

// The options are stored before anything can fail, so after a failure the getters already answer
// with the new values.
AppResult Application::Configure(const AppOptions& options) {
    AppState& a = A();
    a.platform = options.platform;
    a.headless = options.headless;
    a.lang = options.lang;
    a.contentDir = options.contentDir;
    a.opened.clear();

    std::error_code ec;
    fs::path dir = options.dataDir.empty() ? fs::path(DefaultDataDirectory()) : fs::path(options.dataDir);
    // If the absolute path cannot be found, the path is used as given. Making it absolute keeps
    // the data in one place even if the working directory changes later.
    if (fs::path abs = fs::absolute(dir, ec); !ec) dir = abs;
    a.dataDir = WithoutTrailingSlash(dir.lexically_normal().string());
    fs::create_directories(a.dataDir, ec);
    // An existing directory is no error for create_directories; the second test makes sure that
    // the path really is a directory.
    if (ec || !fs::is_directory(a.dataDir))
        return {false, "Cannot create the data directory " + a.dataDir + ": " +
                           (ec ? ec.message() : std::string("not a directory"))};
    const std::string log = a.dataDir + "/farmherd.log";
    if (!Log::SetLogFile(log)) return {false, "Cannot write the log file " + log + ": " + std::strerror(errno)};
    if (auto prefs = PlayerPrefs::Open(a.dataDir + "/prefs.sqlite"); !prefs) return {false, prefs.error};

    // An unknown language does not fail the start. systemLanguage still uses it and answers
    // Unknown instead of turning to the environment.
    if (!a.lang.empty() && ParseSystemLanguage(a.lang) == SystemLanguage::Unknown)
        Log::Warning("Unknown language \"" + Printable(a.lang) + "\"");
    return {};
}

RuntimePlatform Application::platform() { return A().platform; }
void Application::SetPlatform(RuntimePlatform p) { A().platform = p; }
bool Application::isMobilePlatform() { return A().platform != RuntimePlatform::Desktop; }
bool Application::isHeadless() { return A().headless; }

const std::string& Application::identifier() { return kIdentifier; }
const std::string& Application::version() { return kVersion; }

// Before Configure has set a directory, this computes the default path but does not create it.
std::string Application::persistentDataPath() {
    const AppState& a = A();
    return a.dataDir.empty() ? DefaultDataDirectory() : a.dataDir;
}

std::string Application::streamingAssetsPath() { return ContentDir() + "/streaming"; }

// The first variable that is set and not empty decides, even when its value parses to Unknown.
// With LC_ALL empty and LANG at "de_DE.UTF-8" the answer is German.
SystemLanguage Application::systemLanguage() {
    const AppState& a = A();
    if (!a.lang.empty()) return ParseSystemLanguage(a.lang);
    // POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && v[0]) return ParseSystemLanguage(v);
    return SystemLanguage::English;  // no locale at all is the C locale
}

std::string Application::systemLanguageCode() { return SystemLanguageCode(systemLanguage()); }

std::string Application::deviceUniqueIdentifier() {
    AppState& a = A();
    const std::string dir = persistentDataPath();
    // The cached id counts only for the directory it came from; after a change of data directory
    // the file there is consulted.
    if (!a.deviceId.empty() && a.deviceIdDir == dir) return a.deviceId;

    const std::string file = dir + "/device-id";
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::ifstream in(file);
        std::string id;
        in >> id;
        if (IsValidDeviceId(id)) {
            a.deviceIdDir = dir;
            a.deviceId = id;
            return id;
        }
        Log::Warning("The device id file " + file + " holds no device id; making a new one");
    }
    std::string id = NewDeviceId();
    std::string error;
    // The directory may not exist yet if Configure has not run. Its error is not examined here
    // because the write below would fail and report the reason.
    fs::create_directories(dir, ec);
    if (!WriteFileAtomically(file, id + "\n", &error))
        Log::Error("Cannot store the device id in " + file + " (" + error + "); it lasts for this run only");
    // Cached even when the write failed, so later calls in this run return the same id.
    a.deviceIdDir = dir;
    a.deviceId = id;
    return id;
}

int Application::systemMemorySize() {
    std::ifstream in("/proc/meminfo");
    std::string name;
    long long kb = 0;
    std::string unit;
    while (in >> name >> kb >> unit)
        if (name == "MemTotal:") return int(kb / 1024);
    return 0;
}

bool Application::IsOpenableURL(std::string_view url) {
    if (url.empty() || url.size() > 4096) return false;
    for (size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Space, control bytes, non-ASCII and what RFC 3986 never allows unescaped.
        if (c <= 0x20 || c >= 0x7f || std::strchr("\"<>\\^`{|}[]", c)) return false;
        // An escape needs two hex digits after the percent sign: "%2F" passes, while "%4" at the
        // end or "%zz" is refused.
        if (c == '%' && !(i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]))) return false;
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https" && scheme != "market") return false;
    if (url.substr(colon + 1, 2) != "//") return false;

    // The test for "//" has proved that two characters follow the colon, so this start cannot lie
    // beyond the end.
    const std::string_view rest = url.substr(colon + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // No user name or password before the host: "https://store.com@evil.example/" is
    // a well-known disguise.
    std::string_view host = authority;
    // A web address may carry a port of one to five digits, cut off before the host is checked. A
    // market link may not: its colon would fail IsHostChar. An '@' fails too, either among the
    // port digits or in the host.
    if (scheme != "market") {
        if (const size_t port = authority.find(':'); port != std::string_view::npos) {
            const std::string_view digits = authority.substr(port + 1);
            if (digits.empty() || digits.size() > 5) return false;
            for (char c : digits)
                if (c < '0' || c > '9') return false;
            host = authority.substr(0, port);
        }
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host)
        if (!IsHostChar(c)) return false;
    return true;
}

// True means accepted, not opened: headless runs, market links and a missing display all return
// true without a launch.
bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        Log::Warning("Refused to open URL: " + Printable(url));
        return false;
    }
    AppState& a = A();
    a.opened.push_back(url);
    Log::Message("Open URL: " + url);
    // A desktop has no store app to take market links.
    if (a.headless || SchemeOf(url) == "market") return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && x11[0]) || (wayland && wayland[0])) Launch(url);
    return true;
}

const std::vector<std::string>& Application::OpenedUrls() { return A().opened; }

void Application::SetPaused(bool paused) {
    // The engine holds the pause state, so a repeated report neither runs the hooks again nor
    // saves again.
    if (paused == Engine::IsPaused()) return;
    Engine::SendApplicationPause(paused);
    if (paused) PlayerPrefs::Save();
}

void Application::SetFocused(bool focused) {
    if (focused == isFocused()) return;
    AppState& a = A();
    // Set before anyone is told, so hooks and listeners that call isFocused see the new value.
    // Component hooks run before the event's listeners, and both before the save.
    a.focused = focused;
    Engine::SendApplicationFocus(focused);
    a.focusChanged.Raise(focused);
    if (!focused) PlayerPrefs::Save();
}

bool Application::isPaused() { return Engine::IsPaused(); }

bool Application::isFocused() { return A().focused; }

Event<bool>& Application::focusChanged() { return A().focusChanged; }

void Application::SendLowMemory() { A().lowMemory.Raise(); }
Event<>& Application::lowMemory() { return A().lowMemory; }

void Application::Quit() { Engine::RequestQuit(); }

}  // namespace engine
