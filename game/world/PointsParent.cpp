/*
 * Collects the objects below this one into the shared point list, each parent before its children
 * and without this object itself; repeated calls leave the list untouched.
 */
#include "game/world/PointsParent.h"

using namespace engine;

namespace {
void CollectDescendants(const Transform& t, std::vector<Ref<GameObject>>& out) {
    for (const auto& child : t.children()) {
        out.emplace_back(child.get());
        CollectDescendants(child->transform(), out);
    }
}
}  // namespace

void PointsParent::Awake() {
    if (!instance) instance = this;
}

void PointsParent::SetPoints() {
    if (_pointsSet) return;
    _pointsSet = true;
    Points.clear();
    CollectDescendants(transform(), Points);
}
