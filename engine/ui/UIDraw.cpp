/*
 * Flattens the object trees of the root canvases into lists, for drawing and for finding what a
 * pointer can hit. Collect prepares the starting state of each canvas, and Walk::Visit goes down
 * depth first, passing placement, group alpha, raycast blocking and clipping from parent to child.
 * Parents come before children, so the order of the list is the draw order. CollectUIDrawList then
 * gives each element its final colour and drops those that would not show.
 */
#include "engine/ui/UIDraw.h"

#include <array>
#include <cstdint>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

constexpr uint8_t kGraphic = UIKinds::kGraphic, kGroup = UIKinds::kGroup, kMask = UIKinds::kMask,
                  kPlaced = UIKinds::kPlaced;
inline uint8_t KindsOf(const Component* c) { return UIKinds::Of(c); }

// One pass over the canvases. The output list and flags are shared by the whole walk, while
// whatever children inherit travels in State.
struct Walk {
    std::vector<UIElement>& out;
    int order = 0;
    UIRoot root;               // of the canvas being walked
    bool targetsOnly = false;  // only what a raycast can hit
    std::vector<UIClip>* clips = nullptr;  // when given, the masks met, for a cache of the walk
    bool allPlaced = true;                 // every object walked has a RectTransform

    // What an object hands down. Each child gets its own copy, so a mask or group affects its own
    // subtree and not its siblings.
    struct State {
        UINode node;
        float alpha = 1.0f;
        bool blocks = true;
        bool clipped = false;
        Rect clip;
        int clipIndex = -1;   // in `clips`
        uint64_t serial = 0;  // of the node, for its children
    };

    // `st` arrives as the parent's state with this object's node, and is this object's
    // own to change.
    void Visit(GameObject& go, State& st) {
        if (!go.activeInHierarchy()) return;
        // What each component is, found once (objects rarely have more than a few).
        constexpr size_t kKnown = 16;
        const auto& components = go.components();
        uint8_t kindsHere[kKnown];
        uint8_t all = 0;
        for (size_t i = 0; i < components.size(); ++i) {
            const uint8_t k = KindsOf(components[i].get());
            if (i < kKnown) kindsHere[i] = k;
            // The union of the kinds lets plain objects skip the loops below.
            all |= k;
        }
        // Components past the sixteenth have no slot in the array and are classified again on each
        // use.
        auto kindsAt = [&](size_t i) { return i < kKnown ? kindsHere[i] : KindsOf(components[i].get()); };
        if (!(all & kPlaced)) allPlaced = false;
        if (all & kGroup) {
            // The groups on this object; one that ignores its parents starts afresh.
            for (size_t i = 0; i < components.size(); ++i) {
                if (!(kindsAt(i) & kGroup)) continue;
                auto* g = static_cast<CanvasGroup*>(components[i].get());
                if (!g->enabled() || g->IsDestroyPending()) continue;
                // This reset needs its own pass before the multiplying one, so that it drops only
                // inherited values and not those of another group on this object. An inherited
                // alpha of 0.5 with an own alpha of 0.8 gives 0.4, or 0.8 when parents are
                // ignored.
                if (g->ignoreParentGroups()) {
                    st.alpha = 1.0f;
                    st.blocks = true;
                    break;
                }
            }
            for (size_t i = 0; i < components.size(); ++i) {
                if (!(kindsAt(i) & kGroup)) continue;
                auto* g = static_cast<CanvasGroup*>(components[i].get());
                if (!g->enabled() || g->IsDestroyPending()) continue;
                st.alpha *= g->alpha();
                st.blocks = st.blocks && g->blocksRaycasts();
            }
        }
        if (all & (kGraphic | kMask)) {
            const Rect screen = st.node.ScreenRect();
            // The mask is applied before the graphics are listed, so it also clips graphics on its
            // own object.
            if (auto* m = (all & kMask) ? go.GetComponent<RectMask2D>() : nullptr; m && m->enabled()) {
                st.clip = st.clipped ? st.clip.Intersect(screen) : screen;
                st.clipped = true;
                if (clips) {
                    // Each entry names its enclosing mask by index, with -1 for the outermost. An
                    // enclosing mask is pushed first, so its index is always the lower one.
                    clips->push_back({go.GetComponent<RectTransform>(), st.clipIndex});
                    st.clipIndex = int(clips->size()) - 1;
                }
            }
            // Blocked raycasts skip only this object's graphics. The children are still visited,
            // since a group below that ignores its parents can turn blocking on again.
            if ((all & kGraphic) && (st.blocks || !targetsOnly)) {
                for (size_t i = 0; i < components.size(); ++i) {
                    if (!(kindsAt(i) & kGraphic)) continue;
                    auto* g = static_cast<Graphic*>(components[i].get());
                    if (!g->enabled() || g->IsDestroyPending()) continue;
                    if (targetsOnly && !g->raycastTarget()) continue;
                    UIElement& e = out.emplace_back();
                    e.graphic = g;
                    e.rect = screen;
                    e.scale = st.node.scale;
                    e.groupAlpha = st.alpha;
                    e.blocksRaycasts = st.blocks;
                    e.clipped = st.clipped;
                    e.clip = st.clip;
                    e.clipIndex = st.clipIndex;
                    e.sortingOrder = order;
                }
            }
        }
        const auto& children = go.transform().children();
        for (size_t i = 0; i < children.size(); ++i) {
            GameObject& child = *children[i];
            // Tested before the node is resolved, so inactive subtrees cost no layout work.
            if (!child.activeInHierarchy()) continue;
            State cs = st;
            // The parent's serial tells the cache which node the child sits in; the last argument
            // receives the child's own serial, which its children need in turn.
            cs.node = UILayout::CachedChild(st.node, st.serial, child.transform(), root, cs.serial);
            Visit(child, cs);
        }
    }
};

