#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"

namespace engine {

// ---- layout -------------------------------------------------------------------------

UINode UILayout::Screen() {
    UINode n;
    n.rect = Rect(0, 0, float(engine::Screen::width()), float(engine::Screen::height()));
    return n;
}

UINode UILayout::RootCanvas(const Canvas& canvas) {
    float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    float s = canvas.scaleFactor();
    UINode n;
    n.origin = {w * 0.5f, h * 0.5f};
    n.scale = {s, s};
    n.rect = Rect(-w * 0.5f / s, -h * 0.5f / s, w / s, h / s);
    // An overlay canvas at the top of its hierarchy sits at the screen centre with the
    // scale factor as its scale, so that world positions of UI objects are pixels.
    Transform& t = canvas.gameObject().transform();
    if (!t.parent()) {
        Vector3 p(n.origin, 0.0f), sc(s, s, 1.0f);
        if (t.localPosition() != p) t.SetLocalPosition(p);
        if (t.localScale() != sc) t.SetLocalScale(sc);
    }
    return n;
}

UINode UILayout::Child(const UINode& parent, const Transform& child) {
    UINode n;
    Vector2 local;
    if (const auto* rt = child.gameObject().GetComponent<RectTransform>()) {
        const Rect& pr = parent.rect;
        Vector2 ref = pr.min() + pr.size() * (rt->_anchorMin + (rt->_anchorMax - rt->_anchorMin) * rt->_pivot);
        Transform& tr = rt->gameObject().transform();
        Vector3 lp = tr.localPosition();
        if (rt->_hasWritten && !rt->_positionSet && (lp.x != rt->_written.x || lp.y != rt->_written.y))
            rt->_anchoredPosition = Vector2(lp.x, lp.y) - ref;
        rt->_positionSet = false;
        local = ref + rt->_anchoredPosition;
        if (lp.x != local.x || lp.y != local.y) tr.SetLocalPosition(Vector3(local, lp.z));
        rt->_written = local;
        rt->_hasWritten = true;
        Vector2 size = (rt->_anchorMax - rt->_anchorMin) * pr.size() + rt->_sizeDelta;
        n.rect = Rect(-rt->_pivot.x * size.x, -rt->_pivot.y * size.y, size.x, size.y);
    } else {
        Vector3 lp = child.localPosition();
        local = {lp.x, lp.y};
        n.rect = Rect(parent.rect.x - local.x, parent.rect.y - local.y, parent.rect.width, parent.rect.height);
    }
    Vector3 ls = child.localScale();
    n.origin = parent.ToScreen(local);
    n.scale = parent.scale * Vector2(ls.x, ls.y);
    return n;
}

UINode UILayout::Resolve(const Transform& t) {
    // Every setter resolves its object, so the chain stays off the heap for the usual depths.
    constexpr size_t kInline = 32;
    const Transform* inlineChain[kInline];
    std::vector<const Transform*> deepChain;
    size_t depth = 0;
    for (const Transform* p = &t; p; p = p->parent()) ++depth;
    if (depth > kInline) deepChain.resize(depth);
    const Transform** chain = depth > kInline ? deepChain.data() : inlineChain;
    {
        size_t i = 0;
        for (const Transform* p = &t; p; p = p->parent()) chain[i++] = p;
    }
    // Start at the topmost canvas; what lies above it does not place the UI.
    size_t top = depth;
    for (size_t i = depth; i-- > 0;)
        if (chain[i]->gameObject().GetComponent<Canvas>()) {
            top = i;
            break;
        }
    UINode n;
    size_t i;
    if (top < depth) {
        n = RootCanvas(*chain[top]->gameObject().GetComponent<Canvas>());
        i = top;
    } else {
        n = Screen();
        i = depth;
    }
    while (i-- > 0) n = Child(n, *chain[i]);
    return n;
}

// ---- RectTransform -------------------------------------------------------------------

void RectTransform::Sync() { (void)UILayout::Resolve(transform()); }

void RectTransform::SetAnchorMin(Vector2 v) {
    if (_anchorMin == v) return;
    _anchorMin = v;
    Sync();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (_anchorMax == v) return;
    _anchorMax = v;
    Sync();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (_anchorMin == min && _anchorMax == max) return;
    _anchorMin = min;
    _anchorMax = max;
    Sync();
}

void RectTransform::SetPivot(Vector2 v) {
    if (_pivot == v) return;
    _pivot = v;
    Sync();
}

Vector2 RectTransform::anchoredPosition() const {
    // Picks up a move of the Transform made since the last layout.
    (void)UILayout::Resolve(transform());
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    _anchoredPosition = v;
    _positionSet = true;
    Sync();
}

void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                              Vector2 sizeDelta) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _pivot = pivot;
    _sizeDelta = sizeDelta;
    _anchoredPosition = anchoredPosition;
    _positionSet = true;
    Sync();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (_sizeDelta == v) return;
    _sizeDelta = v;
    Sync();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - _sizeDelta * _pivot; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + _sizeDelta * (Vector2(1.0f) - _pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    _sizeDelta -= d;
    _anchoredPosition += d * (Vector2(1.0f) - _pivot);
    _positionSet = true;
    Sync();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    _sizeDelta += d;
    _anchoredPosition += d * _pivot;
    _positionSet = true;
    Sync();
}

void RectTransform::Stretch() {
    _anchorMin = Vector2(0.0f);
    _anchorMax = Vector2(1.0f);
    _sizeDelta = Vector2(0.0f);
    _anchoredPosition = Vector2(0.0f);
    _positionSet = true;
    Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    int a = axis == RectAxis::Horizontal ? 0 : 1;
    _sizeDelta[a] = size - parentSize()[a] * (_anchorMax[a] - _anchorMin[a]);
    Sync();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    int a = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    bool far = edge == RectEdge::Top || edge == RectEdge::Right;
    Vector2 pos = anchoredPosition();
    _anchorMin[a] = _anchorMax[a] = far ? 1.0f : 0.0f;
    _sizeDelta[a] = size;
    pos[a] = far ? -inset - size * (1.0f - _pivot[a]) : inset + size * _pivot[a];
    _anchoredPosition = pos;
    _positionSet = true;
    Sync();
}

Rect RectTransform::rect() const { return UILayout::Resolve(transform()).rect; }

Vector2 RectTransform::parentSize() const {
    const Transform* p = transform().parent();
    if (gameObject().GetComponent<Canvas>() && (!p || !p->gameObject().GetComponentInParent<Canvas>()))
        return rect().size();  // a root canvas covers the screen it is placed in
    if (!p) return UILayout::Screen().rect.size();
    return UILayout::Resolve(*p).rect.size();
}

Rect RectTransform::screenRect() const { return UILayout::Resolve(transform()).ScreenRect(); }

Vector2 RectTransform::screenScale() const { return UILayout::Resolve(transform()).scale; }

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    Rect r = screenRect();
    out[0] = {r.xMin(), r.yMin()};
    out[1] = {r.xMin(), r.yMax()};
    out[2] = {r.xMax(), r.yMax()};
    out[3] = {r.xMax(), r.yMin()};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const { return screenRect().Contains(p); }

Vector2 RectTransform::ScreenToLocalPoint(Vector2 p) const { return UILayout::Resolve(transform()).ToLocal(p); }

Vector2 RectTransform::LocalToScreenPoint(Vector2 p) const { return UILayout::Resolve(transform()).ToScreen(p); }

RectTransform& RectTransform::Of(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return *go.AddComponent<RectTransform>();
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

}  // namespace engine
