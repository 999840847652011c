#pragma once
// The one guard around calls from the engine into game code: component hooks, routines,
// scene builders, template factories, application hooks and event handlers. An
// exception is logged with where it happened ("<where>: <what>") and the caller goes on.
#include <exception>
#include <string_view>
#include <utility>

namespace engine {

namespace detail {
void LogGuardedException(std::string_view where, const char* what);
}

// Runs fn(); answers false when it threw.
template <class Fn>
bool Guarded(std::string_view where, Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception& e) {
        detail::LogGuardedException(where, e.what());
    } catch (...) {
        detail::LogGuardedException(where, "unknown exception");
    }
    return false;
}

}  // namespace engine