bool Collect(std::vector<UIElement>& out, bool targetsOnly, std::vector<UIClip>* clips = nullptr) {
    out.clear();
    if (clips) clips->clear();
    Walk walk{out, 0, {}, targetsOnly, clips};
    static thread_local std::vector<Canvas*> canvases;  // reused: this runs every frame
    Canvas::RootCanvasesInDrawOrder(canvases);
    for (Canvas* canvas : canvases) {
        Walk::State st;
        walk.root = UILayout::RootOf(canvas);
        st.node = UILayout::CachedRoot(*canvas, walk.root, st.serial);
        // Groups above a root canvas still apply to it.
        if (const Transform* p = canvas->transform().parent()) {
            // The walk starts at the canvas and never visits these ancestors, so their combined
            // effect is read here.
            st.alpha = EffectiveAlpha(p->gameObject());
            st.blocks = GroupsAllowRaycasts(p->gameObject());
        }
        walk.order = canvas->sortingOrder();
        walk.Visit(canvas->gameObject(), st);
    }
    // Inactive objects are not visited and so do not count against this.
    return walk.allPlaced;
}

}  // namespace

std::array<UIKinds::Known, 256> UIKinds::_known;

// Tests the component against each kind and stores the answer in `k` with its dynamic type. One
// component may carry several bits. `c` must not be null, because typeid on a null dereference
// throws.
uint8_t UIKinds::Learn(const Component* c, Known& k) {
    uint8_t kinds = 0;
    if (dynamic_cast<const Graphic*>(c)) kinds |= kGraphic;
    if (dynamic_cast<const CanvasGroup*>(c)) kinds |= kGroup;
    if (dynamic_cast<const RectMask2D*>(c)) kinds |= kMask;
    if (dynamic_cast<const RectTransform*>(c)) kinds |= kPlaced;
    if (dynamic_cast<const Canvas*>(c)) kinds |= kCanvas;
    k = {&typeid(*c), kinds};
    return kinds;
}

void CollectUIElements(std::vector<UIElement>& out) { Collect(out, false); }

void CollectRaycastTargets(std::vector<UIElement>& out) { Collect(out, true); }

bool CollectRaycastTargets(std::vector<UIElement>& out, std::vector<UIClip>& clips) {
    return Collect(out, true, &clips);
}

void CollectUIDrawList(std::vector<UIDrawItem>& out) {
    out.clear();
    static thread_local std::vector<UIElement> elements;  // reused: this runs every frame
    // Collect clears the list but the vector keeps its capacity, so later frames seldom allocate.
    CollectUIElements(elements);
    for (const UIElement& e : elements) {
        const Graphic* g = e.graphic;
        if (g->kind() == GraphicKind::Invisible) continue;
        UIDrawItem item;
        item.graphic = g;
        item.kind = g->kind();
        item.rect = e.rect;
        // The cast relies on the kind alone. Only the drawn rectangle is fitted; the element keeps
        // the full one.
        if (item.kind == GraphicKind::Image) item.rect = static_cast<const Image*>(g)->FitToSprite(e.rect);
        Color c = g->color() * g->tint();
        // The alphas multiply: 0.8 with a renderer alpha of 0.5 and a group alpha of 0.5 gives
        // 0.2. A toggle's graphic has renderer alpha 0 while off, and so is dropped below.
        c.a *= g->rendererAlpha() * e.groupAlpha;
        if (c.a <= 0.0f) continue;
        item.color = c;
        item.scale = e.scale;
        item.clipped = e.clipped;
        item.clip = e.clip;
        item.sortingOrder = e.sortingOrder;
        out.push_back(item);
    }
}

// Builds a new vector on each call, where CollectUIDrawList refills the caller's.
std::vector<UIDrawItem> UIDrawList() {
    std::vector<UIDrawItem> out;
    CollectUIDrawList(out);
    return out;
}

}  // namespace engine
