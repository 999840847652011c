#pragma once
// An invisible raycast target that raises onClick for a press and release on its whole
// rectangle (a tap outside a panel, for example). It draws nothing. Added to an object
// without a RectTransform, it fills its parent.
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class PointerClickCatcher : public Graphic, public IPointerClickHandler {
public:
    GraphicKind kind() const override { return GraphicKind::Invisible; }
    Event<>& onClick() { return _onClick; }

    void OnPointerClick(const PointerEventData& e) override;
    void Awake() override;

private:
    Event<> _onClick;
};

}  // namespace engine
