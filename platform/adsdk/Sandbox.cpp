/*
 * Plays the part of the ad networks: it reads settings, answers loads, draws test ads and presses
 * their buttons. A load waits in a routine on the main thread, then Deliver passes the result to a
 * separate delivery thread, which updates the unit's flags and raises its callbacks. Work that
 * callbacks hand to ToMainThread waits in a mailbox until the runner's next Update. The run's
 * Runtime holds the settings, counters, random generators and the ads on screen; the widgets and
 * the Runtime are touched from the main thread, and only the mailbox and the delivery queue are
 * guarded by locks.
 */
#include "platform/adsdk/Sandbox.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Routine.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/adsdk/SandboxInternal.h"

using namespace engine;

namespace adsdk {

std::string_view DisplayName(Network n) { return n == Network::AdMob ? "AdMob" : "Audience Network"; }

std::string_view DisplayName(Format f) {
    switch (f) {
        case Format::Banner: return "Banner";
        case Format::Interstitial: return "Interstitial";
        case Format::Rewarded: return "Rewarded video";
    }
    // Reached only by a value that is none of the listed formats.
    return "";
}

SandboxSettings DefaultSettings(bool window) {
    SandboxSettings s;
    // With a window someone can press the buttons, so the scripted player stays out; without one
    // the default behaviour of the settings remains.
    if (window)
        for (auto& network : s.formats)
            for (auto& format : network) format.behaviour = Behaviour::Manual;
    return s;
}

// ---- settings text ------------------------------------------------------------------------

namespace {

// Line feeds are not in the set because ParseSettings already splits at them; the carriage return
// is, for files with Windows line ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool ParseSeconds(std::string_view v, float& out) {
    float f = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The whole text must be a finite number of at least 0: "1.5" passes, while "1.5s", "-1" and
    // "inf" fail. On failure out keeps its old value.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(f) || f < 0) return false;
    out = f;
    return true;
}

// Applies key=value to one format's settings; answers the error text or empty.
std::string ApplyKey(FormatSettings& fs, std::string_view key, std::string_view value) {
    if (key == "fill") {
        float rate = 0;
        // A number is tried first and read as a rate. Anything else, including a negative number,
        // goes on to the step list and is reported there as an unknown fill.
        if (ParseSeconds(value, rate)) {
            if (rate > 1) return "fill rate '" + std::string(value) + "' is above 1";
            // NextFill prefers a script to the rate, so an older script must go or the new rate
            // would have no effect.
            fs.script.clear();
            fs.fillRate = rate;
            return {};
        }
        std::vector<bool> script;
        // For "loaded|failed" the bar is at 6, the next start is 7, the end counts as a bar at 13,
        // and start 14 ends the loop. Because of the <= an empty value or a trailing bar yields an
        // empty step, which is reported as an error.
        for (size_t start = 0; start <= value.size();) {
            size_t bar = value.find('|', start);
            if (bar == std::string_view::npos) bar = value.size();
            std::string_view step = Trim(value.substr(start, bar - start));
            if (step == "loaded")
                script.push_back(true);
            else if (step == "failed")
                script.push_back(false);
            else
                return "unknown fill '" + std::string(step) + "' (loaded, failed or a rate in [0, 1])";
            start = bar + 1;
        }
        // Stored only after every step was understood, so a mistake in the list leaves the old
        // script in place.
        fs.script = std::move(script);
        return {};
    }
    if (key == "error") {
        fs.error = std::string(value);
        return {};
    }
    if (key == "verify") {
        if (value == "on") fs.verify = true;
        else if (value == "off") fs.verify = false;
        else return "unknown verify '" + std::string(value) + "' (on or off)";
        return {};
    }
    if (key == "behaviour" || key == "behavior") {
        if (value == "watch") fs.behaviour = Behaviour::Watch;
        else if (value == "close") fs.behaviour = Behaviour::Close;
        else if (value == "click") fs.behaviour = Behaviour::Click;
        else if (value == "manual") fs.behaviour = Behaviour::Manual;
        else return "unknown behaviour '" + std::string(value) + "' (watch, close, click or manual)";
        return {};
    }
    // The four settings in seconds share one parser, so the key only selects the field to write;
    // no field means an unknown key.
    float* seconds = key == "latency" ? &fs.latency
                     : key == "after" ? &fs.after
                     : key == "reward" ? &fs.reward
                     : key == "reload" ? &fs.reload
                                       : nullptr;
    if (!seconds) return "unknown setting '" + std::string(key) + "'";
    if (!ParseSeconds(value, *seconds)) return "'" + std::string(value) + "' is not a number of seconds";
    return {};
}

}  // namespace

