/*
 * Stands in for a Java runtime by answering calls from a table of classes whose methods are C++
 * lambdas. Object creation, method calls and field reads each become a Call that goes through
 * Dispatch, which records it, applies a configured failure if one matches, and otherwise runs the
 * table entry that fits the name and arguments. Entries answer from the config or change state
 * kept in Impl, and some start timers that later call a registered proxy. One non-recursive mutex
 * guards the changing state; it must be free when an entry runs or a proxy is called, because both
 * may come back and lock it.
 */
#include "platform/java/AndroidSim.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>

#include "engine/app/Application.h"
#include "engine/timers/Timers.h"

namespace java::sim {

namespace {

// Keeps what follows the last dot, so "a.b.C" gives "C"; a name without a dot comes back whole.
std::string SimpleName(const std::string& className) {
    auto dot = className.rfind('.');
    return dot == std::string::npos ? className : className.substr(dot + 1);
}

// The text takes 19 characters and a terminator, which fits the 32-byte buffer. localtime_r fills
// the local tm, so no static buffer is shared between threads.
std::string NowFormatted() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}

// A parameter of a simulated method: its kind, and for a proxy the interface it must
// implement.
struct Param {
    Kind kind;
    // Must be set for Kind::Proxy, because Accepts compares it with the argument's interface name.
    // For other kinds it is not read.
    const char* iface = nullptr;
};
const Param kCtx{Kind::Object};
const Param kStr{Kind::String};
const Param kInt{Kind::Int};
const Param kLong{Kind::Long};
const Param kBool{Kind::Bool};
const Param kStrArray{Kind::StringArray};

// Reference kinds also take null, as Java does. Int, Long and Bool need the exact kind with no
// widening, so an Int argument does not fit a Long parameter.
bool Accepts(const Param& p, const Value& v) {
    switch (p.kind) {
        case Kind::String:
        case Kind::StringArray:
        case Kind::Object: return v.kind() == p.kind || v.IsNull();
        case Kind::Proxy:
            if (v.IsNull()) return true;
            return v.kind() == Kind::Proxy && (*v.As<std::shared_ptr<Proxy>>())->InterfaceName() == p.iface;
        default: return v.kind() == p.kind;
    }
}

// Describes the arguments for a "no such method" error. A proxy is listed by its interface name,
// since that is what Accepts matched on.
std::string ArgKinds(const Args& args) {
    std::string s;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += args[i].kind() == Kind::Proxy ? (*args[i].As<std::shared_ptr<Proxy>>())->InterfaceName()
                                           : std::string(KindName(args[i].kind()));
    }
    return s;
}

// A simulated object: the activity, a utility object, a toast.
struct SimObject : ObjectHandle {
    using ObjectHandle::ObjectHandle;
    std::string text;  // a toast's message
};

// None means the text named no known format. It must not become a key of Impl::ready, so the
// functions that translate a text test for it first.
enum class Format { None, Banner, Interstitial, Rewarded };

// The order of the tests decides mixed names: "rewarded_inter" contains both words and counts as
// Rewarded. The search is case-sensitive.
Format FormatOfType(const std::string& adType) {
    if (adType.find("rewarded") != std::string::npos) return Format::Rewarded;
    if (adType.find("banner") != std::string::npos) return Format::Banner;
    if (adType.find("inter") != std::string::npos) return Format::Interstitial;
    return Format::None;
}

Format FormatOfKey(const std::string& key) {
    if (key == "KEY_BANNER") return Format::Banner;
    if (key == "KEY_INTER") return Format::Interstitial;
    if (key == "KEY_REWARDED") return Format::Rewarded;
    return Format::None;
}

}  // namespace

