/*
 * Works out a graphic's combined colour, screen rectangle and topmost canvas, and fits an image's
 * rectangle to its sprite. Colour and rectangle are worked out on each call, while the canvas is
 * cached against UILayout's tree stamp.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/media/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace engine {

Color Graphic::effectiveColor() const {
    Color c = _color * _tint;
    c.a *= _rendererAlpha * EffectiveAlpha(gameObject());
    return c;
}

RectTransform* Graphic::rectTransform() { return &RectTransform::Of(gameObject()); }

// Only looks the component up, so it can answer null; screenRect then gives a default rectangle.
const RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Rect Graphic::screenRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->screenRect() : Rect{};
}

Canvas* Graphic::canvas() const {
    // Which canvases lie above depends only on the tree: the answer holds until it changes.
    UILayout::WatchTrees();
    // The stamp decides, not the pointer, so a null answer is cached too.
    if (_canvasAt == UILayout::trees()) return _canvas;
    Canvas* c = GetComponentInParent<Canvas>();
    _canvas = c ? c->rootCanvas() : nullptr;
    _canvasAt = UILayout::trees();
    return _canvas;
}

void Graphic::Awake() { RectTransform::Of(gameObject()); }

void Graphic::SetRaycastTarget(bool v) {
    if (_raycastTarget == v) return;
    _raycastTarget = v;
    UILayout::TargetsChanged();
}

SpritePtr MakeSprite(std::shared_ptr<Texture> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        s->rect = Rect(0, 0, float(texture->width()), float(texture->height()));
        if (name.empty()) name = texture->name();
    }
    s->name = std::move(name);
    s->texture = std::move(texture);
    return s;
}

void Image::SetFillAmount(float v) { _fillAmount = std::isnan(v) ? 0.0f : Mathf::Clamp01(v); }

Rect Image::FitToSprite(const Rect& r) const {
    // The size checks also keep the divisions below from dividing by zero.
    if (!_preserveAspect || !_sprite || _sprite->rect.width <= 0 || _sprite->rect.height <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    float spriteAspect = _sprite->rect.width / _sprite->rect.height;
    // A 100 by 50 sprite in a 300 by 100 rectangle: 3 exceeds 2, so the width becomes 200 and x
    // moves by 50.
    if (r.width / r.height > spriteAspect) {
        float w = r.height * spriteAspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    // In a 100 by 100 rectangle that sprite gets height 50 and y moves by 25.
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

}  // namespace engine
