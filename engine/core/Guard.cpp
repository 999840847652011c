#include "engine/core/Guard.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

void LogGuardedException(std::string_view where, std::string_view of, const char* what) {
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
