#pragma once
// The Java bridge: Java classes by name, objects made with arguments, static and
// instance calls with typed results, static fields, and proxies through which Java code
// calls the program back.
//
//   java::Class player(java::kPlayerClass);
//   java::Object activity = player.GetStatic<java::Object>("currentActivity").value_or({});
//   bool ready = activity.Call<bool>("isAdReady", "KEY_INTER").value_or(false);
//
// Every call goes to the Java runtime installed for the engine run (the simulated
// Android runtime of platform/java/AndroidSim.h here; JNI on a device). A call that
// fails - no runtime, a missing class or method, a thrown Java exception, a result of
// another type than asked for, a call on a null object - never throws: it answers a
// failed Result, and is logged as an error "Java call failed: <class>.<method>: <why>"
// (unless a QuietJavaFailures scope is open on the calling thread).
//
// Calls may come from any thread; the installed runtime must tolerate that.
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace java {

// The engine's Android player class; its static field "currentActivity" is the
// application's current activity.
inline constexpr const char* kPlayerClass = "com.farmherd.engine.FarmherdPlayer";

class Proxy;
class Value;
using Args = std::vector<Value>;
// A Java String[]; an element may be null.
using StringArray = std::vector<std::optional<std::string>>;

// A Java object as the runtime holds it.
class ObjectHandle {
public:
    explicit ObjectHandle(std::string className) : _className(std::move(className)) {}
    virtual ~ObjectHandle() = default;
    const std::string& className() const { return _className; }

private:
    std::string _className;
};

enum class Kind { Null, Bool, Int, Long, Float, String, StringArray, Object, Proxy };

// "boolean", "int", "long", "float", "java.lang.String", "java.lang.String[]", "Object",
// "proxy", "null".
const char* KindName(Kind kind);

template <class R>
class Result;

// A reference to a Java object; a default-made one is Java's null.
class Object {
public:
    Object() = default;
    explicit Object(std::shared_ptr<ObjectHandle> handle) : _handle(std::move(handle)) {}

    // new <className>(args...); a null object when that fails (a constructor that
    // answers null or no object counts as failed).
    template <class... A>
    static Object New(std::string_view className, A&&... args);

    bool IsNull() const { return !_handle; }
    explicit operator bool() const { return bool(_handle); }
    // The object's class; "" for null.
    const std::string& ClassName() const;
    const std::shared_ptr<ObjectHandle>& handle() const { return _handle; }
    bool operator==(const Object& o) const { return _handle == o._handle; }

    // An instance method of this object.
    template <class R = void, class... A>
    Result<R> Call(std::string_view method, A&&... args) const;
    // A static method of this object's class.
    template <class R = void, class... A>
    Result<R> CallStatic(std::string_view method, A&&... args) const;

private:
    std::shared_ptr<ObjectHandle> _handle;
};

// One argument or result of a Java call.
class Value {
public:
    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool v) : _v(v) {}
    Value(int32_t v) : _v(v) {}
    Value(int64_t v) : _v(v) {}
    Value(float v) : _v(v) {}
    Value(const char* v) : _v(std::string(v)) {}
    Value(std::string_view v) : _v(std::string(v)) {}
    Value(std::string v) : _v(std::move(v)) {}
    Value(StringArray v) : _v(std::move(v)) {}
    Value(const std::vector<std::string>& v) : _v(StringArray(v.begin(), v.end())) {}
    Value(Object v) {
        if (v) _v = std::move(v);
    }
    template <class P>
        requires std::derived_from<P, Proxy>
    Value(std::shared_ptr<P> p) {
        if (p) _v = std::shared_ptr<Proxy>(std::move(p));
    }

    Kind kind() const { return Kind(_v.index()); }
    bool IsNull() const { return kind() == Kind::Null; }
    // The value if it is of type T (bool, int32_t, int64_t, float, std::string,
    // StringArray, Object, std::shared_ptr<Proxy>), else nullptr.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&_v);
    }
    // As Java source would write it: true, 7, 7L, 1.5f, "text", ["a", "b"], null, the
    // object's simple class name, proxy <interface simple name>.
    std::string ToString() const;

private:
    std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, StringArray, Object, std::shared_ptr<Proxy>> _v;
};

// What the runtime answers for one operation: a value, or an error ("<exception class>:
// <message>") with the Java stack trace when there is one.
struct Outcome {
    Value value;
    std::string error;
    std::string stackTrace;
    bool ok() const { return error.empty(); }
    static Outcome Of(Value v) { return Outcome{std::move(v), {}, {}}; }
    static Outcome Fail(std::string error, std::string stackTrace = {}) {
        return Outcome{{}, std::move(error), std::move(stackTrace)};
    }
};

// A Java virtual machine as the bridge sees it.
class Runtime {
public:
    virtual ~Runtime() = default;
    virtual Outcome NewObject(const std::string& className, const Args& args) = 0;
    virtual Outcome CallStatic(const std::string& className, const std::string& method, const Args& args) = 0;
    // `target` is never null here: the bridge answers a call on null itself.
    virtual Outcome CallMethod(const Object& target, const std::string& method, const Args& args) = 0;
    virtual Outcome GetStaticField(const std::string& className, const std::string& field) = 0;
};

// The runtime used by every call of this engine run (none: every call fails).
void Install(std::shared_ptr<Runtime> runtime);
std::shared_ptr<Runtime> Installed();

