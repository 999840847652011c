/*
 * Rebuilds the UI of one frame as a flat list of quads in draw-list order, with the joystick's
 * quads last. Build sends each collected item to the function for its kind, and those functions
 * hand their quads to Push, which narrows the clip, drops what cannot show and shrinks whatever
 * belongs to a pressed control. The joystick has no item behind it, so its quads go straight into
 * the list. Positions grow upwards, so a quad's x and y are its bottom-left corner. The list
 * belongs to the drawer and is overwritten by the next Build.
 */
#include "engine/render/UiDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/media/Texture.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::render {

namespace {

// A held button shrinks this much about its centre: the pressed look, on top of the
// colour tint its transition gives.
constexpr float kPressedScale = 0.95f;

// Gives the clip as left, bottom, right and top edges, so that two clips combine by plain max and
// min. An unclipped item gets bounds so wide that they leave the other clip unchanged.
Vector4 ClipOf(const UIDrawItem& item) {
    if (!item.clipped) return {-1e9f, -1e9f, 1e9f, 1e9f};
    return {item.clip.xMin(), item.clip.yMin(), item.clip.xMax(), item.clip.yMax()};
}

// Clips that do not overlap give a minimum past the maximum instead of a special value: x ranges 0
// to 10 and 20 to 30 become 20 to 10. Push tests for exactly that.
Vector4 Intersect(const Vector4& a, const Vector4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// The nearest selectable at or above the graphic that a pointer holds down.
const Selectable* PressedOwner(const Graphic& g) {
    // The walk starts at the graphic itself, so both a button's background and a label below it
    // find the button. A selectable that is not pressed does not end the walk; a pressed one
    // further up still counts.
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        const Selectable* s = t->gameObject().GetComponent<Selectable>();
        if (s && s->isPressed()) return s;
    }
    return nullptr;
}

// Both helpers read the anchor as a 3 by 3 grid counted row by row from the upper left: value 5
// gives column 5 % 3 = 2 (right) and row 5 / 3 = 1 (middle).
int HorizontalPart(TextAnchor a) { return int(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalPart(TextAnchor a) { return int(a) / 3; }    // 0 upper, 1 middle, 2 lower

// A quad over the item's rectangle in its colour.
UiQuad QuadOver(const UIDrawItem& item) {
    UiQuad q;
    q.x = item.rect.x;
    q.y = item.rect.y;
    q.width = item.rect.width;
    q.height = item.rect.height;
    q.color = item.color;
    return q;
}

}  // namespace

// Starts from the upper-left placement, which the default cases keep. Text larger than the
// rectangle is not clamped, so centred text spills equally on both sides. In a rectangle from 0 to
// 101, text 40 wide is centred at 50.5 - 20 = 30.5, which rounds to 31.
Vector2 PlaceText(const Rect& rect, TextAnchor anchor, float w, float h) {
    float x = rect.xMin(), y = rect.yMax() - h;
    switch (HorizontalPart(anchor)) {
        case 1: x = rect.center().x - w * 0.5f; break;
        case 2: x = rect.xMax() - w; break;
        default: break;
    }
    switch (VerticalPart(anchor)) {
        case 1: y = rect.center().y - h * 0.5f; break;
        case 2: y = rect.yMin(); break;
        default: break;
    }
    return {std::round(x), std::round(y)};
}

// Cuts the quad and its uv range by the same fraction, so the picture is cropped and not squashed.
// A quad at x 10, 200 wide, filled to 0.25 from the right keeps 50 pixels: x becomes 160 and u
// runs from 0.75 to 1.
void FillLinear(const Image& image, float amount, UiQuad& q) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    bool horizontal = image.fillMethod() == Image::FillMethod::Horizontal;
    bool fromFar = image.fillOrigin() == 1;  // Right or Top
    float& pos = horizontal ? q.x : q.y;
    float& size = horizontal ? q.width : q.height;
    float& u0 = horizontal ? q.uv.x : q.uv.y;
    float& u1 = horizontal ? q.uv.z : q.uv.w;
    float keep = size * amount, uKeep = (u1 - u0) * amount;
    if (fromFar) {
        pos += size - keep;
        u0 = u1 - uKeep;
    } else {
        u1 = u0 + uKeep;
    }
    // Written last, because the shift for a far origin needs the full length; size refers to the
    // quad's own field.
    size = keep;
}

void UiDrawer::Push(UiQuad q, const UIDrawItem& item) {
    // Combines with the quad's clip instead of replacing it, since AddText may already have
    // narrowed it to the text's rectangle.
    q.clip = Intersect(q.clip, ClipOf(item));
    // Empty fills and nine-patch strips squeezed to nothing end here. The clip is only checked for
    // being empty; a quad lying wholly outside a valid clip is still queued.
    if (q.clip.x >= q.clip.z || q.clip.y >= q.clip.w || q.width <= 0.0f || q.height <= 0.0f) return;
    if (const Selectable* s = PressedOwner(*item.graphic)) {
        const RectTransform* rt = s->GetComponent<RectTransform>();
        // Shrinking about the selectable's centre, not the quad's, keeps a button's background and
        // label together. With the centre at 100, a quad from 60 to 140 becomes 62 to 138. The
        // clip is not scaled.
        Vector2 c = rt ? rt->screenRect().center() : Vector2(q.x + q.width * 0.5f, q.y + q.height * 0.5f);
        q.x = c.x + (q.x - c.x) * kPressedScale;
        q.y = c.y + (q.y - c.y) * kPressedScale;
        q.width *= kPressedScale;
        q.height *= kPressedScale;
        q.cornerRadius *= kPressedScale;
    }
    _quads.push_back(q);
}

void UiDrawer::AddImage(const UIDrawItem& item, GpuTextures& textures) {
    const Image& image = *item.image();
    UiQuad q = QuadOver(item);
    // One radius serves both axes, so under uneven scaling the smaller factor decides.
    q.cornerRadius = image.cornerRadius() * std::min(item.scale.x, item.scale.y);
    const Sprite* sprite = image.sprite().get();
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    if (texture) {
        q.texture = textures.Resolve(texture);
        // The sprite's rectangle is in texture pixels: 64 to 128 in a texture 256 wide gives u
        // 0.25 to 0.5. The floor of 1 avoids dividing by zero for a texture without a size.
        float tw = float(std::max(texture->width(), 1)), th = float(std::max(texture->height(), 1));
        q.uv = {sprite->rect.xMin() / tw, sprite->rect.yMin() / th, sprite->rect.xMax() / tw, sprite->rect.yMax() / th};
    }

    if (image.type() == Image::Type::Filled) {
        if (image.fillMethod() == Image::FillMethod::Radial360) {
            // A radial fill keeps the whole quad and passes the angles along, while a linear fill
            // changes the geometry here.
            q.radialFill = image.fillAmount();
            // Origins count Bottom, Right, Top, Left; turns count from 12 o'clock.
            static const float kStartTurn[4] = {0.5f, 0.25f, 0.0f, 0.75f};
            q.radialStart = kStartTurn[std::clamp(image.fillOrigin(), 0, 3)];
            q.radialClockwise = image.fillClockwise();
            if (q.radialFill <= 0.0f) return;
        } else {
            FillLinear(image, image.fillAmount(), q);
        }
        Push(q, item);
        return;
    }

    // Without a texture or a border there is nothing to slice, so the image stays one quad and
    // keeps its rounded corners.
    bool sliced = image.type() == Image::Type::Sliced && texture && sprite->border != Vector4(0.0f);
    if (!sliced) {
        Push(q, item);
        return;
    }
    // Nine patches: the corners keep their size, the edges and the middle stretch.
    float unit = 100.0f / std::max(sprite->pixelsPerUnit, 1e-3f);
    float tw = float(texture->width()), th = float(texture->height());
    const Vector4& b = sprite->border;  // left, bottom, right, top (texture pixels)
    // Cut positions along each axis, with borders turned from texture pixels into screen pixels.
    // At 200 pixels per unit, unit is 0.5, so a border of 20 at scale 2 covers 20 pixels; a
    // rectangle from 0 to 100 is then cut at 20 and 80.
    float xs[4] = {q.x, q.x + b.x * unit * item.scale.x, q.x + q.width - b.z * unit * item.scale.x, q.x + q.width};
    float ys[4] = {q.y, q.y + b.y * unit * item.scale.y, q.y + q.height - b.w * unit * item.scale.y, q.y + q.height};
    // A rectangle smaller than its borders squeezes them evenly.
    if (xs[1] > xs[2]) xs[1] = xs[2] = (xs[1] + xs[2]) * 0.5f;
    // Borders of 30 in a height of 40 put the cuts at 30 and 10; both move to 20, and Push drops
    // the middle row of zero height.
    if (ys[1] > ys[2]) ys[1] = ys[2] = (ys[1] + ys[2]) * 0.5f;
    const Rect& r = sprite->rect;
    // The uv cuts stay at the true borders even when the rectangle squeezes them, so corners are
    // compressed and not cropped.
    float us[4] = {r.xMin() / tw, (r.xMin() + b.x) / tw, (r.xMax() - b.z) / tw, r.xMax() / tw};
    float vs[4] = {r.yMin() / th, (r.yMin() + b.y) / th, (r.yMax() - b.w) / th, r.yMax() / th};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            UiQuad part = q;
            // Otherwise each of the patches would be rounded on its own, inside the image too.
            part.cornerRadius = 0.0f;
            part.x = xs[i];
            part.y = ys[j];
            part.width = xs[i + 1] - xs[i];
            part.height = ys[j + 1] - ys[j];
            part.uv = {us[i], vs[j], us[i + 1], vs[j + 1]};
            Push(part, item);
        }
}

