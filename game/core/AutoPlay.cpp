#include "game/core/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/GlobalAds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIInput.h"
#include "game/core/CoinController.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/Player.h"
#include "game/world/Animal.h"
#include "game/world/HideActivePanel.h"
#include "game/world/ShopController.h"

using namespace engine;

namespace {

// The finger that holds the joystick; taps use the mouse pointer.
constexpr int kStickFinger = 1;
// Game seconds between two taps, as a person's thumb needs.
constexpr double kTapInterval = 0.4;
// A round that shows no progress for this long (beyond its level time) is stuck.
constexpr double kStallSeconds = 120.0;
constexpr int kAnimalKinds = 18;  // the kinds a report lists as unlocked

// What costs the herd an animal (or the round) when the head runs into it, with the
// room the bot keeps from it beyond its own size.
struct HazardKind {
    std::string_view tag;
    float margin;
};
constexpr std::string_view kChaserTag = "Tractor";
constexpr HazardKind kHazards[] = {
    {"indestructible", 1.2f}, {"HayStack", 1.4f}, {"Bomb", 1.2f}, {kChaserTag, 3.5f}, {"Cage", 1.0f},
};
// A bit for each hazard tag's length and first letter: a tag whose bit is clear is of no
// kind, which is the answer for nearly every object without a look at the kinds.
constexpr uint64_t TagBit(std::string_view tag) {
    return tag.empty() ? 1 : uint64_t(1) << ((tag.size() * 31 + uint8_t(tag[0])) & 63);
}
constexpr uint64_t kHazardTagBits = [] {
    uint64_t bits = 0;
    for (const HazardKind& h : kHazards) bits |= TagBit(h.tag);
    return bits;
}();
static_assert((kHazardTagBits & TagBit("Untagged")) == 0, "the common tag is told apart at once");

// The kind of hazard an object with this tag is, if any. Most objects are of no kind:
// the length and the first letter tell nearly all of them apart without a full compare.
const HazardKind* HazardOf(std::string_view tag) {
    if ((kHazardTagBits & TagBit(tag)) == 0) return nullptr;
    for (const HazardKind& h : kHazards)
        if (h.tag.size() == tag.size() && h.tag[0] == tag[0] && h.tag == tag) return &h;
    return nullptr;
}

// A tractor this close (from the head to the edge of its footprint) turns the herd away
// from it, the more the closer it is.
constexpr float kChaserDanger = 10.0f;
constexpr float kFleeWeight = 2.5f;

// An obstacle's footprint on the ground: an axis-aligned rectangle (centre, half size),
// grown by the room the bot keeps.
struct Obstacle {
    Vector2 at;
    Vector2 half;
    bool Holds(Vector2 p) const { return std::abs(p.x - at.x) < half.x && std::abs(p.y - at.y) < half.y; }
};

// The rectangle on the ground that holds the object's box collider (or its scaled unit
// box when it has none), turned as the object is.
Obstacle Footprint(Transform& t, const BoxCollider* box) {
    Vector3 center = t.position();
    Vector3 extent = t.lossyScale() * 0.5f;
    if (box) {
        center = t.TransformPoint(box->center());
        extent = box->size() * t.lossyScale() * 0.5f;
    }
    Quaternion r = t.rotation();
    Vector3 ax = r * Vector3(extent.x, 0, 0), ay = r * Vector3(0, extent.y, 0), az = r * Vector3(0, 0, extent.z);
    Vector2 half{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
    return {{center.x, center.z}, half};
}

Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }

// The half-unit steps along `dir` from `from` (step k at k / 2) that may fall in the
// obstacle: those where the line runs within kSlack of it. Far more slack than the
// rounding of a probe point, so no step outside the range can hold.
std::pair<int, int> Crossing(const Obstacle& o, Vector2 from, Vector2 dir) {
    constexpr float kSlack = 0.05f;
    float lo = -1.0f, hi = 1e6f;
    for (int axis = 0; axis < 2; ++axis) {
        const float start = from[axis] - o.at[axis], half = o.half[axis] + kSlack, step = dir[axis];
        if (std::abs(step) < 1e-6f) {
            if (std::abs(start) >= half) return {1, 0};
            continue;
        }
        float a = (-half - start) / step, b = (half - start) / step;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }
    if (lo > hi) return {1, 0};
    return {int(std::floor(lo * 2.0f)), int(std::ceil(hi * 2.0f))};
}

bool IsLoose(const Animal& a) {
    return !a.isAttached && !a.isParented && !a.isCatched && a.gameObject().activeInHierarchy() &&
           a.gameObject().CompareTag("Animal");
}

// The shown, usable button of that name, if any (the first made, when several are).
Button* FindControl(const std::string& name) {
    for (Button* b : Button::All())
        if (!b->IsDestroyPending() && b->gameObject().name() == name && b->isActiveAndEnabled() && b->IsInteractable())
            return b;
    return nullptr;
}

void Tap(Button& button) {
    const Graphic* g = button.GetComponent<Graphic>();
    if (!g) {
        button.Press();
        return;
    }
    UIInput::Click(g->screenRect().center(), kMousePointerId);
}

}  // namespace

