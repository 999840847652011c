#pragma once
// Callback shapes used across the program. An empty function is an absent callback
// and is never invoked.
#include <functional>
#include <string>

namespace engine {

using Callback = std::function<void()>;
using BoolCallback = std::function<void(bool)>;

// Invokes the callback if there is one.
template <class F, class... A>
inline void Invoke(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
}

}  // namespace engine
