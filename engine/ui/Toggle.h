#pragma once
// An on/off switch: a click flips isOn. Its graphic (a checkmark) shows only while on.
// Toggles that share a ToggleGroup are exclusive: turning one on turns the others off,
// and unless the group allows switching off, the one that is on stays on.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return _isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    // Shown (renderer alpha 1) while on, hidden (0) while off.
    Graphic* graphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* g);

    Event<bool>& onValueChanged() { return _onValueChanged; }

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool _isOn = true;
    Ref<Graphic> _graphic;
    Ref<ToggleGroup> _group;
    Event<bool> _onValueChanged;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool v) { _allowSwitchOff = v; }

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);

    void RegisterToggle(Toggle& t);
    void UnregisterToggle(Toggle& t);

private:
    bool _allowSwitchOff = false;
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine
