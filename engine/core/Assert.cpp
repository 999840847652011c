/*
 * Passes a failed assertion to the installed handler first; if that returns, or none is set, the
 * failure is logged and the process aborts.
 */
#include "engine/core/Assert.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

static AssertHandler& Handler() {
    static AssertHandler h;
    return h;
}

void SetAssertHandler(AssertHandler handler) { Handler() = std::move(handler); }

void AssertFailed(const char* expr, const char* file, int line, const std::string& msg) {
    // A handler that throws leaves here, before the log and the abort.
    if (Handler()) Handler()(expr, file, line, msg);
    Log::Write(LogType::Assert, std::string("Assertion failed: ") + expr + " (" + file + ":" + std::to_string(line) +
                                    ") " + msg);
    std::abort();
}

}  // namespace engine
