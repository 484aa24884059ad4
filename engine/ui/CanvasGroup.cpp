/*
 * Combines the group settings that apply to an object, either one step at a time through Apply as
 * a walk goes down, or at once through StateAt, which climbs the parents and then applies the
 * groups it met from the top down.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRoles.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace meadow {

MEADOW_COMPONENT(CanvasGroup);

void CanvasGroup::Fields(FieldVisitor& f) {
    f("_alpha", _alpha);
    f("_interactable", _interactable);
    f("_blocksRaycasts", _blocksRaycasts);
    f("_ignoreParentGroups", _ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float a) {
    _alpha = Mathf::Clamp01(a);
}

CanvasGroup::State CanvasGroup::Apply(const State& inherited) const {
    if (!enabled()) {
        return inherited;
    }
    if (_ignoreParentGroups) {
        return {_alpha, _interactable, _blocksRaycasts};
    }
    // Alphas multiply, so 0.5 inside 0.5 gives 0.25; the flags can only be turned off on the way
    // down.
    return {inherited.alpha * _alpha, inherited.interactable && _interactable,
            inherited.blocksRaycasts && _blocksRaycasts};
}

CanvasGroup::State CanvasGroup::StateAt(const GameObject* go) {
    std::vector<const CanvasGroup*> chain; // nearest first
    bool stop = false;
    for (const Transform* t = go ? go->transform() : nullptr; t && !stop; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            // This role test is what makes the static_cast below valid.
            if (!(UiRoles::Of(*c) & UiRoles::CANVAS_GROUP)) {
                continue;
            }
            if (const auto* g = static_cast<const CanvasGroup*>(c.get()); g->enabled()) {
                chain.push_back(g);
                // Ends the climb after this object; its remaining components are still gathered.
                stop |= g->_ignoreParentGroups;
            }
        }
    }
    // The defaults are neutral, so an object without groups, or a null one, gets alpha 1 and both
    // flags true.
    State state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        state = (*it)->Apply(state);
    }
    return state;
}

} // namespace meadow
