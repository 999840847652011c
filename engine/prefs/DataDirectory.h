#pragma once
// Where the game keeps its files when no data directory was given.
#include <string>

namespace engine {

// "$XDG_DATA_HOME/farmherd" when XDG_DATA_HOME is an absolute path, otherwise
// "$HOME/.local/share/farmherd" (the home folder from the password database when HOME
// is unset), otherwise "./farmherd-data". Read from the environment on every call.
std::string DefaultDataDirectory();

}  // namespace engine
