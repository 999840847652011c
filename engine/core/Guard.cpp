#include "engine/core/Guard.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

void LogGuardedException(std::string_view where, const char* what) {
    std::string line = "Exception in ";
    line.append(where);
    line.append(": ");
    line.append(what);
    Log::Exception(line);
}

}  // namespace engine::detail
