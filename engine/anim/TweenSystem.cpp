/*
 * Owns the tween states and steps them once per frame. Handles get weak pointers, so dropping a
 * state here is what expires them. While an advance runs, new tweens wait in a second list;
 * Compact then removes the dead and merges the waiting ones. Kills only mark states, and removal
 * is left to the next Compact.
 */
#include "engine/anim/TweenSystem.h"

#include "engine/anim/Tween.h"
#include "engine/anim/TweenState.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace meadow {

TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetOrAddSystem<TweenSystem>() : nullptr;
}

Tween TweenSystem::Add(std::shared_ptr<TweenState> state) {
    // Made before the state is moved into a list, as the pointer is empty afterwards.
    Tween handle{std::weak_ptr<TweenState>(state)};
    (_advancing ? _added : _tweens).push_back(std::move(state));
    return handle;
}

void TweenSystem::AfterRoutines(float deltaTime) {
    Advance(deltaTime, Time::unscaledDeltaTime());
}

void TweenSystem::Advance(float deltaTime, float unscaledDeltaTime) {
    _advancing = true;
    // By index: completions may kill tweens or add new ones (which go to _added).
    for (size_t i = 0; i < _tweens.size(); ++i) {
        // The reference stays good during callbacks because nothing is inserted into or erased
        // from _tweens until the loop is over.
        TweenState& t = *_tweens[i];
        t.Advance(t.unscaled ? unscaledDeltaTime : deltaTime);
    }
    _advancing = false;
    // Runs after the flag is cleared and the loop has ended, since it shifts elements and may
    // release states.
    Compact();
}

void TweenSystem::Compact() {
    std::erase_if(_tweens, [](const std::shared_ptr<TweenState>& t) {
        return t->killed() || (t->hasTarget && !t->target.IsValid());
    });
    if (!_added.empty()) {
        _tweens.insert(_tweens.end(), _added.begin(), _added.end());
        _added.clear();
    }
}

// Killed tweens can stay in the lists until the next Compact, so they are filtered out here;
// waiting ones count too.
size_t TweenSystem::activeCount() const {
    auto alive = [](const std::shared_ptr<TweenState>& t) {
        return !t->killed() && (!t->hasTarget || t->target.IsValid());
    };
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), alive) +
                               std::count_if(_added.begin(), _added.end(), alive));
}

int TweenSystem::Kill(const Object* target, bool complete) {
    int count = 0;
    // Copies: a completion may add tweens.
    for (auto* list : {&_tweens, &_added}) {
        // Copying the shared pointers also keeps each state alive while its completion runs.
        const auto snapshot = *list;
        for (const auto& t : snapshot) {
            if (!t->killed() && t->hasTarget && t->target.get() == target) {
                // Without complete, no callback is called and the value stays where it is.
                t->Kill(complete);
                ++count;
            }
        }
    }
    return count;
}

void TweenSystem::KillAll(bool complete) {
    for (auto* list : {&_tweens, &_added}) {
        const auto snapshot = *list;
        for (const auto& t : snapshot) {
            // Tweens already killed ignore this, so no check is needed first.
            t->Kill(complete);
        }
    }
}

} // namespace meadow
