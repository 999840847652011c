#pragma once
// Opacity and input for a whole subtree. Effective alpha multiplies the alphas of the
// enabled groups from an object up to its root, stopping after a group that ignores its
// parent groups; interactable and blocksRaycasts combine the same way (all must allow).
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha() const { return _alpha; }
    void SetAlpha(float a);  // clamped to [0, 1]
    bool interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v);
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

// The product of the group alphas that apply to `go` (1 without groups).
float EffectiveAlpha(const GameObject& go);
// Every group that applies to `go` is interactable.
bool GroupsAllowInteraction(const GameObject& go);
// Every group that applies to `go` blocks raycasts.
bool GroupsAllowRaycasts(const GameObject& go);

}  // namespace engine
