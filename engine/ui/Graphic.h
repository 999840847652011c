#pragma once
// Things a canvas draws: images, raw images (a texture with a UV rectangle) and texts.
// The renderer reads everything it needs through the const accessors below, in the
// order UIDrawList gives (engine/ui/UIDraw.h). A graphic that is a raycast target
// catches pointer presses inside its rectangle, whatever its colour or alpha.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

enum class GraphicKind { Image, RawImage, Text, Invisible };

class Graphic : public Component {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v);

    virtual GraphicKind kind() const = 0;

    // The colour a Selectable's transition multiplies in (white when none).
    const Color& tint() const { return _tint; }
    void SetTint(const Color& c) { _tint = c; }

    // An extra alpha that widgets fade (a toggle's checkmark); 1 by default.
    float rendererAlpha() const { return _rendererAlpha; }
    void SetRendererAlpha(float a) { _rendererAlpha = a; }

    // color × tint, with the alpha also multiplied by the renderer alpha and the canvas
    // groups above.
    Color effectiveColor() const;
    // The object's RectTransform (added when missing, for the non-const form).
    RectTransform* rectTransform();
    const RectTransform* rectTransform() const;
    Rect screenRect() const;
    // The root canvas this graphic is drawn on; none outside a canvas.
    Canvas* canvas() const;

    void Awake() override;

private:
    Color _color = Color::white();
    Color _tint = Color::white();
    float _rendererAlpha = 1.0f;
    bool _raycastTarget = true;
    // canvas() as last found, while UILayout::trees() is still `_canvasAt` (0: not found).
    mutable Canvas* _canvas = nullptr;
    mutable uint64_t _canvasAt = 0;
};

// A picture cut from a texture. A sprite without a texture is drawn as a plain
// rectangle in the image's colour (rounded when the image has a corner radius).
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;                // pixels of the texture (origin bottom-left)
    Vector4 border{0.0f};     // left, bottom, right, top in pixels, for sliced images
    float pixelsPerUnit = 100.0f;
};
using SpritePtr = std::shared_ptr<const Sprite>;
// A sprite covering the whole texture.
SpritePtr MakeSprite(std::shared_ptr<Texture> texture, std::string name = {});

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where filling starts: Horizontal Left = 0, Right = 1; Vertical Bottom = 0, Top = 1;
    // Radial360 Bottom = 0, Right = 1, Top = 2, Left = 3.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    GraphicKind kind() const override { return GraphicKind::Image; }

    const SpritePtr& sprite() const { return _sprite; }
    void SetSprite(SpritePtr s) { _sprite = std::move(s); }
    Type type() const { return _type; }
    void SetType(Type t) { _type = t; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; }
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v) { _fillClockwise = v; }
    // The drawn part of a Filled image, 0..1.
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float v);  // clamped to [0, 1]
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v) { _preserveAspect = v; }
    // Rounds the corners of the drawn rectangle, in canvas units.
    float cornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float r) { _cornerRadius = r > 0 ? r : 0; }

    // The rectangle actually drawn, in screen pixels: the screen rect, shrunk to the
    // sprite's aspect (centred) when preserveAspect is set and a sprite has a size.
    Rect drawRect() const { return FitToSprite(screenRect()); }
    // `r` shrunk to the sprite's aspect as drawRect does (unchanged without preserveAspect).
    Rect FitToSprite(const Rect& r) const;

private:
    SpritePtr _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
    float _cornerRadius = 0.0f;
};

class RawImage : public Graphic {
public:
    GraphicKind kind() const override { return GraphicKind::RawImage; }

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> t) { _texture = std::move(t); }
    // The part of the texture shown, in 0..1 texture coordinates (origin bottom-left).
    const Rect& uvRect() const { return _uv; }
    void SetUvRect(const Rect& r) { _uv = r; }

private:
    std::shared_ptr<Texture> _texture;
    Rect _uv{0, 0, 1, 1};
};

// Where a text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    Text() { SetColor({50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f}); }
    GraphicKind kind() const override { return GraphicKind::Text; }

    const std::string& text() const { return _text; }
    void SetText(std::string t) { _text = std::move(t); }
    // The font by name; the renderer maps names to font files (empty: its default).
    const std::string& font() const { return _font; }
    void SetFont(std::string f) { _font = std::move(f); }
    // In canvas units; at least 1.
    int fontSize() const { return _fontSize; }
    void SetFontSize(int s) { _fontSize = s < 1 ? 1 : s; }
    FontStyle fontStyle() const { return _style; }
    void SetFontStyle(FontStyle s) { _style = s; }
    bool bold() const { return _style == FontStyle::Bold || _style == FontStyle::BoldAndItalic; }
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { _lineSpacing = s; }
    HorizontalWrapMode horizontalOverflow() const { return _hWrap; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { _hWrap = m; }
    VerticalWrapMode verticalOverflow() const { return _vWrap; }
    void SetVerticalOverflow(VerticalWrapMode m) { _vWrap = m; }
    // Best fit: the renderer picks the largest size in [min, max] that fits the rectangle.
    bool resizeTextForBestFit() const { return _bestFit; }
    void SetResizeTextForBestFit(bool v) { _bestFit = v; }
    int resizeTextMinSize() const { return _minSize; }
    void SetResizeTextMinSize(int s) { _minSize = s < 1 ? 1 : s; }
    int resizeTextMaxSize() const { return _maxSize; }
    void SetResizeTextMaxSize(int s) { _maxSize = s < 1 ? 1 : s; }

private:
    std::string _text;
    std::string _font;
    int _fontSize = 14;
    FontStyle _style = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1.0f;
    HorizontalWrapMode _hWrap = HorizontalWrapMode::Wrap;
    VerticalWrapMode _vWrap = VerticalWrapMode::Truncate;
    bool _bestFit = false;
    int _minSize = 10;
    int _maxSize = 40;
};

}  // namespace engine
