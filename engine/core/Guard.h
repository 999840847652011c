#pragma once
// The one guard around calls from the engine into game code: component hooks, routines,
// scene builders, template factories, application hooks and event handlers. An
// exception is logged with where it happened and the caller goes on. The line reads
// "Exception in <where>: <what>", or "Exception in <where> of <of>: <what>".
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
// Logs the exception being handled (call from inside a catch block).
void LogCurrentException(std::string_view where, std::string_view of);
}

// Runs fn(); answers false when it threw. `of` is text, or a function that gives it, so
// that hot callers pay for naming the culprit only when something went wrong.
template <class Of, class Fn>
bool Guarded(std::string_view where, Of&& of, Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        if constexpr (std::is_invocable_v<Of>)
            detail::LogCurrentException(where, of());
        else
            detail::LogCurrentException(where, std::string_view(of));
    }
    return false;
}

template <class Fn>
bool Guarded(std::string_view where, Fn&& fn) {
    return Guarded(where, std::string_view(), std::forward<Fn>(fn));
}

}  // namespace engine
