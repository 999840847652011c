/*
 * Scrolls a row of pages through one number, _scroll, which Layout writes as the content's
 * negative x position. _page fixes where _scroll should rest, and Update eases it there on frames
 * without a drag. While a drag runs, OnDrag sets _scroll straight from the pointer; OnEndDrag then
 * picks the page and leaves the remaining motion to Update.
 */
#include "engine/ui/PagedScrollView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* PagedScrollView::content() const {
    // When _content yields null, the first child stands in, gaining a RectTransform if it lacks
    // one.
    if (RectTransform* c = _content.Get()) return c;
    if (transform().childCount() == 0) return nullptr;
    return &RectTransform::Of(transform().GetChild(0)->gameObject());
}

void PagedScrollView::SetContent(RectTransform* c) {
    _content = c;
    Layout();
}

int PagedScrollView::pageCount() const {
    RectTransform* c = content();
    return c ? c->transform().childCount() : 0;
}

float PagedScrollView::pageStride() const {
    const auto* rt = GetComponent<RectTransform>();
    return (rt ? rt->rect().width : 0.0f) + _spacing;
}

bool PagedScrollView::isMoving() const {
    return !_dragging && std::fabs(_scroll - TargetScroll()) > 0.0f;
}

void PagedScrollView::SetSpacing(float s) {
    _spacing = s;
    _scroll = TargetScroll();
    Layout();
}

void PagedScrollView::SetPage(int page) {
    // Returning here keeps onPageChanged silent when the page stays; _page is stored before the
    // event so listeners read the new value.
    if (page == _page) return;
    _page = page;
    _onPageChanged.Raise(page);
}

void PagedScrollView::GoToPage(int page, bool animate) {
    if (page < 0 || page >= pageCount()) return;
    // Ends a running drag, so its later OnDrag and OnEndDrag calls return early and cannot
    // override this page.
    _dragging = false;
    SetPage(page);
    if (!animate || _transitionSpeed <= 0) _scroll = TargetScroll();
    Layout();
}

void PagedScrollView::Awake() {
    RectTransform::Of(gameObject());
    if (!GetComponent<RectMask2D>()) gameObject().AddComponent<RectMask2D>();
}

void PagedScrollView::Update() {
    if (!_dragging) {
        float target = TargetScroll();
        float dt = Time::unscaledDeltaTime();
        if (_transitionSpeed <= 0) {
            _scroll = target;
        } else {
            // Exponential ease: the same fraction of the rest each second, whatever the
            // frame rate; the last fraction of a unit snaps so the motion ends.
            float k = 1.0f - std::exp(-_transitionSpeed * dt);
            _scroll += (target - _scroll) * k;
            if (std::fabs(target - _scroll) < 0.5f) _scroll = target;
        }
    }
    Layout();
}

void PagedScrollView::Layout() {
    RectTransform* c = content();
    auto* view = GetComponent<RectTransform>();
    if (!c || !view) return;
    float w = view->rect().width;
    int n = c->transform().childCount();
    c->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    c->SetPivot({0.0f, 0.5f});
    // There is one gap fewer than pages: three pages 300 wide with spacing 20 need 940 units.
    c->SetSizeDelta({n > 0 ? float(n) * w + float(n - 1) * _spacing : 0.0f, 0.0f});
    c->SetAnchoredPosition({-_scroll, 0.0f});
    for (int i = 0; i < n; ++i) {
        RectTransform& page = RectTransform::Of(c->transform().GetChild(i)->gameObject());
        page.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        page.SetPivot({0.0f, 0.5f});
        page.SetSizeDelta({w, 0.0f});
        page.SetAnchoredPosition({float(i) * (w + _spacing), 0.0f});
    }
}

float PagedScrollView::DragUnits(const PointerEventData& e) const {
    const auto* rt = GetComponent<RectTransform>();
    // Pointer positions are pixels but _scroll is in canvas units, so 80 pixels at scale 2 count
    // as 40.
    float scale = rt ? rt->screenScale().x : 1.0f;
    return scale != 0 ? (e.position.x - e.pressPosition.x) / scale : 0.0f;
}

void PagedScrollView::OnBeginDrag(const PointerEventData&) {
    _dragging = true;
    _dragStartScroll = _scroll;
}

void PagedScrollView::OnDrag(const PointerEventData& e) {
    if (!_dragging) return;
    _scroll = _dragStartScroll - DragUnits(e);
    Layout();
}

void PagedScrollView::OnEndDrag(const PointerEventData& e) {
    if (!_dragging) return;
    _dragging = false;
    int n = pageCount();
    if (n == 0) return;
    float moved = DragUnits(e);
    float stride = pageStride();
    int page = _page;
    // With stride 320 and threshold 0.1, about 32 units turn one page, counted from _page however
    // long the drag.
    if (stride > 0 && std::fabs(moved) >= _swipeThreshold * stride) {
        // Dragging the content to the left brings the next page in.
        page = _page + (moved < 0 ? 1 : -1);
    } else if (stride > 0) {
        // A drag can begin mid-transition, so the nearest page may differ from _page: 200 / 320
        // rounds to 1.
        page = int(std::lround(_scroll / stride));
    }
    SetPage(Mathf::Clamp(page, 0, n - 1));
}

}  // namespace engine
