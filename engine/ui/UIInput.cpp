#include "engine/ui/UIInput.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

struct PointerState {
    bool down = false;
    bool onUI = false;  // the press started on the UI (else it drives the joystick)
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    Vector2 pressPosition{0.0f};
    Vector2 position{0.0f};
    Ref<GameObject> press;
    Ref<GameObject> drag;
    std::vector<Ref<GameObject>> hovered;  // the hit object and its parents, deepest first
};

struct RouterState {
    float dragThreshold = 10.0f;
    std::map<int, PointerState> pointers;
};

// Per run: pointers of an earlier run point at objects that are gone.
RouterState& R() { return PerRun<RouterState>::Get(); }

bool IsUIObject(const GameObject& go) {
    for (const auto& c : go.components())
        if (UIKinds::Of(c.get())) return true;
    return false;
}

// A change in the object tree concerns what a raycast can hit when it is made to a
// component that places, draws, groups, clips or roots UI, or to an object that has
// such a component or whose parent has one. Deeper objects without a RectTransform
// would go unnoticed, so while the UI holds one the targets are walked at every hit.
void UITreeChanged(GameObject& go, const Component* c) {
    UILayout::TreesChanged();
    if (c) {
        if (UIKinds::Of(c)) UILayout::TargetsChanged();
        return;
    }
    const Transform* parent = go.transform().parent();
    if (IsUIObject(go) || (parent && IsUIObject(parent->gameObject()))) UILayout::TargetsChanged();
}

}  // namespace

// Keeps the engine's tree hook on for one run: what it saw of an earlier run says
// nothing of this one, so a new watch counts as a change.
struct TreeWatch {
    TreeWatch() {
        detail::treeChanged = &UITreeChanged;
        UILayout::TreesChanged();
        UILayout::_watching = true;
    }
    ~TreeWatch() {
        detail::treeChanged = nullptr;
        UILayout::_watching = false;
    }
    TreeWatch(const TreeWatch&) = delete;
    TreeWatch& operator=(const TreeWatch&) = delete;
};

void UILayout::StartWatching() { (void)PerRun<TreeWatch>::Get(); }

namespace {

// What a raycast can hit, kept between hits. The walk of the UI is taken again only
// when the tree or the raycast settings changed since (UILayout::targets()); in
// between, only the rectangles are brought up to date, from the layout's remembered
// nodes, so a hit answers exactly as a walk would.
struct RaycastTargets {
    uint64_t walkedAt = 0;  // UILayout::targets() at the last walk; 0: none yet
    bool walkEveryTime = false;
    std::vector<UIElement> elements;
    struct Placed {
        Ref<Graphic> graphic;  // to notice a graphic gone
        const RectTransform* rect = nullptr;
    };
    std::vector<Placed> placed;  // per element
    std::vector<UIClip> clips;
    std::vector<Rect> clipRects;  // per clip, as of the last hit

    RaycastTargets() { UILayout::WatchTrees(); }

