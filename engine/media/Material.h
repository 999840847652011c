#pragma once
// Surface settings shared by the renderers that draw with them: a colour, a main
// texture and how the colour's alpha is used. Materials are shared through
// std::shared_ptr; a Ref<Material> (what a colour fade holds) reads as none once the
// last owner lets it go.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class Texture;

enum class MaterialMode {
    Opaque,       // alpha is ignored
    Transparent,  // blended by the colour's alpha, drawn after the opaque ones
};

class Material : public Object {
public:
    explicit Material(Color color = Color::white(), std::string name = "Material");

    const std::string& name() const { return _name; }
    void SetName(std::string n) { _name = std::move(n); }

    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }

    const std::shared_ptr<Texture>& mainTexture() const { return _mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> t) { _mainTexture = std::move(t); }
    const Vector2& mainTextureOffset() const { return _offset; }
    void SetMainTextureOffset(const Vector2& v) { _offset = v; }
    const Vector2& mainTextureScale() const { return _scale; }
    void SetMainTextureScale(const Vector2& v) { _scale = v; }

    MaterialMode mode() const { return _mode; }
    void SetMode(MaterialMode m) { _mode = m; }
    // Lit by the sun and the ambient light (true) or drawn in its flat colour.
    bool lit() const { return _lit; }
    void SetLit(bool v) { _lit = v; }

    // A new material with the same settings, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

private:
    std::string _name;
    Color _color;
    std::shared_ptr<Texture> _mainTexture;
    Vector2 _offset{0.0f};
    Vector2 _scale{1.0f};
    MaterialMode _mode = MaterialMode::Opaque;
    bool _lit = true;
};

}  // namespace engine
