#pragma once
// Clips the drawing and the raycasts of everything below its object to the object's
// screen rectangle.
#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {};

}  // namespace engine
