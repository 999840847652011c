/*
 * Builds one log line from the exception in flight and sends it to the log's exception channel.
 */
#include "engine/core/Guard.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

void LogCurrentException(std::string_view where, std::string_view of) {
    // Kept when the thrown value is not a std::exception, such as an int.
    std::string what = "unknown exception";
    try {
        // Rethrows to recover the type; with no exception being handled, this would call
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string line = "Exception in ";
    line.append(where);
    if (!of.empty()) {
        line.append(" of ");
        line.append(of);
    }
    line.append(": ");
    line.append(what);
    Log::Exception(line);
}

}  // namespace engine::detail