struct AndroidSim::Impl {
    using Body = std::function<Outcome(Impl&, const Args&, SimObject* self)>;
    // One overload. Methods sharing a name are separate entries, told apart by static flag,
    // parameter count and kinds.
    struct Method {
        std::string name;
        bool isStatic;
        std::vector<Param> params;
        // Read only when a WrongType failure is injected, to choose a value of another kind. The
        // body's real result is not checked against it.
        Kind returns;
        Body body;
    };
    struct ClassDef {
        bool constructible = false;
        std::vector<Method> methods;
        // Getters rather than stored values, so each read runs the function again.
        std::map<std::string, std::function<Value(Impl&)>> fields;
    };

    // A plain back pointer is enough because the AndroidSim owns this Impl and outlives it.
    AndroidSim* sim;
    // Filled by Define during construction and not changed afterwards, which is why Dispatch
    // searches it without the mutex.
    std::map<std::string, ClassDef> classes;
    // Taken once at construction, so getInitTime keeps giving the same answer when the config sets
    // no time of its own.
    std::string initTime = NowFormatted();

    // Guards everything below.
    std::mutex mutex;
    std::vector<Call> calls;
    // Null while nothing is being recorded. Owned here: RecordTo closes the old file when it
    // replaces it, and the destructor closes the last one.
    std::FILE* recordFile = nullptr;
    std::shared_ptr<Proxy> adCallback;
    std::shared_ptr<Proxy> dialogListener;
    std::string dialogMessage;
    std::vector<std::string> toasts;
    // A format with no entry counts as not ready. Reading with [] inserts that entry, so even a
    // read changes the map and needs the mutex.
    std::map<Format, bool> ready;
    bool bannerShown = false;
    bool closed = false;

    // Runs while the AndroidSim is still being built. Define only stores lambdas and must not use
    // the simulator itself.
    explicit Impl(AndroidSim* s) : sim(s) { Define(); }
    ~Impl() {
        if (recordFile) std::fclose(recordFile);
    }

    Config& config() { return sim->_config; }

    void Define();
    void Schedule(float seconds, std::function<void(AndroidSim&)> work);
    void Load(Format f);
    void ShowFullScreen(Format f);
    // Whatever is not Banner or Interstitial gets the rewarded name, so callers must not pass
    // None.
    std::string TypeOf(Format f) {
        const auto& ads = config().ads;
        return f == Format::Banner ? ads.banner : f == Format::Interstitial ? ads.interstitial : ads.rewarded;
    }
    std::optional<FailKind> FailFor(const std::string& className, const std::string& member);
    // The proxy registered in that slot now (notifications go out without the lock).
    std::shared_ptr<Proxy> Registered(std::shared_ptr<Proxy> Impl::*slot) {
        // The returned copy keeps the proxy alive after the lock is released, even if the slot is
        // replaced meanwhile.
        std::lock_guard lock(mutex);
        return this->*slot;
    }
};

namespace {

using Impl = AndroidSim::Impl;

// A body returns this directly, so it reaches the caller without the trace line that Dispatch adds
// to its own errors.
Outcome NullPointer(const std::string& what) {
    return Outcome::Fail("java.lang.NullPointerException: " + what);
}

// The plug-in reads from the context it is given; a null one throws as on a device.
Outcome NeedContext(const Args& a) {
    if (a.empty() || a[0].IsNull()) return NullPointer("Attempt to invoke a method on a null Context");
    return Outcome::Of({});
}

// Wraps a body so that it runs only with a non-null first argument. Later arguments may still be
// null and are the body's own concern. The function is captured by value because the table keeps
// the wrapper after Define returns.
template <class F>
Impl::Body WithContext(F f) {
    return [f](Impl& s, const Args& a, SimObject* self) {
        if (Outcome o = NeedContext(a); !o.ok()) return o;
        return f(s, a, self);
    };
}

// Does nothing itself; such a call is visible only through the record that Dispatch made before
// running it.
Impl::Body Void() {
    return [](Impl&, const Args&, SimObject*) { return Outcome::Of({}); };
}

Impl::Body VoidWithContext() { return WithContext(Void()); }

}  // namespace

