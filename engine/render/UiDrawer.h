#pragma once
// Turns the UI draw list into quads: images as coloured (rounded) rectangles or
// sprites, with their fill, raw images (textures, render textures, video frames),
// texts through the text cache, a pressed button drawn slightly smaller, and the
// on-screen joystick's ring while a drag holds it.
#include <vector>

#include "engine/render/GlRenderer.h"
#include "engine/ui/UIDraw.h"

namespace engine::render {

class SceneRenderer;
class TextCache;
class GpuTextures;

// Where a text of that size sits in its rectangle for an alignment (pixels, the
// text's bottom-left corner), snapped to whole pixels so glyphs stay crisp.
Vector2 PlaceText(const Rect& rect, TextAnchor anchor, float textWidth, float textHeight);

// The part of `rect` and of the uv rectangle a horizontal or vertical fill keeps.
void FillLinear(const Image& image, float amount, UiQuad& quad);

class UiDrawer {
public:
    // Draws every canvas, then the joystick, over the whole current target.
    void Draw(SceneRenderer& scene);
    // The quads of the current UI without drawing them (what Draw sends).
    const std::vector<UiQuad>& Build(TextCache& text, GpuTextures& textures);

private:
    void AddImage(const UIDrawItem& item, GpuTextures& textures);
    void AddRawImage(const UIDrawItem& item, GpuTextures& textures);
    void AddText(const UIDrawItem& item, TextCache& text);
    void AddJoystick();
    void Push(UiQuad q, const UIDrawItem& item);

    std::vector<UIDrawItem> _items;
    std::vector<UiQuad> _quads;
};

}  // namespace engine::render
