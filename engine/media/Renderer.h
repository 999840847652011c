#pragma once
// Components that make an object visible. The window renderer draws every enabled
// renderer on an active object; headless nobody draws, and the state below is all
// there is.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/media/Material.h"

namespace engine {

class GameObject;
class Texture;

// Built-in meshes, in the object's local space (before its scale):
//   Box       1 × 1 × 1, centred
//   Sphere    diameter 1, centred
//   Cylinder  radius 0.5, height 2 along y, centred
//   Capsule   radius 0.5, height 2 along y (caps included), centred
//   Cone      base radius 0.5 at y = -0.5, apex at y = +0.5
//   Plane     10 × 10 in x and z at y = 0, facing +y
//   Quad      1 × 1 in x and y at z = 0, facing -z (towards a camera that looks along +z)
enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

const char* PrimitiveTypeName(PrimitiveType type);

class Renderer : public Component {
public:
    Renderer();
    // Starts with `shared` as its shared material, without making a default one first.
    explicit Renderer(std::shared_ptr<Material> shared);

    // The material as shared with other renderers; setting it drops this renderer's
    // own copy (if material() had made one).
    const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: on first use a copy of the shared one is made and
    // used from then on, so changes to it affect this renderer only.
    Material& material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    bool castShadows() const { return _castShadows; }
    void SetCastShadows(bool v) { _castShadows = v; }
    bool receiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool v) { _receiveShadows = v; }
    // Drawn by the renderer: enabled, on an active object, with a material.
    bool isVisible() const;

private:
    std::shared_ptr<Material> _material;
    bool _ownsInstance = false;
    bool _castShadows = true;
    bool _receiveShadows = true;
};

class MeshRenderer : public Renderer {
public:
    using Renderer::Renderer;
    PrimitiveType mesh() const { return _mesh; }
    void SetMesh(PrimitiveType m) { _mesh = m; }

private:
    PrimitiveType _mesh = PrimitiveType::Box;
};

// A textured quad (1 × 1 × `size`, facing -z like PrimitiveType::Quad) tinted by its
// own colour on top of the material's.
class SpriteRenderer : public Renderer {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    const std::shared_ptr<Texture>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Texture> t) { _sprite = std::move(t); }
    const Vector2& size() const { return _size; }
    void SetSize(const Vector2& s) { _size = s; }
    bool flipX() const { return _flipX; }
    void SetFlipX(bool v) { _flipX = v; }
    bool flipY() const { return _flipY; }
    void SetFlipY(bool v) { _flipY = v; }

private:
    Color _color = Color::white();
    std::shared_ptr<Texture> _sprite;
    Vector2 _size{1.0f};
    bool _flipX = false;
    bool _flipY = false;
};

// A new object named after the primitive (or `name`) with a MeshRenderer of that mesh
// and a white material of its own, in the active scene or under `parent`.
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = {}, Transform* parent = nullptr);

}  // namespace engine
