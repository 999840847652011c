#include "engine/core/RunState.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::detail {

namespace {
// Never freed: states may be destroyed at process exit, after other statics are gone.
std::vector<void (*)()>& Made() {
    static auto* made = new std::vector<void (*)()>;
    return *made;
}

// States made outside any run (a tool or test that uses a module without the engine)
// still end with the process, as a static would. A run left going at exit keeps its
// states: its objects still point into them.
void DestroyAtExit() {
    if (!Engine::IsRunning()) DestroyRunStates();
}
}  // namespace

void AdoptRunState(void (*destroy)()) {
    static const bool registered = std::atexit(DestroyAtExit) == 0;
    (void)registered;
    Made().push_back(destroy);
}

void DestroyRunStates() {
    auto& made = Made();
    // A destructor may touch (and so make) another state: keep going until none is left.
    while (!made.empty()) {
        auto destroy = made.back();
        made.pop_back();
        destroy();
    }
}

}  // namespace engine::detail
