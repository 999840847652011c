#pragma once
// The sun of a scene: a directional light along its object's forward axis, with the
// sky and ground colours of the ambient light it brings. The window renderer lights the
// scene with the first Light made: while it is active and enabled, by its colour ×
// intensity and its ambient; while it is off, by its `offSky` and `offGround` ambient
// alone (night). A scene without any Light keeps the renderer's default sun.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    Color ambientSky{0.55f, 0.60f, 0.68f, 1.0f};
    Color ambientGround{0.36f, 0.33f, 0.30f, 1.0f};
    Color offSky{0.46f, 0.52f, 0.76f, 1.0f};  // moonlight
    Color offGround{0.24f, 0.24f, 0.34f, 1.0f};

    // Every Light of the run that is not destroyed, in the order they were made (an
    // inactive one included: it still says how dark the scene is).
    static const std::vector<Light*>& All();

    Light();
    ~Light() override;
};

}  // namespace engine
