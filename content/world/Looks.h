#pragma once
// The looks of the game world, made from the renderer's primitives: each location's
// ground, border, obstacles and props, and the models of tractors, cages, hay stacks,
// boxes, coins, bombs and clocks. Only visuals and colliders are made here; the
// templates (WorldTemplates.cpp) add the behaviour.
#include <memory>
#include <string>

#include "content/world/MapLayout.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/media/Renderer.h"

namespace engine {
class GameObject;
class Material;
class ParticleSystem;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace content::looks {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// The physics layer of everything the world places: not 0, whose contacts with the
// herd's layer stop for the rest of the run once a level is passed.
inline constexpr int kWorldLayer = 8;
// Breakable pickets: touched by the herd, animals and tractors like the rest of the world,
// but not by the yards' triggers.
inline constexpr int kPicketLayer = 12;
// A yard's trigger, which only looks for obstacles and paddock rails (kWorldLayer).
inline constexpr int kYardLayer = 13;
// Puts `root` and those of its descendants still on layer 0 on kWorldLayer.
void OnWorldLayer(GameObject& root);

Color Hex(const char* hex);
// One shared material per colour (and lit flag) for the run.
std::shared_ptr<engine::Material> SharedMaterial(const Color& c, bool lit = true);

// A primitive under `parent` at a local position, scale and turn (Euler degrees).
GameObject* Part(Transform& parent, engine::PrimitiveType type, const Vector3& pos, const Vector3& scale,
                 const Color& color, const Vector3& euler = Vector3(0.0f));

// Everything that differs between the six locations.
struct Theme {
    const char* name;
    Color sky;           // the camera's background
    Color ground;        // the playing field
    Color outside;       // beyond the border
    Color patch;         // darker or lighter spots on the ground
    Color border;        // the border's main colour
    Color borderTrim;
    Color trunk, leaves, leavesTip;
    Color rock, rockDark;
    Color big, bigRoof;
    Color fence, fenceRail;
    Color decorA, decorB;
};
const Theme& ThemeOf(int location);

// The whole map of a layout under `root`: ground, border, fill points (under a child
// named "Points", returned), obstacles, rows, props and decor.
GameObject* BuildMap(GameObject& root, const MapLayout& layout, int location);

// Item models. Each returns the model's root (a child of `parent`).
struct TractorLook {
    GameObject* model = nullptr;   // faces the tractor's left axis (-x)
    GameObject* wreck = nullptr;   // inactive; charred parts, smoke and fire
    engine::SpriteRenderer* splash = nullptr;  // a dark splash on the ground, transparent until a wreck
    Vector3 colliderSize{1.0f};
    Vector3 colliderCenter{0.0f};
};
// size: 0 small, 1 medium, 2 big, 3 huge.
TractorLook BuildTractor(Transform& parent, int size);

GameObject* BuildHayModel(Transform& parent);
GameObject* BuildBoxModel(Transform& parent);
GameObject* BuildCoinModel(Transform& parent);
GameObject* BuildBombModel(Transform& parent);
GameObject* BuildClockModel(Transform& parent);
// The bars of a cage (its root is the node a caught animal hangs under).
GameObject* BuildCageModel(Transform& parent);
GameObject* BuildYardPen(Transform& parent, int location);

// Particle effects.
engine::ParticleSystem* Burst(Transform& parent, const char* name, const Color& start, const Color& end, int count,
                              float speed, float size, float gravity, float lifetime);
engine::ParticleSystem* Smoke(Transform& parent, const char* name, const Color& color, float rate, float size);

// Weather over the camera's view: rain or snow.
GameObject* BuildRain();
GameObject* BuildSnow();

}  // namespace content::looks
