/*
 * Turns input events into the shared InputState. The named calls build an InputEvent and pass it
 * to Feed, which drops it while the feed is held, and otherwise applies it and then tells the
 * observer. Replay goes straight to Apply, past both the hold and the observer. The state keeps
 * what is held across frames, while the pressed and released flags gather until the next
 * BeginFrame clears them.
 */
#include "engine/input/InputFeed.h"

#include "engine/input/InputState.h"

#include <algorithm>

namespace meadow {

namespace {
// The result points into the vector, so adding or erasing a pointer makes it invalid.
PointerState* Find(InputState& s, int id) {
    for (auto& p : s.pointers) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}
void ApplyBeginFrame() {
    auto& s = InputState::Get();
    s.down.fill(false);
    s.up.fill(false);
    // This must run before the loop below clears released, which it tests. A pointer released and
    // pressed again within one frame is held, so it stays.
    std::erase_if(s.pointers, [](const PointerState& p) { return p.released && !p.held; });
    for (auto& p : s.pointers) {
        p.pressed = false;
        p.released = false;
        p.cancelled = false;
        p.delta = glm::vec2(0.0f);
    }
}

void ApplyKey(Key key, bool down) {
    auto index = static_cast<size_t>(key);
    // The range test keeps a bad key value from indexing past the arrays.
    if (key == Key::None || index >= InputState::KEY_COUNT) {
        return;
    }
    auto& s = InputState::Get();
    // Flags are set only when held changes. A down and an up in one frame leave held false with
    // both down and up true, so a quick tap is not lost.
    if (down && !s.held[index]) {
        s.held[index] = true;
        s.down[index] = true;
    } else if (!down && s.held[index]) {
        s.held[index] = false;
        s.up[index] = true;
    }
}

// Movement adds up in delta over the frame, while pressPosition stays where the press began. Down
// at (10, 10), Move to (14, 10) and Up at (15, 12) in one frame give a delta of (5, 2).
void ApplyPointer(int id, float x, float y, PointerPhase phase) {
    auto& s = InputState::Get();
    const glm::vec2 position(x, y);
    if (id == Input::MOUSE_POINTER_ID) {
        s.mousePosition = position;
    }
    PointerState* p = Find(s, id);
    switch (phase) {
    case PointerPhase::Down:
        // A pointer is added on its first Down; one still listed, such as one released earlier
        // this frame, is used again and keeps its flags.
        if (p == nullptr) {
            s.pointers.push_back(PointerState{});
            p = &s.pointers.back();
            p->id = id;
        } else {
            p->delta += position - p->position;
        }
        p->position = position;
        p->pressPosition = position;
        p->pressed = true;
        p->held = true;
        break;
    case PointerPhase::Move:
        if (p != nullptr && p->held) {
            p->delta += position - p->position;
            p->position = position;
        }
        break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
        // An Up without a press changes no pointer, so released is never set for one that was not
        // held.
        if (p != nullptr && p->held) {
            p->delta += position - p->position;
            p->position = position;
            p->held = false;
            p->released = true;
            p->cancelled = phase == PointerPhase::Cancel;
        }
        break;
    }
}

void ApplyAxis(PadAxis axis, float value) {
    auto index = static_cast<size_t>(axis);
    auto& s = InputState::Get();
    if (index < s.gamepadAxes.size()) {
        s.gamepadConnected = true;
        s.gamepadAxes[index] = std::clamp(value, -1.0f, 1.0f);
    }
}

void ApplyPad(bool connected) {
    auto& s = InputState::Get();
    s.gamepadConnected = connected;
    if (!connected) {
        s.gamepadAxes.fill(0.0f);
    }
}

// Goes through the same held-to-released step as single events, so readers see an ordinary release
// this frame. Gamepad axes keep their values.
void ApplyReleaseAll() {
    auto& s = InputState::Get();
    for (size_t i = 0; i < InputState::KEY_COUNT; ++i) {
        if (s.held[i]) {
            s.held[i] = false;
            s.up[i] = true;
        }
    }
    for (auto& p : s.pointers) {
        if (p.held) {
            p.held = false;
            p.released = true;
            p.cancelled = true;
        }
    }
}

struct Feeding {
    bool held = false;
    std::function<void(const InputEvent&)> observer;
};

Feeding& State() {
    static Feeding feeding;
    return feeding;
}

void Apply(const InputEvent& e) {
    switch (e.type) {
    case InputEvent::Type::BeginFrame:
        ApplyBeginFrame();
        break;
    case InputEvent::Type::Key:
        ApplyKey(e.key, e.down);
        break;
    case InputEvent::Type::Pointer:
        ApplyPointer(e.id, e.position.x, e.position.y, e.phase);
        break;
    case InputEvent::Type::Axis:
        ApplyAxis(e.axis, e.value);
        break;
    case InputEvent::Type::Pad:
        ApplyPad(e.down);
        break;
    case InputEvent::Type::ReleaseAll:
        ApplyReleaseAll();
        break;
    }
}
} // namespace

void InputFeed::BeginFrame() {
    Feed(InputEvent::Of(InputEvent::Type::BeginFrame));
}

void InputFeed::KeyEvent(Key key, bool down) {
    Feed(InputEvent::KeyChange(key, down));
}

void InputFeed::PointerEvent(int id, float x, float y, PointerPhase phase) {
    Feed(InputEvent::PointerChange(id, {x, y}, phase));
}

void InputFeed::GamepadAxis(PadAxis axis, float value) {
    Feed(InputEvent::AxisChange(axis, value));
}

void InputFeed::GamepadConnected(bool connected) {
    Feed(InputEvent::PadChange(connected));
}

void InputFeed::ReleaseAll() {
    Feed(InputEvent::Of(InputEvent::Type::ReleaseAll));
}

void InputFeed::Feed(const InputEvent& event) {
    Feeding& f = State();
    if (f.held) {
        return;
    }
    // The observer gets the event as it was fed, after it is applied. That includes events that
    // changed nothing and axis values before clamping; a replay applies the same rules to them
    // again.
    Apply(event);
    if (f.observer) {
        f.observer(event);
    }
}

void InputFeed::Hold(bool held) {
    State().held = held;
}

bool InputFeed::held() {
    return State().held;
}

void InputFeed::Replay(const InputEvent& event) {
    Apply(event);
}

void InputFeed::SetObserver(std::function<void(const InputEvent&)> observer) {
    State().observer = std::move(observer);
}

} // namespace meadow
