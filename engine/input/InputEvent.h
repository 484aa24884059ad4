/*
 * Packs one input change into a small value that can be stored, compared and fed again. A single
 * struct serves all kinds: the type says which fields count. The static functions each fill in
 * just the fields of their kind and leave the rest at their defaults.
 */
#pragma once

#include "engine/input/Input.h"

namespace meadow {

// One call into the input feed, as data: what a recording stores and a replay feeds again.
struct InputEvent {
    enum class Type : uint8_t { BeginFrame, Key, Pointer, Axis, Pad, ReleaseAll };

    Type type = Type::BeginFrame;
    Key key = Key::None;
    bool down = false; // Key: pressed; Pad: connected
    int id = 0;        // Pointer
    PointerPhase phase = PointerPhase::Down;
    glm::vec2 position{0.0f}; // Pointer
    PadAxis axis = PadAxis::LeftX;
    float value = 0.0f; // Axis

    static InputEvent KeyChange(Key key, bool down) {
        InputEvent e;
        e.type = Type::Key;
        e.key = key;
        e.down = down;
        return e;
    }
    static InputEvent PointerChange(int id, glm::vec2 position, PointerPhase phase) {
        InputEvent e;
        e.type = Type::Pointer;
        e.id = id;
        e.position = position;
        e.phase = phase;
        return e;
    }
    static InputEvent AxisChange(PadAxis axis, float value) {
        InputEvent e;
        e.type = Type::Axis;
        e.axis = axis;
        e.value = value;
        return e;
    }
    static InputEvent PadChange(bool connected) {
        InputEvent e;
        e.type = Type::Pad;
        e.down = connected;
        return e;
    }
    static InputEvent Of(Type type) {
        InputEvent e;
        e.type = type;
        return e;
    }

    // Compares every field, used by the type or not. Two events of one kind built with the same
    // values are equal because their unused fields both hold the defaults.
    bool operator==(const InputEvent&) const = default;
};

} // namespace meadow