// Entries are applied in order on top of base, so a later one wins. The first mistake ends the
// parsing; the result then has ok false, but its settings already contain the entries before it.
SettingsResult ParseSettings(std::string_view text, SandboxSettings base) {
    SettingsResult r{true, {}, std::move(base)};
    auto fail = [&](std::string_view entry, const std::string& why) {
        r.ok = false;
        r.error = "ads setting '" + std::string(entry) + "': " + why;
        return r;
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(";\n", start);
        // The last entry needs no separator: the end of the text closes it, and start then passes
        // the size and ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        // A comment reaches to the end of its entry, which a semicolon ends as well: in "# a;
        // seed=4" the seed is still set.
        if (size_t hash = entry.find('#'); hash != std::string_view::npos) entry = entry.substr(0, hash);
        entry = Trim(entry);
        if (entry.empty()) continue;
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos) return fail(entry, "expected name=value");
        std::string_view name = Trim(entry.substr(0, eq));
        std::string_view value = Trim(entry.substr(eq + 1));
        // The seed belongs to no network, so it is handled before the name is split at its dots.
        if (name == "seed") {
            uint64_t seed = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc() || p != value.data() + value.size()) return fail(entry, "seed is not a whole number");
            r.settings.seed = seed;
            continue;
        }
        const size_t dot1 = name.find('.');
        // Without a first dot the search must be skipped: npos + 1 wraps to 0 and would start
        // again at the beginning.
        const size_t dot2 = dot1 == std::string_view::npos ? dot1 : name.find('.', dot1 + 1);
        if (dot2 == std::string_view::npos) return fail(entry, "expected network.format.setting=value");
        std::string_view network = name.substr(0, dot1), format = name.substr(dot1 + 1, dot2 - dot1 - 1);
        // For "admob.inter.latency" the dots are at 5 and 11, which gives "admob", "inter" and
        // "latency". Further dots stay in the key and make it unknown.
        std::string_view key = name.substr(dot2 + 1);
        // A star selects every value of its part: "*.rewarded.reward=10" changes two entries and
        // "*.*.latency=0" all six.
        std::vector<Network> networks;
        if (network == "admob" || network == "*") networks.push_back(Network::AdMob);
        if (network == "fb" || network == "*") networks.push_back(Network::AudienceNetwork);
        if (networks.empty()) return fail(entry, "unknown network '" + std::string(network) + "' (admob, fb or *)");
        std::vector<Format> formats;
        if (format == "banner" || format == "*") formats.push_back(Format::Banner);
        if (format == "inter" || format == "*") formats.push_back(Format::Interstitial);
        if (format == "rewarded" || format == "*") formats.push_back(Format::Rewarded);
        if (formats.empty())
            return fail(entry, "unknown format '" + std::string(format) + "' (banner, inter, rewarded or *)");
        for (Network n : networks)
            for (Format f : formats)
                if (std::string why = ApplyKey(r.settings.Of(n, f), key, value); !why.empty()) return fail(entry, why);
    }
    return r;
}

// Three layers, each overriding the one before: the defaults, then the file, then the text.
SettingsResult SettingsFromOptions(const std::string& file, std::string_view text, bool window) {
    SettingsResult r{true, {}, DefaultSettings(window)};
    if (!file.empty()) {
        std::error_code ec;
        std::ifstream in;
        // The error_code overload keeps a bad path from throwing. The test also turns away
        // directories, which some platforms let a stream open.
        if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
        std::ostringstream content;
        if (in) content << in.rdbuf();
        // An empty file sets the fail bit of content and not of in, so it counts as read and
        // changes nothing.
        if (!in.is_open() || !in || in.bad()) return {false, "cannot read the ads settings file '" + file + "'", {}};
        r = ParseSettings(content.str(), r.settings);
        if (!r) {
            // The file name is put in front so that the message tells a mistake in the file from
            // one in the option text.
            r.error = file + ": " + r.error;
            return r;
        }
    }
    return ParseSettings(text, r.settings);
}

