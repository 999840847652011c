/*
 * Keeps a number inside a range, turns it into anchors for a fill and a handle, and turns pointer
 * positions back into the number. Values from code and from dragging both go through Set, which
 * clamps, compares, updates the visuals and then raises the event. A press comes before its drags,
 * because it stores the grab offset that UpdateDrag subtracts.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::SetMinValue(float v) {
    _min = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    _max = v;
    // Set returns early when the value still fits, yet its fraction has changed, hence the
    // separate UpdateVisuals: 5 in 0..10 sits at 0.5, and at 0.25 once the maximum is 20.
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    _wholeNumbers = v;
    Set(_value, true);
    UpdateVisuals();
}

float Slider::value() const { return _wholeNumbers ? std::round(_value) : _value; }

float Slider::Clamp(float v) const {
    // NaN never compares equal, so Set would take it as a change each time.
    if (std::isnan(v)) v = _min;
    v = Mathf::Clamp(v, _min, _max);
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    float next = Clamp(v);
    if (next == _value) return;
    _value = next;
    UpdateVisuals();
    // Raised last, so handlers that read the slider find the new value and visuals.
    if (notify) _onValueChanged.Raise(_value);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(_min, _max)) return 0.0f;
    return Mathf::InverseLerp(_min, _max, value());
}

// With a range of 10..20, 0.25 gives 12.5; whole numbers round that to 13, so the handle snaps to
// 0.3.
void Slider::SetNormalizedValue(float n) { SetValue(Mathf::LerpUnclamped(_min, _max, Mathf::Clamp01(n))); }

void Slider::SetDirection(Direction d) {
    _direction = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    _fillRect = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    _handleRect = r;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    // Only a fill inside a container is moved: a fill at the root has nothing to span.
    if (RectTransform* fill = _fillRect.Get(); fill && fill->transform().parent()) {
        Vector2 min(0.0f), max(1.0f);
        auto* image = fill->GetComponent<Image>();
        // A filled image keeps full anchors and shows its part by fill amount. Other fills shrink:
        // 0.3 spans 0..0.3, or 0.7..1 when reversed.
        if (image && image->type() == Image::Type::Filled)
            image->SetFillAmount(n);
        else if (reversed())
            min[a] = 1.0f - n;
        else
            max[a] = n;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = _handleRect.Get(); handle && handle->transform().parent()) {
        Vector2 min(0.0f), max(1.0f);
        // Equal anchors on the slider's axis make the handle a point there, so its size on that
        // axis comes from its own size delta.
        min[a] = max[a] = reversed() ? 1.0f - n : n;
        handle->SetAnchors(min, max);
    }
}

RectTransform* Slider::clickRect() const {
    // The handle's container comes first because the handle's anchors are fractions of it, which
    // keeps pointer and handle on one scale.
    for (RectTransform* r : {_handleRect.Get(), _fillRect.Get()})
        if (r)
            if (Transform* p = r->transform().parent())
                if (auto* c = p->gameObject().GetComponent<RectTransform>()) return c;
    return GetComponent<RectTransform>();
}

bool Slider::MayDrag() const { return isActiveAndEnabled() && IsInteractable(); }

void Slider::UpdateDrag(Vector2 screenPos) {
    RectTransform* area = clickRect();
    if (!area) return;
    Rect r = area->rect();
    int a = axis();
    if (r.size()[a] <= 0) return;
    Vector2 local = area->ScreenToLocalPoint(screenPos) - r.position();
    // In an area 200 wide, a point 60 from the left gives 0.3; with a grab offset of 10 it gives
    // 0.25.
    float n = Mathf::Clamp01((local[a] - _offset[a]) / r.size()[a]);
    SetNormalizedValue(reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (!MayDrag()) return;
    Selectable::OnPointerDown(e);
    _offset = Vector2(0.0f);
    RectTransform* handle = _handleRect.Get();
    if (handle && handle->ContainsScreenPoint(e.position)) {
        // Grabbing the handle keeps it under the pointer instead of jumping to it.
        _offset = handle->ScreenToLocalPoint(e.position) - handle->rect().center();
    } else {
        UpdateDrag(e.position);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(const PointerEventData& e) {
    if (MayDrag()) UpdateDrag(e.position);
}

}  // namespace engine
