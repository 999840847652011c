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
    return Place(parent, child, child.gameObject().GetComponent<RectTransform>());
}

UINode UILayout::Place(const UINode& parent, const Transform& child, const RectTransform* rt) {
    UINode n;
    Vector2 local;
    if (rt) {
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

UIRoot UILayout::RootOf(const Canvas* canvas) {
    return {canvas, engine::Screen::width(), engine::Screen::height(), canvas ? canvas->scaleFactor() : 1.0f};
}

UINode UILayout::CachedRoot(const Canvas& canvas, const UIRoot& root, uint64_t& serial) {
    const auto* rt = canvas.GetComponent<RectTransform>();
    if (rt && rt->HoldsTop(root)) {
        serial = rt->_resolved.serial;
        return rt->_resolved.node;
    }
    UINode n = RootCanvas(canvas);
    serial = rt ? rt->Remember(n, root, true, 0) : 0;
    return n;
}

UINode UILayout::CachedChild(const UINode& parent, uint64_t parentSerial, const Transform& child, const UIRoot& root,
                             uint64_t& serial) {
    const auto* rt = child.gameObject().GetComponent<RectTransform>();
    if (rt && rt->HoldsUnder(parentSerial)) {
        serial = rt->_resolved.serial;
        return rt->_resolved.node;
    }
    UINode n = Place(parent, child, rt);
    serial = rt ? rt->Remember(n, root, false, parentSerial) : 0;
    return n;
}

UINode UILayout::Resolve(const Transform& t) {
    // Every setter resolves its object, so the chain stays off the heap for the usual depths.
    struct Link {
        const Transform* t;
        const RectTransform* rt;
    };
    constexpr size_t kInline = 32;
    Link inlineChain[kInline];
    std::vector<Link> deepChain;
    size_t depth = 0;
    auto at = [&](size_t i) -> Link& { return depth > kInline ? deepChain[i] : inlineChain[i]; };
    auto climb = [&](const Transform* from, bool toTheTop) -> const RectTransform* {
        for (const Transform* p = from; p; p = p->parent()) {
            const auto* rt = p->gameObject().GetComponent<RectTransform>();
            if (depth == kInline) deepChain.assign(inlineChain, inlineChain + kInline);
            if (depth >= kInline)
                deepChain.push_back({p, rt});
            else
                inlineChain[depth] = {p, rt};
            ++depth;
            if (!toTheTop && rt && rt->_resolved.top && rt->_resolved.epoch == epoch()) return rt;
        }
        return nullptr;
    };
    UINode n;
    UIRoot root;
    uint64_t serial = 0;  // of the node `n` is, 0 when not remembered
    size_t i = 0;
    // The usual case: a setter on an object whose parent's node was found to hold, with
    // nothing changed since.
    if (const Transform* p = t.parent()) {
        const auto* up = p->gameObject().GetComponent<RectTransform>();
        if (up && up->Stamped()) {
            const auto* rt = t.gameObject().GetComponent<RectTransform>();
            serial = up->_resolved.serial;
            if (rt && rt->HoldsUnder(serial)) return rt->_resolved.node;
            n = Place(up->_resolved.node, t, rt);
            if (rt) rt->Remember(n, up->_resolved.root, false, serial);
            return n;
        }
    }
    // Climb to the canvas that was the top when this chain was last laid out; if it still
    // is, and measures the screen the same, its node holds. Otherwise climb on and start
    // afresh at the topmost canvas (what lies above it does not place the UI).
    const RectTransform* top = climb(&t, false);
    if (top) {
        root = RootOf(top->_resolved.root.canvas);
        if (top->HoldsTop(root)) {
            top->Stamp(root);
            n = top->_resolved.node;
            serial = top->_resolved.serial;
            i = depth - 1;
        } else {
            top = nullptr;
            (void)climb(at(depth - 1).t->parent(), true);
        }
    }
    if (!top) {
        size_t k = depth;
        const Canvas* canvas = nullptr;
        while (k-- > 0)
            if ((canvas = at(k).t->gameObject().GetComponent<Canvas>())) break;
        if (canvas) {
            root = RootOf(canvas);
            n = RootCanvas(*canvas);
            if (const RectTransform* rt = at(k).rt) serial = rt->Remember(n, root, true, 0);
            i = k;
        } else {
            // Under the bare screen nothing is remembered.
            root = UIRoot{};
            n = Screen();
            i = depth;
        }
    }
    while (i-- > 0) {
        const Link& l = at(i);
        if (root.canvas && l.rt && l.rt->HoldsUnder(serial)) {
            l.rt->Stamp(root);
            n = l.rt->_resolved.node;
            serial = l.rt->_resolved.serial;
            continue;
        }
        n = Place(n, *l.t, l.rt);
        serial = root.canvas && l.rt ? l.rt->Remember(n, root, false, serial) : 0;
    }
    return n;
}

bool UILayout::Relayout(const RectTransform& rt) {
    const Transform& t = rt.transform();
    const Transform* p = t.parent();
    const auto* up = p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!up || !up->Stamped()) return false;
    const RectTransform::Resolved& held = up->_resolved;
    (void)rt.Remember(Place(held.node, t, &rt), held.root, false, held.serial);
    return true;
}

Rect UILayout::ScreenRectNow(const RectTransform& rt) {
    const RectTransform::Resolved& r = rt._resolved;
    if (rt.Stamped()) return r.node.ScreenRect();
    const UINode n = Resolve(rt.transform());
    // Resolve remembered the node under a canvas (and found it to hold): stamp it, as
    // Resolve does for the nodes it passes on its way down.
    if (r.epoch == epoch() && r.root.canvas && r.node.origin == n.origin && r.node.scale == n.scale &&
        r.node.rect == n.rect)
        rt.Stamp(r.root);
    return n.ScreenRect();
}

// ---- RectTransform -------------------------------------------------------------------

RectTransform::RectTransform() = default;

// A RectTransform that goes changes how its children are placed. (One that comes needs
// nothing: the children of an object without one are never taken as holding.)
RectTransform::~RectTransform() { UILayout::Changed(); }

void RectTransform::Stamp(const UIRoot& root) const {
    Resolved& r = _resolved;
    r.root = root;
    r.stamped = true;
    r.stampVersion = transform().version();
    r.stampGeneration = UILayout::generation();
    r.stampScaler = root.canvas ? root.canvas->GetComponent<CanvasScaler>() : nullptr;
    r.stampScalerEnabled = r.stampScaler && r.stampScaler->enabled();
}

bool RectTransform::Stamped() const {
    // The generation first: while it holds, the canvas and the scaler are the ones stamped.
    const Resolved& r = _resolved;
    return r.stamped && !r.stale && r.stampGeneration == UILayout::generation() && r.epoch == UILayout::epoch() &&
           r.root.canvas && r.root.width == engine::Screen::width() && r.root.height == engine::Screen::height() &&
           (!r.stampScaler || r.stampScaler->enabled() == r.stampScalerEnabled) &&
           r.stampVersion == transform().version();
}

bool RectTransform::Sits() const {
    const Resolved& r = _resolved;
    if (r.stale) return false;
    const Transform& t = transform();
    const Vector3& lp = t.localPosition();
    const Vector3& ls = t.localScale();
    return lp.x == r.local.x && lp.y == r.local.y && ls.x == r.scale.x && ls.y == r.scale.y;
}

bool RectTransform::HoldsTop(const UIRoot& root) const {
    Resolved& r = _resolved;
    if (!r.top || r.epoch != UILayout::epoch() || !(r.root == root) || !Sits()) return false;
    const Transform& t = transform();
    if (r.version == t.version()) return true;
    // Something above moved: the node holds unless the canvas changed parent or a
    // canvas came above it.
    if (t.parent() != r.parent) return false;
    for (const Transform* p = t.parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return false;
    r.version = t.version();
    return true;
}

bool RectTransform::HoldsUnder(uint64_t parentSerial) const {
    // A serial names one node value of one RectTransform: the same serial is the same
    // parent, placed where it was, under the same root (a root that changed, or a canvas
    // that came or went, lays the top out again to a node with a new serial).
    return !_resolved.top && parentSerial != 0 && _resolved.parentSerial == parentSerial && Sits();
}

uint64_t RectTransform::Remember(const UINode& node, const UIRoot& root, bool top, uint64_t parentSerial) const {
    static uint64_t serials = 0;  // only rises; compared for equality
    Resolved& r = _resolved;
    // A node laid out again to the same value keeps its serial, so that what hangs below
    // it still holds.
    const bool same = r.serial != 0 && r.epoch == UILayout::epoch() && r.root == root &&
                      r.node.origin == node.origin && r.node.scale == node.scale && r.node.rect == node.rect;
    const Transform& t = transform();
    r.node = node;
    r.epoch = UILayout::epoch();
    if (!same) {
        r.serial = ++serials;
        if (t.childCount() > 0) UILayout::Changed();
    }
    r.stamped = false;
    r.parentSerial = parentSerial;
    r.root = root;
    r.top = top;
    r.stale = false;
    r.local = Vector2(t.localPosition().x, t.localPosition().y);
    r.scale = Vector2(t.localScale().x, t.localScale().y);
    if (top) {
        r.parent = t.parent();
        r.version = t.version();
    }
    return r.serial;
}

void RectTransform::Sync() {
    _resolved.stale = true;
    if (!UILayout::Relayout(*this)) (void)UILayout::Resolve(transform());
}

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