const std::vector<std::string>& AutoPlay::ControlNames() {
    // The main menu's start, the start panel's close, and the second chance's two answers.
    static const std::vector<std::string> names{"StartButton", "StartPanelCloseButton", "ContinueButton",
                                                "NoThanksButton"};
    return names;
}

void AutoPlay::BeforeFrame() {
    GameController* gc = GameController::instance.Get();
    if (!gc || gc->IsDestroyPending()) {
        ReleaseStick();
        return;
    }
    Track(*gc);
    if (Done() || !_stalled.empty()) {
        ReleaseStick();
        return;
    }
    TapControls(*gc);
    Steer(*gc);
}

// What the store holds once a round is over, logged only when all of it is on disk, so
// that a run killed at any moment can be checked against it.
void AutoPlay::LogSaved() const {
    engine::PlayerPrefs::Save();
    if (!engine::PlayerPrefs::AllSaved()) return;
    engine::Log::Message(fmt::format("AUTOPLAY: SAVED LEVEL_CURRENT={} COINS_COUNT={} UNLOCKED={}",
                                     LevelController::Instance()->CurrentLevel(), _current.coins,
                                     _current.unlocked.size()));
}

void AutoPlay::Track(GameController& gc) {
    double now = Time::timeAsDouble();
    if (_gc.Get() != &gc) {
        // A new round's scene: the one before is over (its coins are now final).
        if (_decided) {
            CoinController* coins = CoinController::Instance();
            _current.coins = coins ? coins->Coins() : 0;
            for (int kind = 0; kind < kAnimalKinds; ++kind)
                if (ShopController::IsAnimalUnlocked(kind)) _current.unlocked.push_back(kind);
            _rounds.push_back(_current);
            LogSaved();
        }
        _gc = &gc;
        _started = _decided = false;
        _current = Round{};
        _seenAt = now;
        _target = nullptr;
        _hazardsFoundAt = -1;
        _animalsFoundAt = -1;
        _unreachable.clear();
        _lookedAt = -1;
        _continueTappedAt = -1;
        ReleaseStick();
    }
    // The level is read only when a round starts or ends (the singleton's lookup takes a
    // lock), not every frame.
    if (!_started && gc.isGameStarted) {
        _started = true;
        _current.level = LevelController::Instance()->CurrentLevel();
        _current.goal = gc.MustCatchAnimals();
        _lastCount = gc.CurrentCatchAnimalCount();
        if (gc.player) {
            Vector3 f = gc.player->transform().forward();
            f.y = 0;
            _startDirection = Vec3::SqrMagnitude(f) > 1e-6f ? Vec3::Normalize(f) : Vec3::forward;
        }
    }
    if (_started && !_decided) {
        if (gc.GameOver) {
            _decided = true;
            if (LevelController::Instance()->CurrentLevel() != _current.level)
                _current.outcome = "passed";
            else if (gc.TimerCurrentValue() < 0)
                _current.outcome = "lost_time";
            else
                _current.outcome = "lost";
            _current.seconds = std::round(gc.RoundSeconds() * 100.0) / 100.0;
            _current.herd = _current.outcome == "lost_time" ? _lastCount : gc.CurrentCatchAnimalCount();
        } else if (!gc.inSecondChance) {
            _lastCount = gc.CurrentCatchAnimalCount();
        }
    }
    double limit = kStallSeconds + (_started ? gc._levelData.LevelTime() + 30.0 : 0.0);
    if (!_decided && now - _seenAt > limit)
        _stalled = _started ? "round of level " + std::to_string(_current.level) + " was not decided"
                            : "the round did not start";
}

