/*
 * Carries out the untyped half of each Java call: the header's templates pack arguments into
 * Values, Run passes the operation to the installed runtime, and the templates turn the Outcome
 * into a typed Result. A failure of the call or of its result type goes through Failed, which
 * builds the error text and decides whether to log it. Calls in the other direction enter through
 * Proxy::Invoke. The installed runtime belongs to the engine run, whereas the quiet depth belongs
 * to the thread, so Install must come before the first call that is to succeed.
 */
#include "platform/java/Java.h"

#include <atomic>
#include <mutex>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace java {

namespace {

// The runtime is read from any thread (plug-in callbacks log through the bridge), so
// it sits behind a lock rather than in a bare pointer.
struct BridgeState {
    std::mutex mutex;
    std::shared_ptr<Runtime> runtime;
};

// A depth rather than a flag, so that closing an inner quiet scope leaves an outer one on the same
// thread in force. Failures are logged only at 0.
thread_local int quietDepth = 0;

std::string SimpleName(const std::string& className) {
    auto dot = className.rfind('.');
    return dot == std::string::npos ? className : className.substr(dot + 1);
}

void AppendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    out += '"';
}

}  // namespace

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "boolean";
        case Kind::Int: return "int";
        case Kind::Long: return "long";
        case Kind::Float: return "float";
        case Kind::String: return "java.lang.String";
        case Kind::StringArray: return "java.lang.String[]";
        case Kind::Object: return "Object";
        case Kind::Proxy: return "proxy";
    }
    return "?";
}

// The static empty string gives the null case something to refer to after the return.
const std::string& Object::ClassName() const {
    static const std::string none;
    return _handle ? _handle->className() : none;
}

// kind() is the index of the variant's active member, so each As below yields a non-null pointer
// only while Kind lists its entries in the variant's order.
std::string Value::ToString() const {
    std::string out;
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return *As<bool>() ? "true" : "false";
        case Kind::Int: return std::to_string(*As<int32_t>());
        case Kind::Long: return std::to_string(*As<int64_t>()) + "L";
        case Kind::Float: {
            // std::to_string writes six decimals. Trailing zeros go, but one digit stays after the
            // point: 1.5 is "1.500000", then "1.5f"; 2 becomes "2.0f".
            std::string s = std::to_string(*As<float>());
            while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
            return s + "f";
        }
        case Kind::String: AppendQuoted(out, *As<std::string>()); return out;
        case Kind::StringArray: {
            out = "[";
            const auto& items = *As<StringArray>();
            for (size_t i = 0; i < items.size(); ++i) {
                if (i) out += ", ";
                if (items[i]) AppendQuoted(out, *items[i]);
                else out += "null";
            }
            return out + "]";
        }
        case Kind::Object: return SimpleName(As<Object>()->ClassName());
        case Kind::Proxy: return "proxy " + SimpleName((*As<std::shared_ptr<Proxy>>())->InterfaceName());
    }
    return out;
}

void Install(std::shared_ptr<Runtime> runtime) {
    auto& s = engine::PerRun<BridgeState>::Get();
    std::lock_guard lock(s.mutex);
    s.runtime = std::move(runtime);
}

// Answers an owning copy, so a running call keeps its runtime alive if Install replaces it
// meanwhile. The lock is released on return, so Java code that calls back into the program can use
// the bridge again.
std::shared_ptr<Runtime> Installed() {
    auto* s = engine::PerRun<BridgeState>::Find();
    if (!s) return nullptr;
    std::lock_guard lock(s->mutex);
    return s->runtime;
}

QuietJavaFailures::QuietJavaFailures() { ++quietDepth; }
QuietJavaFailures::~QuietJavaFailures() { --quietDepth; }

bool Proxy::Invoke(const std::string& method, const Args& args) {
    bool known = true;
    // `known` is written only if OnInvoke returns. When it throws, `ran` is false and the
    // unknown-method error below is not logged for it.
    bool ran = engine::Guarded("Java proxy " + _interfaceName + "." + method, [&] { known = OnInvoke(method, args); });
    if (ran && !known)
        engine::Log::Error("Java proxy " + _interfaceName + " has no method " + method);
    return ran && known;
}

namespace detail {

namespace {

// An empty class name comes from a null object and is written as "null", as in "null.isAdReady". A
// quiet scope suppresses only the log entry; the caller still gets the error and the trace.
Outcome Failed(const std::string& className, std::string_view member, const std::string& why, std::string stackTrace) {
    std::string where = (className.empty() ? std::string("null") : className) + "." + std::string(member);
    if (stackTrace.empty()) stackTrace = "at " + where;
    if (quietDepth == 0) engine::Log::Write(engine::LogType::Error, "Java call failed: " + where + ": " + why, stackTrace);
    return Outcome::Fail(where + ": " + why, std::move(stackTrace));
}

}  // namespace

Outcome Run(Op op, const std::string& className, std::string_view member, const Object* target, const Args& args) {
    // Object::CallStatic passes its object, so a static call through a null object fails here.
    // Class::CallStatic passes no target and goes on.
    if ((op == Op::Method || op == Op::Static) && target && target->IsNull())
        return Failed(className, member, "java.lang.NullPointerException: call on a null object", {});
    auto runtime = Installed();
    if (!runtime) return Failed(className, member, "no Java runtime", {});
    std::string name(member);
    Outcome out;
    switch (op) {
        case Op::New: out = runtime->NewObject(className, args); break;
        case Op::Static: out = runtime->CallStatic(className, name, args); break;
        case Op::Method: out = runtime->CallMethod(*target, name, args); break;
        case Op::Field: out = runtime->GetStaticField(className, name); break;
    }
    // The runtime's own error becomes the reason after "<class>.<member>: ", and its stack trace,
    // if it gave one, is kept.
    if (!out.ok()) return Failed(className, member, out.error, std::move(out.stackTrace));
    return out;
}

// Needed because the runtime call itself succeeded and so logged nothing; going through Failed
// gives the mismatch the same text form and quiet rule.
std::string WrongType(const std::string& className, std::string_view member, Kind expected, const Value& got) {
    std::string why = std::string("wrong result type: expected ") + KindName(expected) + ", got " + KindName(got.kind());
    return Failed(className, member, why, {}).error;
}

}  // namespace detail

}  // namespace java
