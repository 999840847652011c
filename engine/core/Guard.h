#pragma once
// The one guard around calls from the engine into game code: component hooks, routines,
// scene builders, template factories, application hooks and event handlers. An
// exception is logged with where it happened ("<where>: <what>") and the caller goes on.
#include <exception>
#include <string_view>
#include <utility>

namespace engine {

namespace detail {
void LogGuardedException(std::string_view where, std::string_view of, const char* what);
}

// Runs fn(); answers false when it threw. The log line reads
// "Exception in <where>: <what>", or "Exception in <where> of <of>: <what>".
template <class Fn>
bool Guarded(std::string_view where, std::string_view of, Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception& e) {
        detail::LogGuardedException(where, of, e.what());
    } catch (...) {
        detail::LogGuardedException(where, of, "unknown exception");
    }
    return false;
}

template <class Fn>
bool Guarded(std::string_view where, Fn&& fn) {
    return Guarded(where, {}, std::forward<Fn>(fn));
}

}  // namespace engine