    void Walk() {
        walkEveryTime = !CollectRaycastTargets(elements, clips);
        walkedAt = UILayout::targets();
        if (walkEveryTime) return;
        placed.clear();
        for (const UIElement& e : elements) placed.push_back({e.graphic, e.graphic->GetComponent<RectTransform>()});
        clipRects.resize(clips.size());
        walkEveryTime = std::any_of(placed.begin(), placed.end(), [](const Placed& p) { return !p.rect; }) ||
                        std::any_of(clips.begin(), clips.end(), [](const UIClip& c) { return !c.rect; });
    }
    // Brings the rectangles up to date; false when the walk must be taken again.
    bool Refresh() {
        if (walkEveryTime || walkedAt != UILayout::targets()) return false;
        for (size_t i = 0; i < clips.size(); ++i) {
            const Rect r = UILayout::ScreenRectNow(*clips[i].rect);
            clipRects[i] = clips[i].parent >= 0 ? clipRects[size_t(clips[i].parent)].Intersect(r) : r;
        }
        for (size_t i = 0; i < elements.size(); ++i) {
            if (!placed[i].graphic) return false;
            UIElement& e = elements[i];
            e.rect = UILayout::ScreenRectNow(*placed[i].rect);
            if (e.clipIndex >= 0) e.clip = clipRects[size_t(e.clipIndex)];
        }
        return true;
    }
};

// The active, enabled components of `go` that implement I. Collected first, so that a
// handler that adds or removes components does not disturb the walk.
template <class I>
std::vector<Ref<Component>> HandlersOn(GameObject& go) {
    std::vector<Ref<Component>> out;
    for (const auto& c : go.components())
        if (!c->IsDestroyPending() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) out.emplace_back(c.get());
    return out;
}

template <class I>
bool HasHandler(GameObject& go) {
    for (const auto& c : go.components())
        if (!c->IsDestroyPending() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The nearest object, from `go` up its parents, with a handler of I.
template <class I>
GameObject* HandlerObject(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

template <class I, class F>
void Execute(GameObject* go, F&& call) {
    if (!go) return;
    for (const auto& ref : HandlersOn<I>(*go))
        if (Component* c = ref.Get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<I*>(c));
}

PointerEventData MakeEvent(const PointerState& st, int id, Vector2 pos, Vector2 delta, GameObject* hit) {
    PointerEventData e;
    e.pointerId = id;
    e.position = pos;
    e.delta = delta;
    e.pressPosition = st.pressPosition;
    e.dragging = st.dragging;
    e.pressed = st.press.Get();
    e.hit = hit;
    return e;
}

// Sends exit to the objects no longer under the pointer and enter to the new ones.
void UpdateHover(PointerState& st, GameObject* hit, const PointerEventData& e) {
    std::vector<Ref<GameObject>> now;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) now.emplace_back(&t->gameObject());
    auto contains = [](const std::vector<Ref<GameObject>>& v, GameObject* g) {
        return std::any_of(v.begin(), v.end(), [&](const Ref<GameObject>& r) { return r.Get() == g; });
    };
    auto before = std::move(st.hovered);
    st.hovered = now;
    for (const auto& r : before)
        if (GameObject* g = r.Get(); g && !contains(now, g))
            Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    for (const auto& r : now)
        if (GameObject* g = r.Get(); g && !contains(before, g))
            Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EndPress(PointerState& st) {
    st.down = st.onUI = st.dragging = st.eligibleForClick = false;
    st.useDragThreshold = true;
    st.press.Reset();
    st.drag.Reset();
}

}  // namespace

GameObject* UIInput::Hit(Vector2 pos) {
    RaycastTargets& targets = PerRun<RaycastTargets>::Get();
    if (!targets.Refresh()) targets.Walk();
    const std::vector<UIElement>& elements = targets.elements;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->graphic->raycastTarget() || !it->blocksRaycasts) continue;
        if (!it->rect.Contains(pos) || (it->clipped && !it->clip.Contains(pos))) continue;
        return &it->graphic->gameObject();
    }
    return nullptr;
}

// Handlers may call back into the router (even Reset), so the pointer's state is looked
// up again after every dispatch instead of being held across one.
static PointerState& Ptr(int id) { return R().pointers[id]; }

void UIInput::PointerDown(Vector2 pos, int id) {
    if (Ptr(id).down) PointerUp(Ptr(id).position, id);
    GameObject* hit = Hit(pos);
    PointerEventData e;
    {
        PointerState& st = Ptr(id);
        Vector2 delta = pos - st.position;
        EndPress(st);
        st.down = true;
        st.pressPosition = st.position = pos;
        e = MakeEvent(st, id, pos, delta, hit);
    }
    UpdateHover(Ptr(id), hit, e);
    if (!hit) {
        Input::joystick().Begin(pos, id);
        return;
    }
    {
        PointerState& st = Ptr(id);
        st.onUI = true;
        st.eligibleForClick = true;
    }
    GameObject* pressed = HandlerObject<IPointerDownHandler>(hit);
    Ref<GameObject> pressedRef = pressed;
    if (pressed)
        Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    else
        pressedRef = HandlerObject<IPointerClickHandler>(hit);
    GameObject* drag = HandlerObject<IDragHandler>(hit);
    bool useThreshold = true;
    if (drag) {
        e.pressed = pressedRef.Get();
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(e);
        });
        useThreshold = e.useDragThreshold;
    }
    PointerState& st = Ptr(id);
    if (!st.down || !st.onUI) return;  // a handler ended the press
    st.press = pressedRef;
    st.drag = drag;
    st.useDragThreshold = useThreshold;
}