// ---- the run's sandbox ----------------------------------------------------------------------

namespace {

// Work handed to the main thread. It crosses threads, so it is not part of a run's
// state: the run's sandbox empties it when it ends.
struct Mailbox {
    std::mutex m;
    std::vector<std::function<void()>> items;
};
Mailbox& Mail() {
    // A function-local static is constructed once even if two threads come here first at the same
    // time.
    static Mailbox box;
    return box;
}

// The thread the notifications leave from, as the client libraries' own threads do.
class DeliveryThread {
public:
    DeliveryThread() : _thread([this] { Run(); }) {}
    // Work still queued is delivered before the thread ends, because Run looks at its queue before
    // it obeys _stop. The join keeps the fields alive until then.
    ~DeliveryThread() {
        {
            std::lock_guard lock(_m);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(_m);
            _queue.push_back(std::move(work));
        }
        _wake.notify_all();
    }
    // Returns once everything posted so far has been delivered.
    void WaitIdle() {
        std::unique_lock lock(_m);
        // An empty queue is not enough, since the item being run has already left it. Must not be
        // called from a notification: _busy would stay true and the wait would never end.
        _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
    }

private:
    void Run() {
        std::unique_lock lock(_m);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_queue.empty()) return;  // stopping
            auto work = std::move(_queue.front());
            _queue.pop_front();
            // Set under the same lock that took the item out, so WaitIdle cannot see an empty
            // queue and an idle thread in between.
            _busy = true;
            // The work runs without the lock, so a callback can post further notices and the main
            // thread can post meanwhile.
            lock.unlock();
            Guarded("ad network notification", work);
            lock.lock();
            _busy = false;
            if (_queue.empty()) _idle.notify_all();
        }
    }

    std::mutex _m;
    std::condition_variable _wake, _idle;
    std::deque<std::function<void()>> _queue;
    bool _busy = false;
    bool _stop = false;
    std::thread _thread;  // last: starts after the fields it uses
};

class SandboxRunner;

// The one full-screen ad on display. An empty unit means that none is open, and routines and
// buttons compare their own unit with it to learn whether their ad is still the current one.
struct FullScreen {
    detail::UnitPtr unit;
    Ref<GameObject> root;
    Ref<Button> close;
    Ref<Button> body;
    Ref<Text> countdown;
    bool rewardEarned = false;
};

struct Strip {
    detail::UnitPtr unit;
    Ref<GameObject> root;
};

struct Runtime {
    Runtime();
    ~Runtime();

    SandboxSettings settings = DefaultSettings(false);
    // Every pair of network and format has its own generator, so extra loads of one ad do not
    // change the results of another.
    std::array<std::array<std::mt19937_64, 3>, 2> draws{};
    std::array<std::array<size_t, 3>, 2> scriptStep{};
    std::array<std::array<int, 3>, 2> loads{}, shows{};
    DeliveryThread delivery;
    Ref<SandboxRunner> runner;
    Ref<Canvas> canvas;
    FullScreen fullScreen;
    std::vector<Strip> strips;

    void Reseed() {
        for (size_t n = 0; n < 2; ++n)
            for (size_t f = 0; f < 3; ++f) {
                // Gives each pair a seed of its own: seed 1 leads to 6 through 11 and seed 2 to 12
                // through 17, with no overlap.
                draws[n][f].seed(settings.seed * 6 + n * 3 + f);
                scriptStep[n][f] = 0;
            }
    }
    bool NextFill(Network n, Format f) {
        const FormatSettings& fs = settings.Of(n, f);
        // The script repeats: with loaded and failed, the loads give loaded, failed, loaded and so
        // on. The step counts on past the end and is reduced by the remainder.
        if (!fs.script.empty()) return fs.script[scriptStep[size_t(n)][size_t(f)]++ % fs.script.size()];
        // A full rate takes no random number, so the generator stays where it is.
        if (fs.fillRate >= 1) return true;
        // The draw is at least 0 and below 1, so a rate of 0 never fills and 0.25 fills about one
        // load in four.
        return std::uniform_real_distribution<double>(0.0, 1.0)(draws[size_t(n)][size_t(f)]) < fs.fillRate;
    }
    SandboxRunner& Runner();
};

Runtime& R() { return PerRun<Runtime>::Get(); }

void Deliver(const detail::UnitPtr& unit, detail::Notice notice, std::string text = {}) {
    // The notice holds the unit by shared pointer, so the unit survives until delivery even if its
    // ad object is gone.
    R().delivery.Post([unit, notice, text = std::move(text)] {
        // Tested at delivery and not when posting, because the ad may be destroyed while the
        // notice waits.
        if (unit->destroyed.load()) return;
        // Ready from the moment the library says so, as the real libraries are.
        if (notice == detail::Notice::Loaded) unit->loaded.store(true);
        // Both flags are updated before the callbacks run, so a handler that asks whether the ad
        // is ready gets the new answer.
        if (notice == detail::Notice::Failed) unit->loaded.store(false);
        unit->Deliver(notice, text);
    });
}

// ---- widgets --------------------------------------------------------------------------------

constexpr float kUnitsPerPoint = 3.0f;  // canvas units of the 1080-wide reference per library point
const Color kPanel{0.11f, 0.13f, 0.18f, 1.0f};
const Color kAccent{0.98f, 0.76f, 0.18f, 1.0f};

GameObject* Child(const std::string& name, GameObject& parent) { return GameObject::Create(name, &parent.transform()); }

RectTransform& Place(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin = {0, 0},
                     Vector2 offsetMax = {0, 0}) {
    // The offsets are measured from the anchors, so the anchors are set first.
    RectTransform& rt = RectTransform::Of(go);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetOffsetMin(offsetMin);
    rt.SetOffsetMax(offsetMax);
    return rt;
}

Text* Label(GameObject& parent, const std::string& name, const std::string& text, int size, Vector2 aMin,
            Vector2 aMax, Color color = Color::white()) {
    auto* go = Child(name, parent);
    Place(*go, aMin, aMax);
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor(color);
    // Labels let presses through to the button they lie on; otherwise the caption would block a
    // tap on the ad.
    t->SetRaycastTarget(false);
    return t;
}

std::string Caption(const detail::Unit& u) {
    return std::string(DisplayName(u.network)) + " test ad: " + std::string(DisplayName(u.format));
}

