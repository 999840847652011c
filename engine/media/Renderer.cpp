/*
 * Lets renderers share a material until one asks for it through material(), which swaps in a
 * private copy first, and builds named primitive objects with a mesh.
 */
#include "engine/media/Renderer.h"

#include "engine/core/GameObject.h"

namespace engine {

const char* PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "Cube";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cone: return "Cone";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    return "Primitive";
}

// A renderer starts with a white material of its own, so material() needs no copy.
Renderer::Renderer() : _material(std::make_shared<Material>()), _ownsInstance(true) {}

Renderer::Renderer(std::shared_ptr<Material> shared) : _material(std::move(shared)), _ownsInstance(false) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    _material = std::move(m);
    // The next material() call therefore clones, so its edits don't reach other holders of m.
    _ownsInstance = false;
}

Material& Renderer::material() {
    if (!_ownsInstance) {
        // A null shared material is replaced by a default one, so the dereference below has an
        // object.
        _material = _material ? _material->Clone() : std::make_shared<Material>();
        _ownsInstance = true;
    }
    return *_material;
}

bool Renderer::isVisible() const { return _material && isActiveAndEnabled(); }

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, Transform* parent) {
    // An empty name falls back to the type's: a Box becomes "Cube".
    GameObject* go = GameObject::Create(name.empty() ? PrimitiveTypeName(type) : name, parent);
    go->AddComponent<MeshRenderer>()->SetMesh(type);
    return go;
}

}  // namespace engine
