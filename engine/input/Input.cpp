#include "engine/input/Input.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/RunState.h"

namespace engine {
namespace {

constexpr size_t kKeys = size_t(KeyCode::Count);

struct InputState {
    uint64_t frameEnds = 0;   // frame ends seen in this run
    std::array<bool, kKeys> held{};
    // An edge is stamped with frameEnds + 1 when fed and reads as such until the next frame end.
    std::array<uint64_t, kKeys> downStamp{};
    std::array<uint64_t, kKeys> upStamp{};
    std::map<std::string, float, std::less<>> scripted;
    Vector2 gamepad{0.0f};
    Joystick joystick;
};

// The run's input: a fresh run starts with nothing held.
//
// Edges end at the frame end rather than at the next frame's start: the state may be
// made by a call in the middle of a frame, when it cannot tell whether that frame's
// input phase has run. Counting frame ends is right either way: an edge fed during a
// frame lasts to its end, one fed between frames lasts to the end of the next.
struct RunInput {
    InputState state;
    Scoped frameEnd = Engine::AddPhase(Phase::FrameEnd, [this] { ++state.frameEnds; });
};

InputState& S() { return PerRun<RunInput>::Get().state; }

// Keeps the frame bookkeeping, so edges fed after a reset still land in the right frame.
void ResetState(InputState& s) {
    InputState fresh;
    fresh.frameEnds = s.frameEnds;
    s = std::move(fresh);
}

uint64_t EdgeStamp(const InputState& s) { return s.frameEnds + 1; }

Vector2 ClampToCircle(Vector2 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1.0f ? v / len : v;
}

Vector2 KeyAxes(const InputState& s) {
    auto held = [&](KeyCode a, KeyCode b) { return s.held[size_t(a)] || s.held[size_t(b)]; };
    Vector2 v(float(held(KeyCode::RightArrow, KeyCode::D)) - float(held(KeyCode::LeftArrow, KeyCode::A)),
              float(held(KeyCode::UpArrow, KeyCode::W)) - float(held(KeyCode::DownArrow, KeyCode::S)));
    return ClampToCircle(v);
}

Vector2 ResolvedAxes(const InputState& s) {
    if (s.joystick.active()) return s.joystick.value();
    if (std::sqrt(s.gamepad.x * s.gamepad.x + s.gamepad.y * s.gamepad.y) > Input::kGamepadDeadZone)
        return ClampToCircle(s.gamepad);
    return KeyAxes(s);
}

bool ValidKey(KeyCode key) { return key != KeyCode::None && size_t(key) < kKeys; }

}  // namespace

float Input::GetAxis(std::string_view name) {
    auto& s = S();
    if (auto it = s.scripted.find(name); it != s.scripted.end()) return it->second;
    if (name == "X" || name == "Horizontal") return ResolvedAxes(s).x;
    if (name == "Y" || name == "Vertical") return ResolvedAxes(s).y;
    return 0.0f;
}

void Input::SetAxis(std::string_view name, float value) {
    if (std::isnan(value)) value = 0.0f;
    auto& m = S().scripted;
    float v = Mathf::Clamp(value, -1.0f, 1.0f);
    if (auto it = m.find(name); it != m.end())
        it->second = v;
    else
        m.emplace(std::string(name), v);
}

void Input::ClearAxis(std::string_view name) {
    auto& m = S().scripted;
    if (auto it = m.find(name); it != m.end()) m.erase(it);
}

void Input::ClearScriptedAxes() {
    S().scripted.clear();
}

bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && S().held[size_t(key)];
}

bool Input::GetKeyDown(KeyCode key) {
    auto& s = S();
    return ValidKey(key) && s.downStamp[size_t(key)] == EdgeStamp(s);
}

bool Input::GetKeyUp(KeyCode key) {
    auto& s = S();
    return ValidKey(key) && s.upStamp[size_t(key)] == EdgeStamp(s);
}

void Input::SetKey(KeyCode key, bool down) {
    if (!ValidKey(key)) return;
    auto& s = S();
    size_t k = size_t(key);
    if (s.held[k] == down) return;
    s.held[k] = down;
    (down ? s.downStamp : s.upStamp)[k] = EdgeStamp(s);
}

bool Input::anyKey() {
    for (bool h : S().held)
        if (h) return true;
    return false;
}

void Input::SetGamepadStick(Vector2 value) {
    if (std::isnan(value.x) || std::isnan(value.y)) value = Vector2(0.0f);
    S().gamepad = Vector2(Mathf::Clamp(value.x, -1.0f, 1.0f), Mathf::Clamp(value.y, -1.0f, 1.0f));
}

Vector2 Input::gamepadStick() {
    return S().gamepad;
}

Joystick& Input::joystick() {
    return S().joystick;
}

void Input::Reset() {
    ResetState(S());
}

}  // namespace engine