// Each method entry lists name, static flag, parameters, return kind and body. Dispatch checks
// argument count and kinds before a body runs, so a body may index its arguments freely and
// dereference Int, Long and Bool values, but must test reference kinds for null.
void Impl::Define() {
    ClassDef& player = classes[kPlayerClass];
    player.fields["currentActivity"] = [](Impl& s) { return Value(s.sim->_activity); };

    ClassDef& activity = classes[kActivityClass];
    // Builds a getter from a pointer to a Config string, so the three class-name methods share one
    // body. The string is read at call time.
    auto className = [](std::string Config::*member) {
        return [member](Impl& s, const Args&, SimObject*) { return Outcome::Of(s.config().*member); };
    };
    activity.methods = {
        {"getPlatformUtils", true, {}, Kind::String, className(&Config::platformUtilsClass)},
        {"getPrefs", true, {}, Kind::String, className(&Config::prefsClass)},
        {"getLogger", true, {}, Kind::String, className(&Config::loggerClass)},
        {"close", true, {kCtx}, Kind::Null, WithContext([](Impl& s, const Args&, SimObject*) {
             {
                 // The inner scope releases the mutex before Quit is called.
                 std::lock_guard lock(s.mutex);
                 s.closed = true;
             }
             engine::Application::Quit();
             return Outcome::Of({});
         })},
        {"getInitTime", false, {}, Kind::String,
         [](Impl& s, const Args&, SimObject*) {
             return Outcome::Of(s.config().initTime.empty() ? s.initTime : s.config().initTime);
         }},
        {"setVeltaAdCallback", false, {{Kind::Proxy, kAdCallbackInterface}}, Kind::Null,
         [](Impl& s, const Args& a, SimObject*) {
             {
                 std::lock_guard lock(s.mutex);
                 // A null argument unregisters the callback.
                 s.adCallback = a[0].IsNull() ? nullptr : *a[0].As<std::shared_ptr<Proxy>>();
             }
             // Each non-null registration schedules a load of all three formats again. Load looks
             // up the callback when its timer fires, so the proxy registered at that moment is
             // told, not necessarily this one.
             if (s.config().ads.autoLoad && !a[0].IsNull())
                 for (Format f : {Format::Banner, Format::Interstitial, Format::Rewarded})
                     s.Schedule(s.config().ads.loadSeconds, [f](AndroidSim& sim) { sim._impl->Load(f); });
             return Outcome::Of({});
         }},
        {"isAdReady", false, {kStr}, Kind::Bool,
         [](Impl& s, const Args& a, SimObject*) {
             // The parameter accepts null, so the key is tested first; a null key answers false
             // instead of raising an error.
             const std::string* key = a[0].As<std::string>();
             return Outcome::Of(key && s.sim->IsReady(*key));
         }},
        {"showRewarded", false, {kBool}, Kind::Null,
         [](Impl& s, const Args& a, SimObject*) {
             bool useInterstitial = *a[0].As<bool>();
             // A rewarded ad is preferred, and an interstitial replaces it only if the caller
             // allows that. The replacement ends with onClosed but no onReward. With neither
             // ready, nothing is shown and no callback follows.
             if (s.sim->IsReady("KEY_REWARDED")) s.ShowFullScreen(Format::Rewarded);
             else if (useInterstitial && s.sim->IsReady("KEY_INTER")) s.ShowFullScreen(Format::Interstitial);
             return Outcome::Of({});
         }},
        {"showInter", false, {}, Kind::Null,
         [](Impl& s, const Args&, SimObject*) {
             if (s.sim->IsReady("KEY_INTER")) s.ShowFullScreen(Format::Interstitial);
             return Outcome::Of({});
         }},
        {"showBanner", false, {}, Kind::Null,
         [](Impl& s, const Args&, SimObject*) {
             std::lock_guard lock(s.mutex);
             // Showing does not use up readiness, unlike the full-screen formats, so a hidden
             // banner can be shown again without another load.
             if (s.ready[Format::Banner]) s.bannerShown = true;
             return Outcome::Of({});
         }},
        {"hideBanner", false, {}, Kind::Null,
         [](Impl& s, const Args&, SimObject*) {
             std::lock_guard lock(s.mutex);
             s.bannerShown = false;
             return Outcome::Of({});
         }},
    };

    ClassDef& utils = classes[kPlatformUtilsClass];
    utils.constructible = true;
    utils.methods = {
        {"hasInternet", true, {kCtx}, Kind::Bool,
         WithContext([](Impl& s, const Args&, SimObject*) { return Outcome::Of(s.config().hasInternet); })},
        {"isFbCohort", true, {kCtx}, Kind::Bool,
         WithContext([](Impl& s, const Args&, SimObject*) { return Outcome::Of(s.config().fbCohort); })},
        {"isPackageInstalled", true, {kCtx, kStr}, Kind::Bool, WithContext([](Impl& s, const Args& a, SimObject*) {
             const std::string* name = a[1].As<std::string>();
             // Reached only after the context check, so when both arguments are null the context
             // is the one reported.
             if (!name) return NullPointer("packageName is null");
             const auto& installed = s.config().installedPackages;
             return Outcome::Of(std::find(installed.begin(), installed.end(), *name) != installed.end());
         })},
        {"getDeviceId", true, {kCtx}, Kind::String,
         WithContext([](Impl& s, const Args&, SimObject*) { return Outcome::Of(s.config().deviceId); })},
        {"showDialogPopup", true, {kCtx, {Kind::Proxy, kDialogListenerInterface}, kStr}, Kind::Null,
         WithContext([](Impl& s, const Args& a, SimObject*) {
             {
                 // Listener and message are stored before an answer is scheduled, because the
                 // click looks up the listener in this slot. A null message is kept as an empty
                 // string.
                 std::lock_guard lock(s.mutex);
                 s.dialogListener = a[1].IsNull() ? nullptr : *a[1].As<std::shared_ptr<Proxy>>();
                 s.dialogMessage = a[2].IsNull() ? "" : *a[2].As<std::string>();
             }
             const std::string& answer = s.config().dialogAnswer;
             // The configured answer goes through a timer with zero delay instead of calling the
             // listener from inside this method. Any other answer text leaves the dialog waiting
             // for ClickPositive or ClickNegative.
             if (answer == "positive") s.Schedule(0, [](AndroidSim& sim) { sim.ClickPositive(); });
             if (answer == "negative") s.Schedule(0, [](AndroidSim& sim) { sim.ClickNegative(); });
             return Outcome::Of({});
         })},
    };

    ClassDef& prefs = classes[kPreferenceUtilsClass];
    prefs.constructible = true;
    prefs.methods = {
        {"getPlacementByKey", true, {kCtx, kStr}, Kind::String, WithContext([](Impl& s, const Args& a, SimObject*) {
             const std::string* key = a[1].As<std::string>();
             if (!key) return NullPointer("key is null");
             auto it = s.config().placements.find(*key);
             // An unknown key gives an empty string, not null and not an error.
             return Outcome::Of(it == s.config().placements.end() ? std::string() : it->second);
         })},
        {"getAdMode", true, {kCtx}, Kind::Int,
         WithContext([](Impl& s, const Args&, SimObject*) { return Outcome::Of(int32_t(s.config().adMode)); })},
        {"isClientTrust", true, {kCtx}, Kind::Bool,
         WithContext([](Impl& s, const Args&, SimObject*) { return Outcome::Of(s.config().clientTrust); })},
    };

    ClassDef& logger = classes[kLoggerClass];
    logger.constructible = true;
    // The two logGameSession entries differ in argument count. The logLevelEvent entries have the
    // same count and differ in order: (context, 3, null) fits only the first, because null is
    // accepted for a String but not for an Int.
    logger.methods = {
        {"logSessionEvent", true, {kCtx, kStr, kStr, kStr}, Kind::Null, VoidWithContext()},
        {"logGameRetention", true, {kCtx}, Kind::Null, VoidWithContext()},
        {"logFacebookEvent", true, {kStr}, Kind::Null, Void()},
        {"logAdEvent", true, {kCtx, kStrArray}, Kind::Null, VoidWithContext()},
        {"logGameSession", true, {kCtx, kStr, kStr}, Kind::Null, VoidWithContext()},
        {"logGameSession", true, {kCtx, kStr, kStr, kLong}, Kind::Null, VoidWithContext()},
        {"logLevelEvent", true, {kCtx, kInt, kStr}, Kind::Null, VoidWithContext()},
        {"logLevelEvent", true, {kCtx, kStr, kInt}, Kind::Null, VoidWithContext()},
        {"logGameEvent", true, {kCtx, kStr}, Kind::Null, VoidWithContext()},
        {"logCrossPromoEvent", true, {kCtx, kStr, kStr, kStr, kInt}, Kind::Null, VoidWithContext()},
        {"logVeltaCrash", true, {kCtx, kStr, kStr, kStr}, Kind::Null, VoidWithContext()},
        {"logFps", true, {kCtx, kInt}, Kind::Null, VoidWithContext()},
    };

    // Not constructible: a toast comes from makeText, and creating one directly fails as a missing
    // constructor.
    ClassDef& toast = classes[kToastClass];
    toast.methods = {
        {"makeText", true, {kCtx, kStr, kInt}, Kind::Object, WithContext([](Impl&, const Args& a, SimObject*) {
             // The handle carries the toast class name, which is how a later call to show on it
             // finds this table.
             auto t = std::make_shared<SimObject>(kToastClass);
             if (const std::string* text = a[1].As<std::string>()) t->text = *text;
             return Outcome::Of(Object(t));
         })},
        {"show", false, {}, Kind::Null, [](Impl& s, const Args&, SimObject* self) {
             std::lock_guard lock(s.mutex);
             // Only shown toasts are listed, once per call to show. Dispatch has already made sure
             // that self is not null.
             s.toasts.push_back(self->text);
             return Outcome::Of({});
         }},
    };
}

