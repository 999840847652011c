#pragma once
// A value in [minValue, maxValue] shown by a fill and a handle. Setting the value clamps
// it to the range (and rounds it with wholeNumbers); onValueChanged rises only when the
// value changes. The fill follows the normalised value: a Filled fill image gets it as
// its fillAmount, any other fill stretches its anchors to it; the handle's anchors sit
// at it. Pressing or dragging on the slider sets the value from the pointer.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;
class RectTransform;

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return _min; }
    void SetMinValue(float v);
    float maxValue() const { return _max; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool v);

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value's place in the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    Direction direction() const { return _direction; }
    void SetDirection(Direction d);
    RectTransform* fillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* r);

    Event<float>& onValueChanged() { return _onValueChanged; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void UpdateDrag(Vector2 screenPos);
    bool MayDrag() const;
    int axis() const { return (_direction == Direction::LeftToRight || _direction == Direction::RightToLeft) ? 0 : 1; }
    bool reversed() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
    RectTransform* clickRect() const;

    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    Vector2 _offset{0.0f};  // where the handle was grabbed, from its centre
    Event<float> _onValueChanged;
};

}  // namespace engine
