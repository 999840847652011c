#include "engine/core/RunState.h"

#include <vector>

namespace engine::detail {

namespace {
// Plain function pointers: the list itself must outlive every state it destroys.
std::vector<void (*)()>& Made() {
    static std::vector<void (*)()> made;
    return made;
}
}  // namespace

void AdoptRunState(void (*destroy)()) { Made().push_back(destroy); }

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
