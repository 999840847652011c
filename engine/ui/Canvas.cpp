#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/media/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

// Canvases enabled now, kept as weak references so that a destroyed one drops out
// even if its OnDisable never ran.
std::vector<Ref<Canvas>>& Enabled() {
    static std::vector<Ref<Canvas>> list;
    return list;
}
uint64_t g_serial = 0;

constexpr float kMinScale = 1e-4f;

}  // namespace

float Canvas::scaleFactor() const {
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ScaleFactorFor({float(Screen::width()), float(Screen::height())});
    return _scaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    _scaleFactor = std::max(factor, kMinScale);
    UILayout::Changed();
}

bool Canvas::isRootCanvas() const {
    const Transform* p = transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>()) top = c;
    return top;
}

Vector2 Canvas::size() const {
    float s = scaleFactor();
    return {float(Screen::width()) / s, float(Screen::height()) / s};
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    RootCanvasesInDrawOrder(out);
    return out;
}

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<Canvas>& r) { return !r; });
    out.clear();
    for (const auto& r : list)
        if (r->isActiveAndEnabled() && r->isRootCanvas()) out.push_back(r.Get());
    // Enable serials are unique, so this is a total order (no stable sort, which would
    // take a buffer from the heap).
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->_sortingOrder != b->_sortingOrder) return a->_sortingOrder < b->_sortingOrder;
        return a->_enableSerial < b->_enableSerial;
    });
}

// A canvas that comes or goes changes where the trees above and below it start, and
// what a raycast meets in what order.
Canvas::Canvas() {
    UILayout::Invalidate();
    UILayout::TargetsChanged();
}

Canvas::~Canvas() {
    UILayout::Invalidate();
    UILayout::TargetsChanged();
    UILayout::TreesChanged();  // no graphic may keep it as its canvas
}

void Canvas::OnDestroy() {
    UILayout::Invalidate();
    UILayout::TargetsChanged();
}

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::SetSortingOrder(int order) {
    if (_sortingOrder == order) return;
    _sortingOrder = order;
    UILayout::TargetsChanged();
}

void Canvas::OnEnable() {
    _enableSerial = ++g_serial;
    Enabled().emplace_back(this);
    UILayout::TargetsChanged();
}

void Canvas::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
    UILayout::TargetsChanged();
}

// A scaler that comes or goes changes its canvas's factor.
CanvasScaler::CanvasScaler() { UILayout::Changed(); }

CanvasScaler::~CanvasScaler() { UILayout::Changed(); }

void CanvasScaler::Forget() {
    _askedFor = Vector2(-1.0f);
    UILayout::Changed();
}

void CanvasScaler::SetReferenceResolution(Vector2 r) {
    _reference = {std::max(r.x, 1.0f), std::max(r.y, 1.0f)};
    Forget();
}

void CanvasScaler::SetMatchWidthOrHeight(float m) {
    _match = Mathf::Clamp01(m);
    Forget();
}

void CanvasScaler::SetScaleFactor(float f) {
    _constantFactor = std::max(f, kMinScale);
    Forget();
}

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    if (_mode == ScaleMode::ConstantPixelSize) return _constantFactor;
    if (screen == _askedFor) return _answer;
    // Blending the logarithms keeps the factor between the two ratios in a way that is
    // symmetric for growing and shrinking: match 0.5 on a screen twice as wide and half
    // as tall as the reference gives exactly 1.
    float logW = std::log2(std::max(screen.x, 1.0f) / _reference.x);
    float logH = std::log2(std::max(screen.y, 1.0f) / _reference.y);
    _askedFor = screen;
    _answer = std::max(std::exp2(Mathf::LerpUnclamped(logW, logH, _match)), kMinScale);
    return _answer;
}

}  // namespace engine