// The timer holds a weak pointer, so it does not keep the simulator alive, and work still pending
// when the simulator is gone is dropped. This requires an AndroidSim owned by a shared_ptr;
// otherwise the weak pointer is empty and the work never runs.
void Impl::Schedule(float seconds, std::function<void(AndroidSim&)> work) {
    std::weak_ptr<AndroidSim> weak = sim->weak_from_this();
    (void)engine::Timers::After(seconds, [weak, work = std::move(work)] {
        // The locked pointer keeps the simulator alive until the work has finished.
        if (auto s = weak.lock()) work(*s);
    });
}

// Readiness is set before the notice goes out, so a callback that asks isAdReady from onLoaded
// gets true. The proxy is copied under the lock and called after it is released.
void Impl::Load(Format f) {
    std::shared_ptr<Proxy> to;
    {
        std::lock_guard lock(mutex);
        ready[f] = true;
        to = adCallback;
    }
    sim->Notify(to, "onLoaded", {TypeOf(f)});
}

// Uses up the ad at once, so a second show before the next load does nothing. The rest happens on
// timers: with showSeconds 2 and loadSeconds 1, the ad closes after about 2 seconds and is loaded
// again after about 3.
void Impl::ShowFullScreen(Format f) {
    {
        std::lock_guard lock(mutex);
        ready[f] = false;
    }
    bool watched = f == Format::Rewarded && config().ads.watchRewarded;
    std::string type = TypeOf(f);
    Schedule(config().ads.showSeconds, [f, watched, type](AndroidSim& s) {
        // The reward is sent before the close, so a listener knows the outcome by the time
        // onClosed arrives.
        if (watched) s.SendReward();
        s.SendClosed(type);
        // Without autoLoad the format stays not ready until SendLoaded or SetReady changes it.
        if (s.config().ads.autoLoad)
            s._impl->Schedule(s.config().ads.loadSeconds, [f](AndroidSim& again) { again._impl->Load(f); });
    });
}

