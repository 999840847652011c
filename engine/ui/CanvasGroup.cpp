/*
 * Works out how the canvas groups on an object and its ancestors combine, for opacity and for
 * input. The three queries share one upward walk and differ only in their visitor. Nothing is
 * cached, so each call walks the hierarchy again.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

// Visits the groups that apply to `go`, nearest first, until `visit` answers false or a
// group that ignores its parents has been visited.
template <class F>
void ForEachGroup(const GameObject& go, F&& visit) {
    std::vector<CanvasGroup*> groups;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        groups.clear();
        t->gameObject().GetComponents(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            // A disabled group neither counts nor stops the walk.
            if (!g->enabled()) continue;
            if (!visit(*g)) return;
            // Acted on after the inner loop, so the other groups on the same object still count.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float a) { _alpha = std::isnan(a) ? 0.0f : Mathf::Clamp01(a); }

void CanvasGroup::SetBlocksRaycasts(bool v) {
    if (_blocksRaycasts == v) return;
    _blocksRaycasts = v;
    UILayout::TargetsChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
    if (_ignoreParentGroups == v) return;
    _ignoreParentGroups = v;
    UILayout::TargetsChanged();
}

float EffectiveAlpha(const GameObject& go) {
    float a = 1.0f;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool GroupsAllowInteraction(const GameObject& go) {
    bool ok = true;
    // The assignment is also the visitor's answer: the first false ends the walk and stays in ok.
    ForEachGroup(go, [&](const CanvasGroup& g) { return ok = g.interactable(); });
    return ok;
}

bool GroupsAllowRaycasts(const GameObject& go) {
    bool ok = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts(); });
    return ok;
}

}  // namespace engine