void AutoPlay::TapControls(GameController& gc) {
    double now = Time::timeAsDouble();
    if (_lastTap >= 0 && now - _lastTap < kTapInterval) return;
    // The eye looks for a control five times a second; only a playing round needs none.
    if (gc.isGameStarted && !gc.GameOver && !gc.inSecondChance) return;
    if (_lookedAt >= 0 && now - _lookedAt < 0.2) return;
    _lookedAt = now;
    Button* control = nullptr;
    if (!gc.isGameStarted && !gc.GameOver)
        // The start panel closes with a tap anywhere on its catcher.
        for (HideActivePanel* catcher : Catchers(gc))
            if (Graphic* g = catcher->GetComponent<Graphic>()) {
                _lastTap = now;
                UIInput::Click(g->screenRect().center(), kMousePointerId);
                return;
            }
    if (!gc.isGameStarted && gc.canStart() && !gc.GameOver) {
        control = FindControl("StartPanelCloseButton");
        if (!control) control = FindControl("StartButton");
    } else if (gc.inSecondChance) {
        // Continue once while an ad can pay for it; decline when none can, or when the
        // ad has not brought the herd back after a while.
        bool adReady = GlobalAdsService::GlobalAds::IsRewardAdLoaded() ||
                       GlobalAdsService::GlobalAds::IsInterstitialAdLoaded();
        if (_continueTappedAt < 0 && adReady) {
            control = FindControl("ContinueButton");
            if (control) _continueTappedAt = now;
        } else if (_continueTappedAt < 0 || now - _continueTappedAt > 5.0) {
            control = FindControl("NoThanksButton");
        }
    }
    if (!control) return;
    _lastTap = now;
    Tap(*control);
}

