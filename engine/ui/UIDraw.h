#pragma once
// What the renderer draws of the UI, in order: root canvases by ascending sortingOrder,
// and within a canvas its objects depth first in sibling order (a later sibling is
// drawn over an earlier one). Graphics that draw nothing (click catchers), disabled
// ones, those on inactive objects and those whose effective alpha is 0 are left out.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

struct UIDrawItem {
    const Graphic* graphic = nullptr;
    GraphicKind kind = GraphicKind::Image;
    // Screen pixels, origin bottom-left, y up. For an image with preserveAspect, the
    // aspect-fitted rectangle.
    Rect rect;
    // color × tint × renderer alpha × canvas-group alpha.
    Color color;
    // Pixels per canvas unit here (font sizes and corner radii are in canvas units).
    Vector2 scale{1.0f};
    // When set, only the part inside `clip` (screen pixels) is drawn.
    bool clipped = false;
    Rect clip;
    int sortingOrder = 0;

    const Image* image() const { return kind == GraphicKind::Image ? static_cast<const Image*>(graphic) : nullptr; }
    const RawImage* rawImage() const {
        return kind == GraphicKind::RawImage ? static_cast<const RawImage*>(graphic) : nullptr;
    }
    const Text* text() const { return kind == GraphicKind::Text ? static_cast<const Text*>(graphic) : nullptr; }
};

// Replaces `out` with the current draw list (reusing its storage).
void CollectUIDrawList(std::vector<UIDrawItem>& out);
std::vector<UIDrawItem> UIDrawList();

}  // namespace engine
