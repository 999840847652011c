#include "engine/ui/UIDraw.h"

#include <array>
#include <cstdint>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

// What the walk reads of a component, found from its dynamic type once per type (the
// answer depends on nothing else) and kept in a small table indexed by the type's
// identity, like GameObject's own type checks. Main thread only, like the walk.
enum : uint8_t { kGraphic = 1, kGroup = 2, kMask = 4 };
uint8_t KindsOf(const Component* c) {
    struct Known {
        const std::type_info* type = nullptr;
        uint8_t kinds = 0;
    };
    static std::array<Known, 64> known;
    const std::type_info* type = &typeid(*c);
    Known& k = known[(reinterpret_cast<uintptr_t>(type) >> 4) % known.size()];
    if (k.type != type) {
        uint8_t kinds = 0;
        if (dynamic_cast<const Graphic*>(c)) kinds |= kGraphic;
        if (dynamic_cast<const CanvasGroup*>(c)) kinds |= kGroup;
        if (dynamic_cast<const RectMask2D*>(c)) kinds |= kMask;
        k = {type, kinds};
    }
    return k.kinds;
}

struct Walk {
    std::vector<UIElement>& out;
    int order = 0;
    UIRoot root;  // of the canvas being walked

    struct State {
        UINode node;
        float alpha = 1.0f;
        bool blocks = true;
        bool clipped = false;
        Rect clip;
        uint64_t serial = 0;  // of the node, for its children
    };

    // The components of the objects being visited that the walk reads, found in one
    // pass per object.
    std::vector<CanvasGroup*>& groups;
    std::vector<Graphic*>& graphics;

    void Visit(GameObject& go, State st) {
        if (!go.activeInHierarchy()) return;
        const size_t groupsFrom = groups.size(), graphicsFrom = graphics.size();
        bool hasMask = false;
        for (const auto& c : go.components()) {
            Component* comp = c.get();
            const uint8_t kinds = KindsOf(comp);
            if (kinds & kGraphic) graphics.push_back(static_cast<Graphic*>(comp));
            if (kinds & kGroup) groups.push_back(static_cast<CanvasGroup*>(comp));
            hasMask = hasMask || (kinds & kMask);
        }
        // The groups on this object; one that ignores its parents starts afresh.
        for (size_t i = groupsFrom; i < groups.size(); ++i) {
            CanvasGroup* g = groups[i];
            if (!g->enabled() || g->IsDestroyPending()) continue;
            if (g->ignoreParentGroups()) {
                st.alpha = 1.0f;
                st.blocks = true;
                break;
            }
        }
        for (size_t i = groupsFrom; i < groups.size(); ++i) {
            CanvasGroup* g = groups[i];
            if (!g->enabled() || g->IsDestroyPending()) continue;
            st.alpha *= g->alpha();
            st.blocks = st.blocks && g->blocksRaycasts();
        }
        groups.resize(groupsFrom);
        Rect screen = st.node.ScreenRect();
        if (auto* m = hasMask ? go.GetComponent<RectMask2D>() : nullptr; m && m->enabled()) {
            st.clip = st.clipped ? st.clip.Intersect(screen) : screen;
            st.clipped = true;
        }
        for (size_t i = graphicsFrom; i < graphics.size(); ++i) {
            Graphic* g = graphics[i];
            if (!g->enabled() || g->IsDestroyPending()) continue;
            UIElement e;
            e.graphic = g;
            e.rect = screen;
            e.scale = st.node.scale;
            e.groupAlpha = st.alpha;
            e.blocksRaycasts = st.blocks;
            e.clipped = st.clipped;
            e.clip = st.clip;
            e.sortingOrder = order;
            out.push_back(e);
        }
        graphics.resize(graphicsFrom);
        const auto& children = go.transform().children();
        for (size_t i = 0; i < children.size(); ++i) {
            GameObject& child = *children[i];
            if (!child.activeInHierarchy()) continue;
            State cs = st;
            cs.node = UILayout::CachedChild(st.node, st.serial, child.transform(), root, cs.serial);
            Visit(child, cs);
        }
    }
};

}  // namespace

void CollectUIElements(std::vector<UIElement>& out) {
    out.clear();
    static thread_local std::vector<CanvasGroup*> groups;  // reused: this runs every frame
    static thread_local std::vector<Graphic*> graphics;
    groups.clear();
    graphics.clear();
    Walk walk{out, 0, {}, groups, graphics};
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        Walk::State st;
        walk.root = UILayout::RootOf(canvas);
        st.node = UILayout::CachedRoot(*canvas, walk.root, st.serial);
        // Groups above a root canvas still apply to it.
        if (const Transform* p = canvas->transform().parent()) {
            st.alpha = EffectiveAlpha(p->gameObject());
            st.blocks = GroupsAllowRaycasts(p->gameObject());
        }
        walk.order = canvas->sortingOrder();
        walk.Visit(canvas->gameObject(), st);
    }
}

void CollectUIDrawList(std::vector<UIDrawItem>& out) {
    out.clear();
    static thread_local std::vector<UIElement> elements;  // reused: this runs every frame
    CollectUIElements(elements);
    for (const UIElement& e : elements) {
        const Graphic* g = e.graphic;
        if (g->kind() == GraphicKind::Invisible) continue;
        UIDrawItem item;
        item.graphic = g;
        item.kind = g->kind();
        item.rect = e.rect;
        if (item.kind == GraphicKind::Image) item.rect = static_cast<const Image*>(g)->FitToSprite(e.rect);
        Color c = g->color() * g->tint();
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

std::vector<UIDrawItem> UIDrawList() {
    std::vector<UIDrawItem> out;
    CollectUIDrawList(out);
    return out;
}

}  // namespace engine
