#pragma once
// A horizontal row of pages seen one at a time through the view's rectangle. The pages
// are the children of the content object (the view's first child unless set), each laid
// out at the view's size, side by side with `spacing` between them. GoToPage moves to a
// page (a page outside [0, pageCount) is ignored); a swipe past swipeThreshold of the
// page width turns one page, a shorter drag settles on the nearest page. Moving between
// pages eases in real time, so it works while the game is paused. The view clips its
// pages (it adds a RectMask2D); give its object a graphic (an Image) to catch swipes
// that start between widgets.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

class PagedScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    RectTransform* content() const;
    void SetContent(RectTransform* content);

    int pageCount() const;
    int currentPage() const { return _page; }
    // Raises onPageChanged when the page changes; `animate` false jumps there at once.
    void GoToPage(int page, bool animate = true);
    void NextPage() { GoToPage(_page + 1); }
    void PreviousPage() { GoToPage(_page - 1); }

    float spacing() const { return _spacing; }
    void SetSpacing(float s);
    // Fraction of the page width a swipe must travel to turn the page.
    float swipeThreshold() const { return _swipeThreshold; }
    void SetSwipeThreshold(float f) { _swipeThreshold = f; }
    // How fast the view eases to its page, per second of real time; 0 jumps at once.
    float transitionSpeed() const { return _transitionSpeed; }
    void SetTransitionSpeed(float s) { _transitionSpeed = s < 0 ? 0 : s; }

    // How far the content is scrolled, in canvas units (page i rests at i × (width + spacing)).
    float scrollPosition() const { return _scroll; }
    float pageStride() const;
    bool isDragging() const { return _dragging; }
    bool isMoving() const;

    Event<int>& onPageChanged() { return _onPageChanged; }

    void Awake() override;
    void Update() override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

private:
    void SetPage(int page);
    void Layout();
    float TargetScroll() const { return float(_page) * pageStride(); }
    float DragUnits(const PointerEventData& e) const;

    Ref<RectTransform> _content;
    int _page = 0;
    float _spacing = 0.0f;
    float _swipeThreshold = 0.1f;
    float _transitionSpeed = 10.0f;
    float _scroll = 0.0f;
    float _dragStartScroll = 0.0f;
    bool _dragging = false;
    Event<int> _onPageChanged;
};

}  // namespace engine