void UiDrawer::AddRawImage(const UIDrawItem& item, GpuTextures& textures) {
    const RawImage& raw = *item.rawImage();
    UiQuad q = QuadOver(item);
    if (raw.texture()) {
        q.texture = textures.Resolve(raw.texture().get());
        // A texture with nothing in it yet (a video before its first frame) shows
        // the colour alone, as an untextured raw image does.
        const Rect& uv = raw.uvRect();
        q.uv = {uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax()};
    }
    Push(q, item);
}

void UiDrawer::AddText(const UIDrawItem& item, TextCache& text) {
    const Text& t = *item.text();
    if (t.text().empty() || item.rect.width <= 0.0f || item.rect.height <= 0.0f) return;
    // Text is rendered at its final pixel size instead of being stretched: font size 20 at scale
    // 1.5 asks for 30 pixels.
    float scale = item.scale.y > 0.0f ? item.scale.y : 1.0f;
    TextKey key;
    key.text = t.text();
    key.bold = t.bold();
    key.italic = t.fontStyle() == FontStyle::Italic || t.fontStyle() == FontStyle::BoldAndItalic;
    key.align = TextAlign(HorizontalPart(t.alignment()));
    // At least 1, because a width of 0 means no wrapping to the cache, and a rectangle 0.6 wide
    // would truncate to that.
    key.wrapWidth = t.horizontalOverflow() == HorizontalWrapMode::Wrap ? std::max(int(item.rect.width), 1) : 0;
    key.pixelSize = std::max(int(std::lround(float(t.fontSize()) * scale)), 1);
    if (t.resizeTextForBestFit()) {
        // The largest size in range whose text fits the rectangle (sizes in canvas units).
        int lo = std::min(t.resizeTextMinSize(), t.resizeTextMaxSize()), hi = t.resizeTextMaxSize(), best = lo;
        // Binary search that relies on larger sizes taking more room. For 10 to 40 with 24 the
        // largest that fits, it tries 25, 17, 21, 23 and 24. If nothing fits, best stays at the
        // minimum. Measure is used so that rejected sizes make no textures.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            key.pixelSize = std::max(int(std::lround(float(mid) * scale)), 1);
            int w = 0, h = 0;
            text.Measure(key, w, h);
            if (float(w) <= item.rect.width + 0.5f && float(h) <= item.rect.height + 0.5f) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // The key still holds the last size tried, which may be one that did not fit.
        key.pixelSize = std::max(int(std::lround(float(best) * scale)), 1);
    }
    TextTexture tex = text.Get(key);
    if (!tex.texture) return;
    Vector2 at = PlaceText(item.rect, t.alignment(), float(tex.width), float(tex.height));
    UiQuad q;
    q.x = at.x;
    q.y = at.y;
    q.width = float(tex.width);
    q.height = float(tex.height);
    q.color = item.color;
    q.texture = tex.texture;
    if (t.verticalOverflow() == VerticalWrapMode::Truncate)
        q.clip = Intersect(q.clip, {item.rect.xMin(), item.rect.yMin(), item.rect.xMax(), item.rect.yMax()});
    Push(q, item);
}