void AutoPlay::Steer(GameController& gc) {
    if (!gc.isGameStarted || gc.GameOver || gc.inSecondChance || !gc.player) {
        ReleaseStick();
        return;
    }
    // A thumb corrects the heading some twenty times a second, not every frame.
    if (_stickHeld && Time::frameCount() - _steeredAtFrame < 3) return;
    _steeredAtFrame = Time::frameCount();
    double now = Time::timeAsDouble();
    Vector3 head = gc.player->transform().position();
    Animal* current = _target.Get();
    // A target the herd gets no closer to (behind a fence, in a yard) is left alone for a
    // while and another one is chased.
    if (current) {
        float d = Vec3::Distance(current->transform().position(), head);
        if (d < _targetDistance - 1.0f) {
            _targetDistance = d;
            _closerAt = now;
        } else if (now - _closerAt > 2.5) {
            _unreachable.push_back({current->InstanceId(), now + 10.0});
            current = nullptr;
        }
    }
    std::erase_if(_unreachable, [now](const auto& u) { return u.second <= now; });
    if (!current || !IsLoose(*current) || now - _targetChosenAt > 1.5) {
        // The animals on the map are looked up every 1.5 s; which of them are loose and
        // where they stand, at every choice.
        if (_animalsFoundAt < 0 || now - _animalsFoundAt >= 1.5) {
            _animalsFoundAt = now;
            _animals.clear();
            for (Animal* a : Animal::All())
                if (!a->IsDestroyPending() && a->gameObject().activeInHierarchy()) _animals.push_back(a);
        }
        Animal* best = nullptr;
        float bestDistance = 0;
        for (const Ref<Animal>& ref : _animals) {
            Animal* a = ref.Get();
            if (!a || !IsLoose(*a)) continue;
            const uint64_t id = a->InstanceId();
            if (std::any_of(_unreachable.begin(), _unreachable.end(), [id](const auto& u) { return u.first == id; }))
                continue;
            float d = Vec3::Distance(a->transform().position(), head);
            if (!best || d < bestDistance) best = a, bestDistance = d;
        }
        if (best != _target.Get()) {
            _targetDistance = best ? Vec3::Distance(best->transform().position(), head) : 0.0f;
            _closerAt = now;
        }
        _target = best;
        _targetChosenAt = now;
        current = best;
    }
    Vector3 goal = current ? current->transform().position() : Vec3::zero;
    Vector3 heading = ChooseHeading(head, goal);
    // The stick is read relative to the herd's starting direction (the camera's view).
    const Quaternion& toStick =
        _toStick.Get(_startDirection, [](const Vector3& d) { return Quat::Inverse(Quat::LookRotation(d)); });
    Vector3 local = toStick * heading;
    Vector2 value = Vector2(local.x, local.z);
    if (glm::length(value) < 1e-4f) value = {0, 1};
    value = glm::normalize(value);

    if (!_stickHeld) {
        _stickOrigin = {Screen::width() * 0.5f, Screen::height() * 0.28f};
        UIInput::PointerDown(_stickOrigin, kStickFinger);
        _stickHeld = true;
        _stickValue = Vector2(0.0f);
    }
    // A thumb rests while the heading holds; it moves when the heading changes.
    if (glm::length(value - _stickValue) > 0.02f) {
        _stickValue = value;
        UIInput::PointerMove(_stickOrigin + value * Input::joystick().radius() * 0.9f, kStickFinger);
    }
}

