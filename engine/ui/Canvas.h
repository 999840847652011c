#pragma once
// The root of a UI tree, drawn over the 3D view (screen-space overlay). A root canvas
// covers the whole screen; its scale factor turns canvas units into pixels. Canvases
// are drawn in ascending sortingOrder (equal orders in the order they were enabled),
// so a higher order is on top. A canvas below another canvas is part of that tree.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);

    // Screen pixels per canvas unit: from a CanvasScaler on the same object when there
    // is one, otherwise the factor set here (default 1).
    float scaleFactor() const;
    void SetScaleFactor(float factor);

    // The canvas has no canvas above it.
    bool isRootCanvas() const;
    // The topmost canvas of this tree (this one for a root).
    Canvas* rootCanvas();
    // The screen in canvas units.
    Vector2 size() const;

    // Enabled root canvases on active objects, in draw order (bottom first).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // The same into `out` (replaced, its storage reused).
    static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
    uint64_t _enableSerial = 0;
};

// Makes a canvas's units follow the screen size. With ScaleWithScreenSize the factor
// blends, on a logarithmic scale, the width ratio (match 0) and the height ratio
// (match 1) of the screen to the reference resolution.
class CanvasScaler : public Component {
public:
    CanvasScaler();
    ~CanvasScaler() override;

    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode() const { return _mode; }
    void SetUiScaleMode(ScaleMode m) {
        _mode = m;
        Forget();
    }
    const Vector2& referenceResolution() const { return _reference; }
    // Components below one pixel are raised to one.
    void SetReferenceResolution(Vector2 r);
    float matchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m);  // clamped to [0, 1]
    // The factor used in ConstantPixelSize mode.
    float scaleFactor() const { return _constantFactor; }
    void SetScaleFactor(float f);

    // The factor for a screen of that size in pixels.
    float ScaleFactorFor(Vector2 screenSize) const;

private:
    ScaleMode _mode = ScaleMode::ScaleWithScreenSize;
    Vector2 _reference{1080.0f, 1920.0f};
    float _match = 0.0f;
    float _constantFactor = 1.0f;
    // The last screen size asked about and its factor: every layout asks, and the
    // answer changes only with the screen or the settings.
    mutable Vector2 _askedFor{-1.0f};
    mutable float _answer = 1.0f;
    // The settings changed: the factor is worked out again, and layouts stamped with the
    // old one are not trusted.
    void Forget();
};

}  // namespace engine
