/*
 * Builds the data folder's path from the environment, then the password database, then the working
 * directory; it creates nothing on disk.
 */
#include "engine/prefs/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

std::string DefaultDataDirectory() {
    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/farmherd";
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; used as is, it would give "/.local/share/farmherd" at the
    // filesystem root.
    if (!home || !home[0]) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0]) home = pw->pw_dir;
    }
    if (home && home[0]) return std::string(home) + "/.local/share/farmherd";
    return "./farmherd-data";
}

}  // namespace engine