Vector3 AutoPlay::ChooseHeading(const Vector3& head, const Vector3& goal) {
    Vector2 from = Flat(head);
    // What stands on the map is looked up every 1.5 s (a new tractor is seen that late);
    // where it is, at every correction.
    double now = Time::timeAsDouble();
    if (_hazardsFoundAt < 0 || now - _hazardsFoundAt >= 1.5) {
        _hazardsFoundAt = now;
        _hazards.clear();
        GameObject::ForEachActive([this](GameObject& go) {
            if (go.IsDestroyPending()) return;
            if (const HazardKind* h = HazardOf(go.tag()))
                _hazards.push_back({&go, go.GetComponent<BoxCollider>(), h->margin, h->tag == kChaserTag});
        });
    }
    Vector2 toGoal = Flat(goal) - from;
    float distance = glm::length(toGoal);
    float reach = std::clamp(distance, 3.0f, 7.0f);
    // Only what may hold a point within reach of the head can block a heading (with a
    // little slack for rounding of the probe points).
    const float near = reach + 0.01f;
    static thread_local std::vector<Obstacle> obstacles;  // reused: this runs many times a second
    obstacles.clear();
    Vector2 flee(0.0f);
    for (Hazard& h : _hazards) {
        GameObject* go = h.object.Get();
        if (!go || !go->activeInHierarchy()) continue;
        Transform& t = go->transform();
        BoxCollider* box = h.box.Get();
        const uint32_t revision = box ? box->revision() : 0;
        if (h.version != t.version() || h.revision != revision) {
            Obstacle o = Footprint(t, box);
            h.at = o.at;
            h.half = o.half;
            h.version = t.version();
            h.revision = revision;
        }
        if (h.chases) {
            Vector2 away = from - h.at;
            Vector2 gap = glm::max(glm::abs(away) - h.half, Vector2(0.0f));
            float d = glm::length(gap), len = glm::length(away);
            if (d < kChaserDanger && len > 1e-4f) flee += away / len * ((kChaserDanger - d) / kChaserDanger);
        }
        // Close to an obstacle only its own size counts, and one the head already
        // stands in does not block the way out of it.
        Obstacle o{h.at, h.half + Vector2(h.margin)};
        if (std::abs(from.x - o.at.x) >= o.half.x + near || std::abs(from.y - o.at.y) >= o.half.y + near) continue;
        if (o.Holds(from)) o = {h.at, h.half + Vector2(0.2f)};
        if (!o.Holds(from)) obstacles.push_back(o);
    }

    // The way to the goal, turned away from the tractors close behind or beside.
    Vector2 way = distance > 1e-4f ? toGoal / distance : Vector2(0.0f);
    way += flee * kFleeWeight;
    float desired = glm::length(way) > 1e-4f ? std::atan2(way.x, way.y) : 0.0f;
    static constexpr float kOffsets[] = {0, 20, -20, 40, -40, 60, -60, 90, -90, 120, -120, 150, -150, 180};
    // A heading is probed every half unit up to the reach. Each obstacle is probed only
    // at the points near where the heading's line crosses it (the crossing is widened
    // well beyond any rounding), so the answer is the same as probing every point.
    const int lastStep = int(reach * 2.0f);
    for (float offset : kOffsets) {
        float angle = desired + offset * Mathf::Deg2Rad;
        Vector2 dir{std::sin(angle), std::cos(angle)};
        bool clear = true;
        for (auto o = obstacles.begin(); clear && o != obstacles.end(); ++o) {
            const auto [first, last] = Crossing(*o, from, dir);
            for (int k = std::max(first, 1); clear && k <= std::min(last, lastStep); ++k)
                clear = !o->Holds(from + dir * (0.5f * float(k)));
        }
        if (clear) return {dir.x, 0, dir.y};
    }
    return {std::sin(desired), 0, std::cos(desired)};
}

std::vector<HideActivePanel*> AutoPlay::Catchers(GameController& gc) {
    if (_catchersOf.Get() != &gc) {
        _catchersOf = &gc;
        _catchers.clear();
        for (HideActivePanel* c : FindObjectsOfType<HideActivePanel>(true)) _catchers.emplace_back(c);
    }
    std::vector<HideActivePanel*> shown;
    for (const auto& ref : _catchers)
        if (HideActivePanel* c = ref.Get(); c && !c->IsDestroyPending() && c->gameObject().activeInHierarchy())
            shown.push_back(c);
    return shown;
}

void AutoPlay::ReleaseStick() {
    if (!_stickHeld) return;
    UIInput::PointerUp(_stickOrigin, kStickFinger);
    _stickHeld = false;
}

std::string AutoPlay::ReportJson() const {
    nlohmann::ordered_json rounds = nlohmann::ordered_json::array();
    for (const Round& r : _rounds)
        rounds.push_back({{"level", r.level},
                          {"outcome", r.outcome},
                          {"seconds", r.seconds},
                          {"herd", r.herd},
                          {"goal", r.goal},
                          {"coins", r.coins},
                          {"unlocked_kinds", r.unlocked}});
    return rounds.dump(2) + "\n";
}

AutoPlayDriver* AutoPlayDriver::Start(std::shared_ptr<AutoPlay> bot) {
    GameObject* go = GameObject::Create("AutoPlay");
    DontDestroyOnLoad(go);
    auto* driver = go->AddComponent<AutoPlayDriver>();
    driver->bot = std::move(bot);
    return driver;
}

void AutoPlayDriver::Update() {
    if (!bot) return;
    if (bot->Done() || !bot->stalled().empty()) {
        Engine::RequestQuit();
        return;
    }
    bot->BeforeFrame();
}
