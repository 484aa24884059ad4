#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

// Settings shared by a whole subtree: alpha multiplies down the tree, and a false interactable or
// blocksRaycasts anywhere above wins, up to and including the first group that ignores its parents.
// A disabled group has no effect.
class CanvasGroup : public Behaviour {
public:
    struct State {
        float alpha = 1.f;
        bool interactable = true;   // false: selectables below are shown disabled and do not react
        bool blocksRaycasts = true; // false: graphics below are not hit; presses pass to what is under them
    };

    float alpha() const { return _alpha; }
    void SetAlpha(float a);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { _ignoreParentGroups = v; }

    void Fields(FieldVisitor& f) override;

    // This group's settings folded into the state inherited from above (tree walks go top-down with it).
    State Apply(const State& inherited) const;
    // Effective state at an object, from the groups on it and above.
    static State StateAt(const GameObject* go);

private:
    float _alpha = 1.f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace meadow
