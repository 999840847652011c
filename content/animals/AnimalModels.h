#pragma once
// The animals' looks: a small model of the renderer's primitives for each of the 18
// kinds and the six colour variants, facing +z with its feet at y = 0.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/media/Renderer.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// The model suffixes that have a template besides the kinds "0" … "17".
inline constexpr const char* kAnimalVariants[] = {"0_pink", "1_white", "3_gray", "4_gray", "4_pink", "4_white"};
inline constexpr int kAnimalKinds = 18;

// Every model suffix: the kinds "0" … "17", then the variants.
std::vector<std::string> AnimalModelSuffixes();

// Builds the model of "Actors/Animal_" + suffix under `parent` (an object named
// "Model"); none for an unknown suffix.
engine::GameObject* BuildAnimalModel(const std::string& suffix, engine::Transform& parent);

// One part of a model: a primitive child of `parent` whose extent is `size` (a
// cylinder's or capsule's full height included), turned by Euler angles `euler`, with
// a flat colour whose material every part of that colour shares.
engine::GameObject* ModelPart(engine::Transform& parent, engine::PrimitiveType type, engine::Color color,
                              const engine::Vector3& position, const engine::Vector3& size,
                              const engine::Vector3& euler = engine::Vector3(0.0f));

}  // namespace content