// The first matching rule wins. For show on a.b.Toast the keys tried are "a.b.Toast.show",
// "Toast.show", "a.b.Toast.*", "Toast.*", "show" and "*", so a rule for a whole class beats one
// for a bare member name.
std::optional<FailKind> Impl::FailFor(const std::string& className, const std::string& member) {
    const auto& rules = config().failures;
    if (rules.empty()) return std::nullopt;
    const std::string simple = SimpleName(className);
    for (const std::string& target : {className + "." + member, simple + "." + member, className + ".*",
                                      simple + ".*", member, std::string("*")}) {
        auto it = rules.find(target);
        if (it != rules.end()) return it->second;
    }
    return std::nullopt;
}

// --- the runtime -------------------------------------------------------------

AndroidSim::AndroidSim(Config config)
    : _config(std::move(config)),
      _activity(std::make_shared<SimObject>(kActivityClass)),
      _impl(std::make_unique<Impl>(this)) {}

// Defined here because destroying the unique_ptr needs the complete Impl type.
AndroidSim::~AndroidSim() = default;

// Construction uses the member name "<init>", so a failure rule or CallsTo can pick it out by that
// name.
Outcome AndroidSim::NewObject(const std::string& className, const Args& args) {
    return Dispatch(Call{Call::Op::New, className, "<init>", args}, nullptr);
}

