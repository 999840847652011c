#include "engine/media/Light.h"

#include <algorithm>

#include "engine/core/RunState.h"

namespace engine {

namespace {
struct Lights {
    std::vector<Light*> all;
};
}  // namespace

const std::vector<Light*>& Light::All() { return PerRun<Lights>::Get().all; }

Light::Light() { PerRun<Lights>::Get().all.push_back(this); }

Light::~Light() {
    // At the end of a run the list may already be gone.
    if (Lights* lights = PerRun<Lights>::Find()) std::erase(lights->all, this);
}

}  // namespace engine
