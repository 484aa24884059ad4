/*
 * Turns the pointers reported by Input into down, up, click and drag calls on UI components.
 * Process runs the sequence for each pointer: Press finds the objects that will take the press and
 * the drag, Move starts and feeds the drag, and Release ends both and decides on the click. One
 * PointerEventData per pressed pointer carries the state between these steps, in _pointers, from
 * press to release. Objects are held there as weak references and fetched again in each step, as
 * handlers may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/input/Input.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerHandlers.h"

#include <algorithm>

namespace meadow {

namespace {

// The enabled event systems of a runtime, in the order they were enabled.
struct EnabledEventSystems {
    std::vector<Ref<EventSystem>> list;
};

// Uses dynamic_cast because the handler interfaces are separate from Component; a component that
// is disabled or inactive does not count.
template <class I> bool HandlesOnObject(const GameObject* go) {
    for (const auto& c : go->components()) {
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The first object from `go` up that has an active, enabled component implementing I.
template <class I> GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        if (HandlesOnObject<I>(t->gameObject())) {
            return t->gameObject();
        }
    }
    return nullptr;
}

// Sends to every active, enabled implementer on the object itself; no bubbling.
template <class I, class Fn> bool ExecuteOn(GameObject* go, Fn&& fn) {
    if (!go || !go->activeInHierarchy()) {
        return false;
    }
    bool handled = false;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (auto* h = dynamic_cast<I*>(c); h && c->isActiveAndEnabled()) {
            fn(*h);
            handled = true;
        }
    }
    return handled;
}

// Bubbles up to the nearest object with a handler and stops there: objects further up are not
// called. Returns the object chosen, or null when there is none.
template <class I, class Fn> GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
    GameObject* target = FindHandler<I>(go);
    if (target) {
        ExecuteOn<I>(target, fn);
    }
    return target;
}

} // namespace

MEADOW_COMPONENT(EventSystem);

void EventSystem::Fields(FieldVisitor& f) {
    f("_dragThreshold", _dragThreshold);
}

// The system enabled earliest wins among those that are active, so a second one stays idle until
// the first is disabled or deactivated.
EventSystem* EventSystem::current() {
    EnabledEventSystems* enabled = RuntimeLocalIfAny<EnabledEventSystems>();
    if (!enabled) {
        return nullptr;
    }
    auto& r = enabled->list;
    std::erase_if(r, [](const Ref<EventSystem>& e) { return !e; });
    for (const auto& e : r) {
        if (e->isActiveAndEnabled()) {
            return e.get();
        }
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    RuntimeLocal<EnabledEventSystems>()->list.push_back(Ref<EventSystem>(this));
}

void EventSystem::OnDisable() {
    if (EnabledEventSystems* enabled = RuntimeLocalIfAny<EnabledEventSystems>()) {
        std::erase_if(enabled->list, [this](const Ref<EventSystem>& e) { return !e || e.get() == this; });
    }
    // Presses in flight end without clicks; their handlers get their ups so nothing stays pressed.
    while (!_pointers.empty()) {
        // Taken out of the list before the handlers run, so the list no longer holds this press
        // while they do, and the local owner keeps the data alive until Release returns.
        auto data = std::move(_pointers.back());
        _pointers.pop_back();
        Release(*data, true);
    }
}

GameObject* EventSystem::RaycastObject(Vector2 screen) {
    auto hit = GraphicRaycaster::RaycastTopmost(screen);
    return hit ? hit->gameObject : nullptr;
}

// False for a pointer that Input does not know. The test uses the present position, not the place
// of the press.
bool EventSystem::IsPointerOverUI(int pointerId) const {
    const PointerState* p = Input::FindPointer(pointerId);
    return p && RaycastObject(p->position) != nullptr;
}

bool EventSystem::IsAnyPointerOverUI() const {
    for (int i = 0; i < Input::PointerCount(); ++i) {
        if (RaycastObject(Input::GetPointer(i).position)) {
            return true;
        }
    }
    return false;
}

PointerEventData* EventSystem::Find(int pointerId) {
    for (auto& p : _pointers) {
        if (p->pointerId == pointerId) {
            return p.get();
        }
    }
    return nullptr;
}

// For each pointer the order is press, move, release, so a touch that starts and ends within one
// frame still gets its full sequence.
void EventSystem::Process() {
    if (current() != this) {
        return;
    }
    // Pointers that vanished from Input without a release (input reset) end as cancels.
    for (size_t i = 0; i < _pointers.size();) {
        if (!Input::FindPointer(_pointers[i]->pointerId)) {
            auto data = std::move(_pointers[i]);
            // The index stays put here, because the next entry has moved into this slot.
            _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(i));
            Release(*data, true);
        } else {
            ++i;
        }
    }
    for (int i = 0; i < Input::PointerCount(); ++i) {
        const PointerState p = Input::GetPointer(i);
        PointerEventData* data = Find(p.id);
        if (p.pressed) {
            if (data) {
                // Down again without an up in between: the old press ends first.
                Release(*data, true);
                std::erase_if(_pointers, [&](const auto& d) { return d->pointerId == p.id; });
            }
            auto fresh = std::make_unique<PointerEventData>();
            fresh->pointerId = p.id;
            // Starts at the press position rather than the current one, so movement within the
            // same frame is not lost: pressed at (100, 100) and now at (130, 100), the delta below
            // is (30, 0) and Move runs.
            fresh->position = p.pressPosition;
            fresh->pressPosition = p.pressPosition;
            // The data lives on the heap, so this pointer stays valid after the move into the list
            // and when the list grows.
            data = fresh.get();
            _pointers.push_back(std::move(fresh));
            Press(*data);
        }
        if (!data) {
            continue; // went down before this event system was listening
        }
        // Set every frame, so a pointer at rest has a delta of zero, and Move is skipped for it.
        data->delta = p.position - data->position;
        if (data->delta != Vector2(0.f)) {
            data->position = p.position;
            Move(*data);
        }
        if (p.released) {
            // Re-found: handlers ran in between, but the list only changes here.
            auto it =
                std::find_if(_pointers.begin(), _pointers.end(), [&](const auto& d) { return d->pointerId == p.id; });
            if (it != _pointers.end()) {
                auto owned = std::move(*it);
                _pointers.erase(it);
                Release(*owned, p.cancelled);
            }
        }
    }
}

void EventSystem::Press(PointerEventData& data) {
    GameObject* hit = RaycastObject(data.position);
    data.pressRaycast = hit;
    data.currentRaycast = hit;
    // These fields are set before any handler is called, so whatever a handler changes in them
    // holds for the rest of the press.
    data.delta = Vector2(0.f);
    data.dragging = false;
    data.eligibleForClick = true;
    data.useDragThreshold = true;

    GameObject* press =
        ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    if (!press) {
        // Something that only clicks still gets its click.
        press = FindHandler<IPointerClickHandler>(hit);
    }
    data.pointerPress = Ref<GameObject>(press);
    // Searched from the object hit, not from the one pressed, so a button can take the press while
    // a parent of it takes the drag. Only the pointer's target is noted here; the drag itself
    // begins in Move.
    GameObject* drag = FindHandler<IDragHandler>(hit);
    data.pointerDrag = Ref<GameObject>(drag);
    if (drag) {
        ExecuteOn<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
}

void EventSystem::Move(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag) {
        return;
    }
    if (!data.dragging) {
        // Measured from the press, not from the last frame, so slow movement adds up: from (100,
        // 100) to (103, 104) is a distance of 5, which is enough for a threshold of 5.
        const bool past = glm::length(data.position - data.pressPosition) >= _dragThreshold;
        if (!data.useDragThreshold || past) {
            ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            // Set after the call, so OnBeginDrag still sees dragging as false.
            data.dragging = true;
            // The drag takes the pointer over: the pressed object is released without a click.
            GameObject* press = data.pointerPress.get();
            // An object that handles both keeps its press, so it gets its up at the release and
            // can still be clicked after a drag.
            if (press != drag) {
                if (press) {
                    ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
                }
                data.eligibleForClick = false;
                data.pointerPress = nullptr;
            }
        }
    }
    // Not an else branch: the move that begins a drag also delivers its first OnDrag.
    if (data.dragging) {
        ExecuteOn<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

// Calls go out in the order up, click, end of drag. The up is sent for a cancelled press too, and
// so is the end of a running drag; only the click is withheld.
void EventSystem::Release(PointerEventData& data, bool cancelled) {
    data.currentRaycast = cancelled ? nullptr : RaycastObject(data.position);
    GameObject* press = data.pointerPress.get();
    if (press) {
        ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    // The click handler found from the release point must be the object that was pressed. Pressing
    // one child of a button and releasing over another still clicks, as both lead up to the
    // button; releasing elsewhere does not.
    if (!cancelled && press && data.eligibleForClick &&
        FindHandler<IPointerClickHandler>(data.currentRaycast) == press) {
        ExecuteOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging) {
        if (GameObject* drag = data.pointerDrag.get()) {
            ExecuteOn<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
    }
    // Cleared last, because the handlers above still read the drag state and the pressed object
    // from the data.
    data.dragging = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
}

} // namespace meadow