Outcome AndroidSim::CallStatic(const std::string& className, const std::string& method, const Args& args) {
    return Dispatch(Call{Call::Op::Static, className, method, args}, nullptr);
}

// The class to search is taken from the object itself; the object is passed on so that the body
// gets it as self.
Outcome AndroidSim::CallMethod(const Object& target, const std::string& method, const Args& args) {
    return Dispatch(Call{Call::Op::Method, target.ClassName(), method, args}, &target);
}

Outcome AndroidSim::GetStaticField(const std::string& className, const std::string& field) {
    return Dispatch(Call{Call::Op::Field, className, field, {}}, nullptr);
}

// Failures that hide a class or member, or throw, end the call before the lookup. Null and
// WrongType wait until the member has been found, so a misspelt name still reports a missing
// member under them.
Outcome AndroidSim::Dispatch(Call call, const Object* target) {
    {
        // Recording comes before every check, so failing calls are listed too. The scope ends
        // before the lookup because bodies lock the same mutex.
        std::lock_guard lock(_impl->mutex);
        if (_impl->recordFile) {
            std::string line = call.ToString() + "\n";
            std::fwrite(line.data(), 1, line.size(), _impl->recordFile);
            // Flushed per line, so calls already made are in the file even if the process then
            // crashes.
            std::fflush(_impl->recordFile);
        }
        _impl->calls.push_back(call);
    }
    const std::string& cls = call.className;
    const std::string& member = call.member;
    // Imitates one Java stack frame: show on a.b.Toast gives "at a.b.Toast.show(Toast.java)".
    const std::string trace = "\tat " + cls + "." + member + "(" + SimpleName(cls) + ".java)";
    auto fail = [&](const std::string& error) { return Outcome::Fail(error, error + "\n" + trace); };

    std::optional<FailKind> injected = _impl->FailFor(cls, member);
    auto classIt = _impl->classes.find(cls);
    // An unknown class and an injected MissingClass give the same error, so callers cannot tell
    // them apart.
    if (classIt == _impl->classes.end() || injected == FailKind::MissingClass)
        return fail("java.lang.ClassNotFoundException: " + cls);
    const Impl::ClassDef& def = classIt->second;
    if (injected == FailKind::MissingMethod)
        return fail(std::string(call.op == Call::Op::Field ? "java.lang.NoSuchFieldError: " : "java.lang.NoSuchMethodError: ") +
                    member);
    if (injected == FailKind::Exception) return fail("java.lang.RuntimeException: simulated failure in " + member);

    switch (call.op) {
        case Call::Op::Field: {
            auto it = def.fields.find(member);
            if (it == def.fields.end()) return fail("java.lang.NoSuchFieldError: " + member);
            if (injected == FailKind::Null) return Outcome::Of({});
            if (injected == FailKind::WrongType) return Outcome::Of(Value("wrong type"));
            return Outcome::Of(it->second(*_impl));
        }
        case Call::Op::New:
            // Only construction without arguments is supported, and only for classes marked
            // constructible.
            if (!def.constructible || !call.args.empty())
                return fail("java.lang.NoSuchMethodError: <init>(" + ArgKinds(call.args) + ")");
            if (injected == FailKind::Null || injected == FailKind::WrongType) return Outcome::Of({});
            return Outcome::Of(Object(std::make_shared<SimObject>(cls)));
        case Call::Op::Static:
        case Call::Op::Method: break;
    }

    bool isStatic = call.op == Call::Op::Static;
    // Entries are tried in table order and the first fit wins. A static method called on an
    // object, or the reverse, does not match.
    for (const Impl::Method& m : def.methods) {
        if (m.name != member || m.isStatic != isStatic || m.params.size() != call.args.size()) continue;
        bool match = true;
        for (size_t i = 0; i < m.params.size() && match; ++i) match = Accepts(m.params[i], call.args[i]);
        if (!match) continue;
        if (injected == FailKind::Null) return Outcome::Of({});
        // The value must differ in kind from the declared one: String methods return an Int, and
        // others, including those that return nothing, a String.
        if (injected == FailKind::WrongType)
            return Outcome::Of(m.returns == Kind::String ? Value(int32_t(0)) : Value("wrong type"));
        // The cast gives null for a handle that is not a SimObject. A static call has no target,
        // so null is expected there and refused only for instance methods.
        auto* self = target ? dynamic_cast<SimObject*>(target->handle().get()) : nullptr;
        if (!isStatic && !self) return fail("java.lang.IllegalArgumentException: not an object of " + cls);
        return m.body(*_impl, call.args, self);
    }
    return fail(std::string("java.lang.NoSuchMethodError: ") + (isStatic ? "static " : "") + member + "(" +
                ArgKinds(call.args) + ")");
}