void UIInput::PointerMove(Vector2 pos, int id) {
    PointerEventData e;
    GameObject* hit = Hit(pos);
    {
        PointerState& st = Ptr(id);
        Vector2 delta = pos - st.position;
        st.position = pos;
        e = MakeEvent(st, id, pos, delta, hit);
    }
    UpdateHover(Ptr(id), hit, e);
    PointerState& st = Ptr(id);
    if (!st.down) return;
    if (!st.onUI) {
        Input::joystick().Move(pos, id);
        return;
    }
    GameObject* drag = st.drag.Get();
    if (!drag) return;
    if (!st.dragging) {
        Vector2 d = pos - st.pressPosition;
        float t = R().dragThreshold;
        if (st.useDragThreshold && d.x * d.x + d.y * d.y < t * t) return;
        st.dragging = true;
        e.dragging = true;
        Ref<GameObject> pressed = st.press;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        if (pressed && pressed.Get() != drag) {
            {
                PointerState& s2 = Ptr(id);
                s2.eligibleForClick = false;
                s2.press.Reset();
            }
            Execute<IPointerUpHandler>(pressed.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.pressed = nullptr;
        }
    }
    PointerState& now = Ptr(id);
    if (!now.down || !now.dragging) return;
    if (GameObject* d = now.drag.Get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void UIInput::PointerUp(Vector2 pos, int id) {
    PointerState& st = Ptr(id);
    Vector2 delta = pos - st.position;
    st.position = pos;
    if (!st.down) return;
    if (!st.onUI) {
        EndPress(st);
        Input::joystick().End(id);
        GameObject* over = id == kMousePointerId ? Hit(pos) : nullptr;
        UpdateHover(Ptr(id), over, MakeEvent(Ptr(id), id, pos, delta, over));
        return;
    }
    GameObject* hit = Hit(pos);
    PointerEventData e = MakeEvent(st, id, pos, delta, hit);
    Ref<GameObject> pressed = st.press, drag = st.drag;
    bool eligible = st.eligibleForClick, dragging = st.dragging;
    EndPress(st);
    Execute<IPointerUpHandler>(pressed.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release over the very handler that took the press.
    if (pressed && eligible && HandlerObject<IPointerClickHandler>(hit) == pressed.Get())
        Execute<IPointerClickHandler>(pressed.Get(), [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (dragging && drag) Execute<IEndDragHandler>(drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // A finger that lifts is no longer over anything; the mouse still hovers.
    GameObject* over = id == kMousePointerId ? Hit(pos) : nullptr;
    UpdateHover(Ptr(id), over, MakeEvent(Ptr(id), id, pos, Vector2(0.0f), over));
}

void UIInput::PointerCancel(int id) {
    auto& r = R();
    auto it = r.pointers.find(id);
    if (it == r.pointers.end()) return;
    PointerState st = it->second;
    EndPress(it->second);
    if (st.down && !st.onUI) Input::joystick().End(id);
    if (st.down && st.onUI) {
        PointerEventData e = MakeEvent(st, id, st.position, Vector2(0.0f), nullptr);
        Execute<IPointerUpHandler>(st.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        if (st.dragging && st.drag)
            Execute<IEndDragHandler>(st.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    UpdateHover(Ptr(id), nullptr, MakeEvent(st, id, st.position, Vector2(0.0f), nullptr));
    R().pointers.erase(id);
}

bool UIInput::IsPointerCapturedByUI(int id) {
    auto& r = R();
    auto it = r.pointers.find(id);
    return it != r.pointers.end() && it->second.down && it->second.onUI;
}

bool UIInput::IsPointerDown(int id) {
    auto& r = R();
    auto it = r.pointers.find(id);
    return it != r.pointers.end() && it->second.down;
}

float UIInput::dragThreshold() { return R().dragThreshold; }

void UIInput::SetDragThreshold(float pixels) { R().dragThreshold = pixels > 0 ? pixels : 0; }

void UIInput::Click(Vector2 pos, int id) {
    PointerDown(pos, id);
    PointerUp(pos, id);
}

void UIInput::Drag(Vector2 from, Vector2 to, int steps, int id) {
    PointerDown(from, id);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) PointerMove(from + (to - from) * (float(i) / float(steps)), id);
    PointerUp(to, id);
}

void UIInput::Reset() {
    auto& r = R();
    for (auto& [id, st] : r.pointers)
        if (st.down && !st.onUI) Input::joystick().End(id);
    r.pointers.clear();
    r.dragThreshold = 10.0f;
}

}  // namespace engine
