// farmherd: the window build, or the same game headless on a virtual clock.
#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <cstdio>
#include <iostream>
#include <thread>

#include "ads/SplashControllers.h"
#include "app/AppPreLoadingStart.h"
#include "content/Content.h"
#include "content/world/MapLayout.h"
#include "content/world/WorldTemplates.h"
#include "src/cli/Numbers.h"
#include "crosspromo/CrossPromo.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/app/AtomicFile.h"
#include "game/core/AutoPlay.h"
#include "game/core/LevelController.h"
#include "game/world/SpawnMapHelper.h"
#include "platform/adsdk/Sandbox.h"
#include "platform/java/AndroidSim.h"

#ifdef FARMHERD_HAS_WINDOW
#include "engine/render/Window.h"
#endif
#ifdef FARMHERD_HAS_DEMO
#include "content/demo/DemoScene.h"
#endif

using namespace engine;

namespace {

// The -1 defaults mean "not given". The option checks in main refuse negative numbers, so a user's
// value cannot be mistaken for one.
struct Options {
    bool headless = false;
    int frames = -1;
    double seconds = -1;
    bool realtime = false;
    int64_t seed = -1;
    std::string dataDir;
    std::string platform = "desktop";
    std::string lang;
    std::string scene;
    std::string screenshot;
    bool stats = false;
    // --platform android-sim: the simulated plug-in's answers and its call record.
    std::string simConfig;
    std::vector<std::string> simSets;
    std::string simRecord;
    std::string promoServer;
    int location = -1;  // the world's start location and level (none: as stored)
    int level = -1;
    std::string ads, adsFile;
    std::string adController = "DefauldGlobalAdController";
};

// --autoplay: a bot plays rounds headless and may write a report of them.
struct AutoplayOptions {
    bool enabled = false;
    int rounds = 1;
    std::string report;
};

// Why the report file cannot be written, or empty when it can.
std::string ReportPathProblem(const std::string& path) {
    namespace fs = std::filesystem;
    // The error_code overloads report a failed query as false instead of throwing.
    std::error_code ec;
    fs::path p(path);
    // A bare name such as report.json has no parent path, so the current folder is examined.
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (fs::is_directory(p, ec)) return "it is a folder";
    if (!fs::is_directory(dir, ec)) return "its folder " + dir.string() + " does not exist";
    // The folder must be writable even when the report file already exists.
    if (access(dir.c_str(), W_OK) != 0) return "its folder " + dir.string() + " is not writable";
    if (fs::exists(p, ec) && access(p.c_str(), W_OK) != 0) return "it is not writable";
    return {};
}

// Names a stuck round and writes the report; answers the exit code.
int FinishAutoplay(const AutoPlay& bot, const AutoplayOptions& a) {
    // A stalled round does not stop the report from being written; either problem alone turns the
    // exit code to 1.
    int code = 0;
    if (!bot.stalled().empty()) {
        std::cerr << "farmherd: autoplay stopped: the " << bot.stalled() << "\n";
        code = 1;
    }
    std::string error;
    if (!a.report.empty() && !WriteFileAtomically(a.report, bot.ReportJson(), &error)) {
        std::cerr << "farmherd: cannot write the report " << a.report << ": " << error << "\n";
        code = 1;
    }
    return code;
}

int RunAutoplay(const AutoplayOptions& a) {
    SceneManager::LoadScene(content::kAppPreLoadingIndex);
    AutoPlay bot(a.rounds);
    // Three things end the loop: all rounds played, a stalled round, or a quit request from the
    // game. The bot acts before each frame, so that the frame works on its input.
    while (!bot.Done() && bot.stalled().empty() && !Engine::QuitRequested()) {
        bot.BeforeFrame();
        Engine::Frame();
    }
    Engine::SendApplicationQuit();
    Engine::Shutdown();
    // The bot is a local that outlives the engine, so its results can still be read after
    // Shutdown.
    return FinishAutoplay(bot, a);
}

// Headless runs last this long when neither --frames nor --seconds is given.
constexpr double kDefaultHeadlessSeconds = 60.0;

// A scene given by name has already been checked against the registered scenes in main.
void LoadFirstScene(const Options& o) {
    if (o.scene.empty())
        SceneManager::LoadScene(content::kAppPreLoadingIndex);
    else
        SceneManager::LoadScene(o.scene);
}

int RunHeadless(const Options& o) {
    // Used only to pace --realtime; the step of game time comes from the virtual clock set up in
    // main.
    const double frame = 1.0 / 60.0;
    LoadFirstScene(o);
    if (o.frames >= 0) {
        for (int i = 0; i < o.frames && !Engine::QuitRequested(); ++i) {
            auto start = std::chrono::steady_clock::now();
            Engine::Frame();
            // The start is taken anew for each frame, so a frame that overran is not made up for
            // by shorter waits later.
            if (o.realtime) std::this_thread::sleep_until(start + std::chrono::duration<double>(frame));
        }
    } else {
        double seconds = o.seconds >= 0 ? o.seconds : kDefaultHeadlessSeconds;
        // Measured from the clock's present reading, so the run lasts the full length whatever the
        // clock showed before. At 1/60 s a frame, 2 seconds take about 120 frames.
        const double end = Engine::clock().Now() + seconds;
        while (!Time::Reached(Engine::clock().Now(), end) && !Engine::QuitRequested()) {
            auto start = std::chrono::steady_clock::now();
            Engine::Frame();
            if (o.realtime) std::this_thread::sleep_until(start + std::chrono::duration<double>(frame));
        }
    }
    Engine::SendApplicationQuit();
    Engine::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"farmherd: a casual 3D herding game"};
    cli.add_flag("--headless", o.headless, "Run without a window on a virtual clock (frames of 1/60 s)");
    // Checked before conversion, so that the text itself is judged (not what CLI11 makes of it).
    auto* frames = cli.add_option("--frames", o.frames, "Headless: run this many frames")
                       ->transform(cli::Number({1, 1e9, true}));
    auto* seconds = cli.add_option("--seconds", o.seconds, "Run this many seconds of game time")
                        ->transform(cli::Number({1e-3, 1e7, false}));
    // Both set the length of a run, and RunHeadless would ignore the seconds once frames are
    // given.
    frames->excludes(seconds);
    cli.add_flag("--realtime", o.realtime, "Headless: run at wall-clock speed");
    // The check works in double, which holds whole numbers exactly up to 2^53, about 9.007e15; the
    // limit of 9e15 stays below that.
    cli.add_option("--seed", o.seed, "Seed of the random generator")->transform(cli::Number({0, 9e15, true}));
    cli.add_option("--data-dir", o.dataDir, "Folder for the preferences, the log and downloads");
    cli.add_option("--platform", o.platform, "desktop, android-sim or ios-sim")
        ->check(CLI::IsMember({"desktop", "android-sim", "ios-sim"}));
    cli.add_option("--lang", o.lang, "System language code (en, ru, de, ...)");
    cli.add_option("--scene", o.scene, "Start in this scene instead of the first one (Demo, DemoHeavy)");
    cli.add_option("--screenshot", o.screenshot, "Window: the bot plays --seconds of game time, then write a PNG and exit");
    cli.add_flag("--stats", o.stats, "Window: print frame-time statistics at exit");
    cli.add_option("--android-sim-config", o.simConfig, "android-sim: JSON file of the simulated plug-in's answers");
    cli.add_option("--android-sim-set", o.simSets, "android-sim: one answer as key=value (repeatable)");
    cli.add_option("--android-sim-record", o.simRecord, "android-sim: write every Java call to this file");
    // rfind with position 0 matches only at the start of the text. An empty answer accepts the
    // value, any other text is the error.
    cli.add_option("--promo-server", o.promoServer, "Promo server base address (http://host:port): start cross-promotion")
        ->check([](const std::string& url) {
            return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ? "" : "must start with http:// or https://";
        });
    cli.add_option("--ads", o.ads, "Sandbox ad networks, e.g. \"admob.inter.fill=failed;fb.*.latency=2;*.rewarded.behaviour=close\"");
    cli.add_option("--ads-file", o.adsFile, "Sandbox ad networks: a file of such settings, one a line (--ads applies after it)");
    // Only names known to GlobalAdsService pass, so the factory installed further down is not
    // handed an unknown one from the command line.
    cli.add_option("--ad-controller", o.adController, "The global ad controller start-up installs (default DefauldGlobalAdController)")
        ->check(CLI::IsMember(GlobalAdsService::GlobalAdControllerNames()));
    AutoplayOptions ap;
    auto* autoplay = cli.add_flag("--autoplay", ap.enabled, "A bot plays --rounds rounds from the start");
    cli.add_option("--rounds", ap.rounds, "Autoplay: how many rounds to play (default 1)")
        ->transform(cli::Number({1, 1e9, true}))
        ->needs(autoplay);
    cli.add_option("--report", ap.report, "Autoplay: write a JSON array of the rounds to this file")->needs(autoplay);
    // An autoplay run starts from the first scene and ends by its count of rounds, so another
    // length or start scene would contradict it.
    autoplay->excludes(frames)->excludes(seconds)->excludes("--scene");
    // Locations count from 0, so the highest one allowed is the count less one.
    cli.add_option("--location", o.location, "Start on this location: 0 rancho, 1 beach, 2 snow, 3 western, 4 jungle, 5 night")
        ->transform(cli::Number({0, content::kLocationCount - 1, true}));
    cli.add_option("--level", o.level, "Start on this level (1 or more)")->transform(cli::Number({1, 1e6, true}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is itself a kind of ParseError, so its handler has to stand first; otherwise
        // asking for help would end as an error with code 2.
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        // Code 2 stands for refused options, here and in the checks below; an unwritable report, a
        // failed set-up or a stalled bot gives 1.
        std::cerr << "farmherd: " << e.what() << "\n\n" << cli.help();
        return 2;
    }

    // The report is written only after the last round, so a bad path is refused now rather than
    // after a long run.
    if (!ap.report.empty())
        if (std::string problem = ReportPathProblem(ap.report); !problem.empty()) {
            std::cerr << "farmherd: cannot write the report " << ap.report << ": " << problem << "\n";
            return 1;
        }

    // Scenes must be registered before the --scene check, which looks the name up among them.
    content::RegisterContent();
#ifdef FARMHERD_HAS_DEMO
    content::RegisterDemoScene();
#endif
    if (!o.scene.empty() && !SceneManager::HasScene(o.scene)) {
        std::cerr << "farmherd: unknown scene '" << o.scene << "'\n\n" << cli.help();
        return 2;
    }

    if (o.platform == "android-sim") {
        // InstallFromOptions answers an error text; empty means that the simulated plug-in is in
        // place.
        if (std::string error = java::sim::InstallFromOptions(o.simConfig, o.simSets, o.simRecord); !error.empty()) {
            std::cerr << "farmherd: " << error << "\n";
            return 2;
        }
    } else if (!o.simConfig.empty() || !o.simSets.empty() || !o.simRecord.empty()) {
        // Without this check the options would be dropped silently, and the user would believe the
        // simulation was running.
        std::cerr << "farmherd: the --android-sim-* options need --platform android-sim\n";
        return 2;
    }

    // From here on this flag decides, not o.headless, since a window that cannot be had falls back
    // to a headless run. Such a run lasts the default 60 s of game time unless a length or
    // --autoplay is given.
    bool window = !o.headless;
#ifdef FARMHERD_HAS_WINDOW
    if (window && !render::DisplayAvailable()) {
        std::cerr << "farmherd: no display found; running the headless game instead\n";
        window = false;
    }
#else
    if (window) {
        std::cerr << "farmherd: this build has no window; running the headless game instead\n";
        window = false;
    }
#endif

    // The sandbox ad networks' fill and player behaviour; checked before anything starts.
    auto ads = adsdk::SettingsFromOptions(o.adsFile, o.ads, window);
    if (!ads) {
        std::cerr << "farmherd: " << ads.error << "\n";
        return 2;
    }

    // A window run without --seed differs from launch to launch, while a headless one starts from
    // seed 0 and so can be repeated.
    Random::InitState(o.seed >= 0 ? uint64_t(o.seed)
                                  : (window ? uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) : 0));

