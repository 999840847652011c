/*
 * Holds an on/off flag per toggle and lets a group make toggles exclusive. Toggle::Set settles the
 * final flag with the group's rules, has the group switch the others off, and then raises its own
 * event. Membership follows enabling: OnEnable registers with the group and OnDisable unregisters.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetGraphic(Graphic* g) {
    _graphic = g;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = _group.Get(); old && old != g) old->UnregisterToggle(*this);
    _group = g;
    // A disabled toggle only remembers its group; OnEnable registers it later.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(*this);
        // Joining a group that already has a toggle on: only one may stay on.
        if (_isOn) g->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool on, bool notify) {
    bool before = _isOn;
    _isOn = on;
    ToggleGroup* g = _group.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The flag is already written, so AnyTogglesOn sees the new value. Switching off the only
        // toggle that is on finds none left, and the flag goes back to true; it then equals the
        // earlier value and no event is raised.
        if (_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            _isOn = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    if (notify && _isOn != before) _onValueChanged.Raise(_isOn);
}

void Toggle::ShowGraphic() {
    // Hiding by alpha leaves the graphic enabled, so it can still be a raycast target.
    if (Graphic* g = _graphic.Get()) g->SetRendererAlpha(_isOn ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.Get()) g->RegisterToggle(*this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(*this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(*this);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : _toggles)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool old = _allowSwitchOff;
    // Without this, Set would turn the last toggle straight back on.
    _allowSwitchOff = true;
    // Copy: turning a toggle off may change the list through its handlers.
    auto toggles = _toggles;
    for (const auto& t : toggles)
        if (t) t->Set(false, notify);
    _allowSwitchOff = old;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // A copy, because handlers raised in the loop may register or unregister toggles.
    auto toggles = _toggles;
    for (const auto& t : toggles) {
        Toggle* other = t.Get();
        if (!other || other == &toggle || !other->_isOn) continue;
        // Set directly: going through Set would ask the group again.
        other->_isOn = false;
        other->ShowGraphic();
        if (notify) other->_onValueChanged.Raise(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle& t) {
    // Registering twice is harmless, and empty references are dropped on the way.
    std::erase_if(_toggles, [](const Ref<Toggle>& r) { return !r; });
    if (std::none_of(_toggles.begin(), _toggles.end(), [&](const Ref<Toggle>& r) { return r.Get() == &t; }))
        _toggles.emplace_back(&t);
}

void ToggleGroup::UnregisterToggle(Toggle& t) {
    std::erase_if(_toggles, [&](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

}  // namespace engine