// Gives the sandbox a place in the engine's frame: it hosts the routines and empties the mailbox.
class SandboxRunner : public Component {
public:
    // Runs what the notifications handed over, once every notification already due has
    // left the delivery thread.
    void Update() override {
        // Waiting first makes the timing repeatable: main-thread work from notices already posted
        // runs in this frame, not in a later one by chance.
        R().delivery.WaitIdle();
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(Mail().m);
            // The list is taken out under the lock and run without it, so work can call
            // ToMainThread again; what it adds waits for the next Update.
            work.swap(Mail().items);
        }
        for (auto& w : work) Guarded("ad notification on the main thread", w);
    }

    // The parameters are values because the routine goes on after Load has returned; references to
    // the caller's data could be stale by then.
    Routine LoadAfter(detail::UnitPtr unit, float latency, bool fill, std::string error) {
        co_await WaitForSeconds{latency};
        if (unit->destroyed.load()) co_return;
        Deliver(unit, fill ? detail::Notice::Loaded : detail::Notice::Failed, fill ? std::string() : error);
    }

    Routine RewardCountdown(detail::UnitPtr unit, float seconds) {
        // Unscaled time keeps the countdown running when the game sets its time scale to 0 during
        // an ad.
        for (float left = seconds; left > 0; left -= Time::unscaledDeltaTime()) {
            auto& fs = R().fullScreen;
            // Closed, removed or replaced: this countdown no longer has an ad and must not write
            // to another one.
            if (fs.unit != unit) co_return;
            // Rounding up shows 5 for 4.2 seconds left and 1 for the last fraction, so 0 is never
            // displayed.
            if (fs.countdown) fs.countdown->SetText("Reward in " + std::to_string(int(std::ceil(left))));
            co_await NextFrame{};
        }
        auto& fs = R().fullScreen;
        if (fs.unit != unit) co_return;
        fs.rewardEarned = true;
        if (fs.countdown) fs.countdown->SetText("Reward earned");
        // With verify off the countdown still ends as earned on screen, but no reward notice is
        // sent.
        if (R().settings.Of(unit->network, unit->format).verify) Deliver(unit, detail::Notice::Rewarded);
    }

    // The scripted player.
    Routine Play(detail::UnitPtr unit, FormatSettings fs) {
        if (fs.behaviour == Behaviour::Manual) co_return;
        float wait = fs.after;
        // A watching player stays for the longer of the two times: after 2 and reward 5 wait 5
        // seconds.
        if (fs.behaviour == Behaviour::Watch && unit->format == Format::Rewarded) wait = std::max(fs.after, fs.reward);
        co_await WaitForSecondsRealtime{wait};
        if (fs.behaviour == Behaviour::Watch && unit->format == Format::Rewarded) {
            // The countdown ends in the same routines phase: let it deliver the reward first.
            while (R().fullScreen.unit == unit && !R().fullScreen.rewardEarned) co_await NextFrame{};
        }
        // The ad may have been closed during the wait; without this test the presses would hit
        // whichever ad is open now.
        if (R().fullScreen.unit != unit) co_return;
        // The ad is pressed before the close button, since closing removes both.
        if (fs.behaviour == Behaviour::Click) Sandbox::PressAd();
        Sandbox::PressClose();
    }

    Routine ReloadBanner(detail::UnitPtr unit, float every) {
        for (;;) {
            co_await WaitForSecondsRealtime{every};
            // A hidden or destroyed banner ends its reloads here, at the first wake-up after it
            // left the screen.
            if (unit->destroyed.load() || !HasStrip(unit)) co_return;
            auto& r = R();
            ++r.loads[size_t(unit->network)][size_t(unit->format)];
            // Reloads take their results from the same script or generator as ordinary loads, and
            // so move it on for both.
            const bool fill = r.NextFill(unit->network, unit->format);
            Deliver(unit, fill ? detail::Notice::Loaded : detail::Notice::Failed,
                    fill ? std::string() : r.settings.Of(unit->network, unit->format).error);
        }
    }

    static bool HasStrip(const detail::UnitPtr& unit) {
        for (auto& s : R().strips)
            if (s.unit == unit) return true;
        return false;
    }
};

Runtime::Runtime() {
    Reseed();
    std::lock_guard lock(Mail().m);
    Mail().items.clear();
}

Runtime::~Runtime() {
    // Notices still under way could put work into the mailbox, so they must finish before it is
    // emptied. Otherwise that work would reach the next run.
    delivery.WaitIdle();
    std::lock_guard lock(Mail().m);
    Mail().items.clear();
}

SandboxRunner& Runtime::Runner() {
    // Built at first use, and built again if the object was destroyed in the meantime.
    if (!runner) {
        auto* go = GameObject::Create("AdSandbox");
        // A scene change would otherwise take away the open ads and stop the waiting loads.
        DontDestroyOnLoad(go);
        canvas = go->AddComponent<Canvas>();
        // A high order puts the test ads in front of canvases with lower numbers.
        canvas->SetSortingOrder(30000);
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        scaler->SetMatchWidthOrHeight(0.5f);
        RectTransform::Of(*go);
        runner = go->AddComponent<SandboxRunner>();
    }
    return *runner.Get();
}

void CloseFullScreen() {
    auto& r = R();
    if (!r.fullScreen.unit) return;
    // The slot is emptied first, so from here on no ad counts as showing and the routines of this
    // one end at their next check.
    FullScreen shown = std::exchange(r.fullScreen, FullScreen{});
    if (shown.root) Destroy(shown.root.Get());
    const bool verify = R().settings.Of(shown.unit->network, shown.unit->format).verify;
    // Closing a rewarded ad early counts as a refusal. It is posted before Closed, so a listener
    // knows the outcome when the close arrives.
    if (shown.unit->format == Format::Rewarded && !shown.rewardEarned && verify)
        Deliver(shown.unit, detail::Notice::RewardRefused);
    Deliver(shown.unit, detail::Notice::Closed);
}

}  // namespace

// ---- the units' operations --------------------------------------------------------------------

namespace detail {

void Load(const UnitPtr& unit) {
    auto& r = R();
    ++r.loads[size_t(unit->network)][size_t(unit->format)];
    // A new load gives up the ad loaded before; the unit is not ready again until the answer is
    // delivered.
    unit->loaded.store(false);
    const FormatSettings& fs = r.settings.Of(unit->network, unit->format);
    // Decided now and not after the latency, so the results follow the order of the Load calls
    // even when the waits differ.
    const bool fill = r.NextFill(unit->network, unit->format);
    r.Runner().StartCoroutine(r.Runner().LoadAfter(unit, fs.latency, fill, fs.error));
}

void ShowFullScreen(const UnitPtr& unit) {
    auto& r = R();
    // Only one full-screen ad can be open. A second one is ignored without a notice and keeps its
    // loaded flag for a later try.
    if (!unit->loaded.load() || r.fullScreen.unit) return;
    unit->loaded.store(false);  // a shown ad is used up
    ++r.shows[size_t(unit->network)][size_t(unit->format)];
    SandboxRunner& runner = r.Runner();
    // A copy, so that a Configure call during the ad does not change how this ad plays out.
    const FormatSettings fs = r.settings.Of(unit->network, unit->format);

    auto* root = Child("AdSandbox: " + std::string(DisplayName(unit->format)), runner.gameObject());
    Place(*root, {0, 0}, {1, 1});
    root->AddComponent<Image>()->SetColor(kPanel);
    auto* body = root->AddComponent<Button>();
    Label(*root, "Network", std::string(DisplayName(unit->network)), 110, {0.05f, 0.55f}, {0.95f, 0.7f}, kAccent);
    Label(*root, "Caption", Caption(*unit), 52, {0.05f, 0.45f}, {0.95f, 0.55f});
    Label(*root, "Placement", unit->placement, 36, {0.05f, 0.38f}, {0.95f, 0.45f}, Color::gray());

    auto* closeGo = Child("Close", *root);
    // Both anchors sit in the top right corner, so the offsets give the size: from -190 to -40 is
    // 150 each way, and a radius of 75 makes it round.
    Place(*closeGo, {1, 1}, {1, 1}, {-190, -190}, {-40, -40});
    auto* closeImage = closeGo->AddComponent<Image>();
    closeImage->SetColor(Color::white());
    closeImage->SetCornerRadius(75);
    Label(*closeGo, "X", "X", 80, {0, 0}, {1, 1}, kPanel);
    auto* close = closeGo->AddComponent<Button>();

    // Must be filled in before the routines start, because they stop when the unit in the slot is
    // not theirs.
    r.fullScreen = FullScreen{unit, root, close, body, nullptr, false};
    close->onClick().Subscribe([unit] {
        // A press on a button of an ad that is no longer current must not close the one that
        // replaced it.
        if (R().fullScreen.unit == unit) CloseFullScreen();
    });
    body->onClick().Subscribe([unit] {
        if (R().fullScreen.unit == unit) Deliver(unit, Notice::Clicked);
    });
    Deliver(unit, Notice::Impression);
    if (unit->format == Format::Rewarded) {
        // Posted after the impression, and the delivery queue keeps this order.
        Deliver(unit, Notice::Started);
        r.fullScreen.countdown =
            Label(*root, "Countdown", "", 64, {0.05f, 0.2f}, {0.95f, 0.3f}, kAccent);
        runner.StartCoroutine(runner.RewardCountdown(unit, fs.reward));
    }
    runner.StartCoroutine(runner.Play(unit, fs));
}

void ShowBanner(const UnitPtr& unit, StripPlace place, float x, float y) {
    auto& r = R();
    // Showing a visible banner again would otherwise add a second strip, a second count and
    // another reload routine.
    if (SandboxRunner::HasStrip(unit)) return;
    ++r.shows[size_t(unit->network)][size_t(unit->format)];
    SandboxRunner& runner = r.Runner();
    auto* root = Child("AdSandbox: Banner", runner.gameObject());
    const float height = 50 * kUnitsPerPoint;
    if (place == StripPlace::At) {
        // At y = 10 the strip lies 30 units below the top edge and ends at 180. x moves only the
        // left edge; the right one stays at the edge of the screen.
        Place(*root, {0, 1}, {1, 1}, {x * kUnitsPerPoint, -y * kUnitsPerPoint - height},
              {0, -y * kUnitsPerPoint});
    } else if (place == StripPlace::Top) {
        Place(*root, {0, 1}, {1, 1}, {0, -height}, {0, 0});
    } else {
        Place(*root, {0, 0}, {1, 0}, {0, 0}, {0, height});
    }
    root->AddComponent<Image>()->SetColor(kPanel);
    auto* button = root->AddComponent<Button>();
    Label(*root, "Caption", std::string(DisplayName(unit->network)) + " test banner", 48, {0, 0}, {1, 1}, kAccent);
    button->onClick().Subscribe([unit] { Deliver(unit, Notice::Clicked); });
    r.strips.push_back({unit, root});
    // Audience Network counts a banner's impression when it appears; AdMob reports its
    // banners through the reloads.
    if (unit->network == Network::AudienceNetwork) Deliver(unit, Notice::Impression);
    const float reload = r.settings.Of(unit->network, unit->format).reload;
    // A reload time of 0 switches the repeated loads off.
    if (unit->network == Network::AdMob && reload > 0) runner.StartCoroutine(runner.ReloadBanner(unit, reload));
}

void Remove(const UnitPtr& unit) {
    // Library objects may go after the run's sandbox (at shutdown): nothing is left to remove.
    Runtime* found = PerRun<Runtime>::Find();
    if (!found) return;
    auto& r = *found;
    if (r.fullScreen.unit == unit) {
        // Unlike CloseFullScreen this posts neither Closed nor a refused reward: the ad is
        // withdrawn by its owner, not closed by the player.
        FullScreen shown = std::exchange(r.fullScreen, FullScreen{});
        if (shown.root) engine::Destroy(shown.root.Get());
    }
    std::erase_if(r.strips, [&](Strip& s) {
        if (s.unit != unit) return false;
        if (s.root) engine::Destroy(s.root.Get());
        return true;
    });
}

void Destroy(const UnitPtr& unit) {
    // The flag comes first, so notices in the queue are already dropped while the widgets are
    // being removed. A callback running at this moment on the delivery thread may still finish.
    unit->destroyed.store(true);
    unit->loaded.store(false);
    Remove(unit);
}

float ScreenHeightPoints() {
    auto& r = R();
    // Called for its side effect: it creates the canvas that is measured next.
    r.Runner();
    // Without a canvas the reference height is used: 1920 / 3 = 640 points.
    return r.canvas ? r.canvas->size().y / kUnitsPerPoint : 1920 / kUnitsPerPoint;
}

}  // namespace detail