// Returns false when no proxy is registered, otherwise what Invoke reports. Call it without the
// mutex held: a listener that calls isAdReady would lock it a second time.
bool AndroidSim::Notify(const std::shared_ptr<Proxy>& to, const std::string& method, Args args) {
    if (!to) return false;
    return to->Invoke(method, args);
}

// --- record and plug-in side --------------------------------------------------

std::vector<Call> AndroidSim::Calls() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->calls;
}

// Matches the member name alone, so calls of that name on different classes, and field reads, are
// all included.
std::vector<Call> AndroidSim::CallsTo(std::string_view member) const {
    std::lock_guard lock(_impl->mutex);
    std::vector<Call> out;
    for (const Call& c : _impl->calls)
        if (c.member == member) out.push_back(c);
    return out;
}

size_t AndroidSim::CallCount() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->calls.size();
}

// Empties only the list in memory; a record file keeps its lines.
void AndroidSim::ClearCalls() {
    std::lock_guard lock(_impl->mutex);
    _impl->calls.clear();
}

// The new file is opened first, so if that fails the current recording goes on. An existing file
// at the path is emptied, and calls made earlier are not written to it.
bool AndroidSim::RecordTo(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::lock_guard lock(_impl->mutex);
    if (_impl->recordFile) std::fclose(_impl->recordFile);
    _impl->recordFile = f;
    return true;
}