void UiDrawer::AddJoystick() {
    const Joystick& j = Input::joystick();
    if (!j.active()) return;
    float r = std::max(j.radius(), 4.0f);
    UiQuad ring;
    ring.x = j.origin().x - r;
    ring.y = j.origin().y - r;
    ring.width = ring.height = 2.0f * r;
    ring.cornerRadius = r;
    // The ring is 7% of the radius thick: 7 pixels at radius 100, but never under 3.
    ring.border = std::max(3.0f, r * 0.07f);
    ring.color = Color(1.0f, 1.0f, 1.0f, 0.6f);
    UiQuad disc = ring;
    disc.border = 0.0f;
    disc.color = Color(0.0f, 0.0f, 0.0f, 0.15f);
    float k = r * 0.45f;
    UiQuad knob;
    knob.x = j.knobPosition().x - k;
    knob.y = j.knobPosition().y - k;
    knob.width = knob.height = 2.0f * k;
    knob.cornerRadius = k;
    knob.color = Color(1.0f, 1.0f, 1.0f, 0.75f);
    // The disc goes in first so that the ring and the knob are drawn over it.
    _quads.push_back(disc);
    _quads.push_back(ring);
    _quads.push_back(knob);
}

const std::vector<UiQuad>& UiDrawer::Build(TextCache& text, GpuTextures& textures) {
    // Clearing keeps the vector's capacity, so a UI of steady size is rebuilt without allocating
    // its list again.
    _quads.clear();
    CollectUIDrawList(_items);
    for (const UIDrawItem& item : _items) {
        switch (item.kind) {
            case GraphicKind::Image: AddImage(item, textures); break;
            case GraphicKind::RawImage: AddRawImage(item, textures); break;
            case GraphicKind::Text: AddText(item, text); break;
            case GraphicKind::Invisible: break;
        }
    }
    AddJoystick();
    return _quads;
}

void UiDrawer::Draw(SceneRenderer& scene) {
    scene.renderer().DrawUi(Build(scene.text(), scene.textures()));
}

}  // namespace engine::render