// ---- Sandbox ----------------------------------------------------------------------------------

void Sandbox::Configure(const SandboxSettings& settings) {
    auto& r = R();
    r.settings = settings;
    // Restarts the random sequences and the fill scripts, so equal settings give equal results
    // from here on. The load and show counts are kept.
    r.Reseed();
}

const SandboxSettings& Sandbox::Settings() { return R().settings; }

// May be called from any thread; the work runs in the runner's Update, in the order it was added.
void Sandbox::ToMainThread(std::function<void()> work) {
    // An empty function would throw when the runner calls it.
    if (!work) return;
    std::lock_guard lock(Mail().m);
    Mail().items.push_back(std::move(work));
}

bool Sandbox::IsShowingFullScreen() { return bool(R().fullScreen.unit); }

// Goes through the real button, so scripted and manual closing take the same path. Without an open
// ad it does nothing.
void Sandbox::PressClose() {
    if (auto* close = R().fullScreen.close.Get()) close->Press();
}

void Sandbox::PressAd() {
    if (auto* body = R().fullScreen.body.Get()) body->Press();
}

std::string Sandbox::FullScreenCaption() {
    auto& fs = R().fullScreen;
    return fs.unit ? Caption(*fs.unit) : std::string();
}

int Sandbox::BannersShown() { return int(R().strips.size()); }

// Counts requests, not successes: failed loads and banner reloads are included.
int Sandbox::LoadCount(Network n, Format f) { return R().loads[size_t(n)][size_t(f)]; }
int Sandbox::ShowCount(Network n, Format f) { return R().shows[size_t(n)][size_t(f)]; }

}  // namespace adsdk
