/*
 * Builds materials and copies them: a clone takes over every setting by value except the texture,
 * which both materials then share through one pointer.
 */
#include "engine/media/Material.h"

#include "engine/media/Texture.h"

namespace engine {

Material::Material(Color color, std::string name) : _name(std::move(name)), _color(color) {}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(_color, _name + " (Instance)");
    m->_mainTexture = _mainTexture;
    m->_offset = _offset;
    m->_scale = _scale;
    m->_mode = _mode;
    m->_lit = _lit;
    return m;
}

}  // namespace engine
