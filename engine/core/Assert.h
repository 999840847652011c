#pragma once
// Programmer mistakes assert through a replaceable handler, so tests can catch them.
#include <functional>
#include <string>

namespace engine {

using AssertHandler = std::function<void(const char* expr, const char* file, int line, const std::string& msg)>;

// The default handler logs the failure and aborts.
void SetAssertHandler(AssertHandler handler);
[[noreturn]] void AssertFailed(const char* expr, const char* file, int line, const std::string& msg);

}  // namespace engine

#define ENGINE_ASSERT(expr, msg)                                                    \
    do {                                                                            \
        if (!(expr)) ::engine::AssertFailed(#expr, __FILE__, __LINE__, (msg));      \
    } while (0)