    EngineConfig cfg;
    // A screenshot shows the same moment every time: frames of 1/60 s of game time,
    // however long the software renderer takes to draw them.
    if (window && o.screenshot.empty())
        cfg.clock = std::make_unique<RealClock>();
    else
        cfg.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
    // The configuration, with the clock it owns, is moved away here. Later failures must call
    // Engine::Shutdown before returning; the earlier ones could return directly.
    Engine::Init(std::move(cfg));
    // The name is captured by value, so the factory does not depend on the lifetime of the
    // options.
    AppPreLoadingStart::SetAdControllerFactory([name = o.adController] { return GlobalAdsService::MakeGlobalAdController(name); });
    adsdk::Sandbox::Configure(ads.settings);
    Log::SetConsole(window ? stderr : stdout);

    AppOptions app;
    // The dereference relies on the IsMember check of --platform; a name added there must be known
    // to ParseRuntimePlatform too.
    app.platform = *ParseRuntimePlatform(o.platform);
    app.dataDir = o.dataDir;
    app.lang = o.lang;
    app.headless = !window;
    if (AppResult r = Application::Configure(app); !r) {
        std::cerr << "farmherd: " << r.error << "\n";
        Engine::Shutdown();
        return 1;
    }
    // The level table and the maps: a round cannot start without them.
    std::string error;
    auto table = BalanceData::Load(error);
    // The content check needs a loaded table. Both steps report through the same text, and only
    // that text is tested below.
    if (table) error = content::CheckWorldContent(*table);
    if (!error.empty()) {
        std::cerr << "farmherd: " << error << "\n";
        Engine::Shutdown();
        return 1;
    }
    // With a promo server, cross-promotion starts at launch and preloads both formats, as
    // the plug-in and splash ad controllers do on a phone (the default one does not).
    if (!o.promoServer.empty()) {
        // The address has to be in place before Init, and the requests follow it.
        CrossPromoSystem::CrossPromo::SetServerBaseUrl(o.promoServer);
        CrossPromoSystem::CrossPromo::Init();
        CrossPromoSystem::CrossPromo::RequestInterstitial();
        CrossPromoSystem::CrossPromo::RequestVideoInCut();
    }
    // Stored after the data folder is configured and before a scene loads, so that the first scene
    // finds them. Location 0 is valid, hence >= 0, while levels start at 1.
    if (o.location >= 0) PlayerPrefs::SetInt(SpawnMapHelper::kSelectedLocation, o.location);
    if (o.level > 0) PlayerPrefs::SetInt(LevelController::PPK_LEVEL, o.level);

#ifdef FARMHERD_HAS_WINDOW
    if (window) {
        render::WindowOptions w;
        w.screenshotPath = o.screenshot;
        w.seconds = o.seconds;
        w.stats = o.stats;
        // A screenshot shows a round in play: the bot plays it.
        std::shared_ptr<AutoPlay> bot;
        // For a screenshot alone the bot gets 1 << 20 = 1,048,576 rounds, so the round count is
        // not what normally ends the run. With neither option there is no bot and the player has
        // the controls.
        if (ap.enabled || !o.screenshot.empty()) bot = std::make_shared<AutoPlay>(ap.enabled ? ap.rounds : 1 << 20);
        // The callback captures by reference; the options and the bot are locals of main and
        // outlive the call.
        int code = render::RunWindowed(w, [&] {
            LoadFirstScene(o);
            if (bot) AutoPlayDriver::Start(bot);
        });
        Engine::Shutdown();
        // The bot exists whenever autoplay is enabled, so the dereference holds. A window failure
        // keeps its own code, and no report is written then.
        if (ap.enabled && code == 0) return FinishAutoplay(*bot, ap);
        return code;
    }
#endif
    // Reached without a window; both functions shut the engine down themselves, and neither reads
    // the screenshot or statistics options.
    if (ap.enabled) return RunAutoplay(ap);
    return RunHeadless(o);
}