// A type that names no known format changes no readiness, but is still passed to the callback as
// given.
bool AndroidSim::SendLoaded(const std::string& adType) {
    std::shared_ptr<Proxy> to;
    {
        std::lock_guard lock(_impl->mutex);
        Format f = FormatOfType(adType);
        if (f != Format::None) _impl->ready[f] = true;
        to = _impl->adCallback;
    }
    return Notify(to, "onLoaded", {adType});
}

// Only sends the notice; readiness stays as it was and no reload is scheduled.
bool AndroidSim::SendClosed(const std::string& adType) {
    return Notify(_impl->Registered(&Impl::adCallback), "onClosed", {adType});
}

bool AndroidSim::SendReward() { return Notify(_impl->Registered(&Impl::adCallback), "onReward", {}); }

// The listener stays registered after a click, so a second click reaches it again. The result is
// false if no dialog has set one.
bool AndroidSim::ClickPositive() {
    return Notify(_impl->Registered(&Impl::dialogListener), "OnPositiveBtnClick", {});
}

bool AndroidSim::ClickNegative() {
    return Notify(_impl->Registered(&Impl::dialogListener), "OnNegativeBtnClick", {});
}

std::vector<std::string> AndroidSim::Toasts() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->toasts;
}

std::string AndroidSim::LastDialogMessage() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->dialogMessage;
}

bool AndroidSim::BannerShown() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->bannerShown;
}

bool AndroidSim::Closed() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->closed;
}

// Changes readiness silently, without the onLoaded that SendLoaded sends. Unknown keys are
// ignored.
void AndroidSim::SetReady(const std::string& key, bool ready) {
    std::lock_guard lock(_impl->mutex);
    if (Format f = FormatOfKey(key); f != Format::None) _impl->ready[f] = ready;
}

bool AndroidSim::IsReady(const std::string& key) const {
    std::lock_guard lock(_impl->mutex);
    Format f = FormatOfKey(key);
    // None is tested first, so an unknown key answers false and adds no entry to the map.
    return f != Format::None && _impl->ready[f];
}

// Gives "new a.B(...)" for construction, "a.B.m(...)" for a static call and "a.B#m(...)" for a
// call on an object. A field read returns early as "a.B.f", without parentheses.
std::string Call::ToString() const {
    std::string out;
    switch (op) {
        case Op::New: out = "new " + className; break;
        case Op::Static: out = className + "." + member; break;
        case Op::Method: out = className + "#" + member; break;
        case Op::Field: return className + "." + member;
    }
    out += "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].ToString();
    }
    return out + ")";
}

// "*" is the last key FailFor tries, so a more specific rule added to the result still takes
// precedence.
Config Config::FailingEverything(FailKind kind) {
    Config c;
    c.failures["*"] = kind;
    return c;
}

std::shared_ptr<AndroidSim> InstallAndroidSim(Config config) {
    // Shared ownership is required: timers reach the simulator through weak_from_this.
    auto sim = std::make_shared<AndroidSim>(std::move(config));
    Install(sim);
    return sim;
}

// Returns an empty string on success, otherwise the error text. Install comes last, so a bad
// config or an unwritable record file leaves the installed runtime unchanged.
std::string InstallFromOptions(const std::string& configPath, const std::vector<std::string>& sets,
                               const std::string& recordPath) {
    Config config;
    if (std::string error = LoadConfig(configPath, sets, config); !error.empty()) return error;
    auto sim = std::make_shared<AndroidSim>(std::move(config));
    // An empty record path means no recording and is not an error.
    if (!recordPath.empty() && !sim->RecordTo(recordPath)) return "android-sim record '" + recordPath + "': cannot be written";
    Install(sim);
    return {};
}

}  // namespace java::sim