// The answer of a typed call: the value, or why there is none.
template <class R>
class [[nodiscard]] Result {
public:
    static Result Of(R v) { return Result(std::move(v), {}); }
    static Result Fail(std::string error) { return Result(std::nullopt, std::move(error)); }
    bool ok() const { return _value.has_value(); }
    explicit operator bool() const { return ok(); }
    const R& value() const { return *_value; }
    R value_or(R fallback) const { return _value ? *_value : std::move(fallback); }
    // "<class>.<method>: <why>"; empty when ok.
    const std::string& error() const { return _error; }

private:
    Result(std::optional<R> v, std::string e) : _value(std::move(v)), _error(std::move(e)) {}
    std::optional<R> _value;
    std::string _error;
};

template <>
class [[nodiscard]] Result<void> {
public:
    static Result Of() { return Result({}); }
    static Result Fail(std::string error) { return Result(std::move(error)); }
    bool ok() const { return _error.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return _error; }

private:
    explicit Result(std::string e) : _error(std::move(e)) {}
    std::string _error;
};

// A Java class by name.
class Class {
public:
    explicit Class(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

    template <class R = void, class... A>
    Result<R> CallStatic(std::string_view method, A&&... args) const;
    template <class R>
    Result<R> GetStatic(std::string_view field) const;

private:
    std::string _name;
};

// Implements a Java interface in C++: the runtime calls Invoke when Java code calls
// one of the interface's methods, on whatever thread Java uses.
class Proxy : public std::enable_shared_from_this<Proxy> {
public:
    explicit Proxy(std::string interfaceName) : _interfaceName(std::move(interfaceName)) {}
    virtual ~Proxy() = default;
    const std::string& InterfaceName() const { return _interfaceName; }

    // Runs the method under the engine's guard. Answers false (and logs it) for a
    // method the interface does not have, or when the method threw.
    bool Invoke(const std::string& method, const Args& args);

protected:
    // Answers false for a method this proxy does not implement.
    virtual bool OnInvoke(const std::string& method, const Args& args) = 0;

private:
    std::string _interfaceName;
};

// While one is alive, failed calls made on this thread are not logged by the bridge:
// the caller reports them itself.
class QuietJavaFailures {
public:
    QuietJavaFailures();
    ~QuietJavaFailures();
    QuietJavaFailures(const QuietJavaFailures&) = delete;
    QuietJavaFailures& operator=(const QuietJavaFailures&) = delete;
};

namespace detail {

enum class Op { New, Static, Method, Field };
// Runs one operation on the installed runtime; a failure is logged (unless quiet) and
// answered with the error text "<class>.<member>: <why>".
Outcome Run(Op op, const std::string& className, std::string_view member, const Object* target, const Args& args);
// The error text of a result of the wrong type (logged like a failed call).
std::string WrongType(const std::string& className, std::string_view member, Kind expected, const Value& got);

template <class R>
constexpr Kind KindOf() {
    if constexpr (std::is_same_v<R, bool>) return Kind::Bool;
    else if constexpr (std::is_same_v<R, int32_t>) return Kind::Int;
    else if constexpr (std::is_same_v<R, int64_t>) return Kind::Long;
    else if constexpr (std::is_same_v<R, float>) return Kind::Float;
    else if constexpr (std::is_same_v<R, std::string>) return Kind::String;
    else if constexpr (std::is_same_v<R, StringArray>) return Kind::StringArray;
    else if constexpr (std::is_same_v<R, Object>) return Kind::Object;
    else static_assert(!sizeof(R), "not a Java result type");
}

template <class R>
Result<R> Typed(Outcome out, const std::string& className, std::string_view member) {
    if (!out.ok()) return Result<R>::Fail(std::move(out.error));
    if constexpr (std::is_void_v<R>) {
        return Result<void>::Of();
    } else {
        // A null object is a valid object result; null for any other type is not.
        if constexpr (std::is_same_v<R, Object>)
            if (out.value.IsNull()) return Result<R>::Of(Object());
        if (const R* v = out.value.template As<R>()) return Result<R>::Of(*v);
        return Result<R>::Fail(WrongType(className, member, KindOf<R>(), out.value));
    }
}

}  // namespace detail

template <class... A>
Object Object::New(std::string_view className, A&&... args) {
    std::string cls(className);
    Outcome out = detail::Run(detail::Op::New, cls, "<init>", nullptr, Args{Value(std::forward<A>(args))...});
    if (out.ok() && !out.value.template As<Object>()) {
        (void)detail::WrongType(cls, "<init>", Kind::Object, out.value);
        return Object();
    }
    return detail::Typed<Object>(std::move(out), cls, "<init>").value_or(Object());
}

template <class R, class... A>
Result<R> Object::Call(std::string_view method, A&&... args) const {
    return detail::Typed<R>(detail::Run(detail::Op::Method, ClassName(), method, this, Args{Value(std::forward<A>(args))...}),
                            ClassName(), method);
}

template <class R, class... A>
Result<R> Object::CallStatic(std::string_view method, A&&... args) const {
    return detail::Typed<R>(detail::Run(detail::Op::Static, ClassName(), method, this, Args{Value(std::forward<A>(args))...}),
                            ClassName(), method);
}

template <class R, class... A>
Result<R> Class::CallStatic(std::string_view method, A&&... args) const {
    return detail::Typed<R>(detail::Run(detail::Op::Static, _name, method, nullptr, Args{Value(std::forward<A>(args))...}),
                            _name, method);
}

template <class R>
Result<R> Class::GetStatic(std::string_view field) const {
    return detail::Typed<R>(detail::Run(detail::Op::Field, _name, field, nullptr, {}), _name, field);
}

}  // namespace java
