/*
 * Answers input queries from the state that InputState::Get() returns, keeping none of its own.
 * Key queries check the key before indexing, and pointer queries by id go through FindPointer, so
 * unknown keys and unlisted pointers read as false. Only the screen size and Reset write to the
 * state.
 */
#include "engine/input/Input.h"

#include "engine/input/InputState.h"

#include <algorithm>

namespace meadow {

namespace {
size_t Index(Key key) {
    return static_cast<size_t>(key);
}
// Guards the array lookups: callers test it first, and && skips the index when it fails.
bool Valid(Key key) {
    return key != Key::None && Index(key) < InputState::KEY_COUNT;
}
} // namespace

bool Input::GetKey(Key key) {
    return Valid(key) && InputState::Get().held[Index(key)];
}
bool Input::GetKeyDown(Key key) {
    return Valid(key) && InputState::Get().down[Index(key)];
}
bool Input::GetKeyUp(Key key) {
    return Valid(key) && InputState::Get().up[Index(key)];
}

bool Input::AnyKey() {
    const auto& held = InputState::Get().held;
    return std::any_of(held.begin(), held.end(), [](bool b) { return b; });
}

int Input::PointerCount() {
    return static_cast<int>(InputState::Get().pointers.size());
}

const PointerState& Input::GetPointer(int index) {
    // A negative index becomes a huge size_t, so the bounds check in at() rejects it too.
    return InputState::Get().pointers.at(static_cast<size_t>(index));
}

// The result points into the pointer list, so do not keep it past a change of that list.
const PointerState* Input::FindPointer(int id) {
    for (const auto& p : InputState::Get().pointers) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

bool Input::GetPointerDown(int id) {
    const auto* p = FindPointer(id);
    return p != nullptr && p->pressed;
}

bool Input::GetPointerHeld(int id) {
    const auto* p = FindPointer(id);
    return p != nullptr && p->held;
}

bool Input::GetPointerUp(int id) {
    const auto* p = FindPointer(id);
    return p != nullptr && p->released;
}

glm::vec2 Input::MousePosition() {
    return InputState::Get().mousePosition;
}

bool Input::GamepadConnected() {
    return InputState::Get().gamepadConnected;
}

float Input::GetGamepadAxis(PadAxis axis) {
    auto index = static_cast<size_t>(axis);
    const auto& s = InputState::Get();
    // Count or a value beyond the stored axes reads as a centred stick.
    return index < s.gamepadAxes.size() ? s.gamepadAxes[index] : 0.0f;
}

glm::vec2 Input::GamepadLeftStick() {
    return {GetGamepadAxis(PadAxis::LeftX), GetGamepadAxis(PadAxis::LeftY)};
}

void Input::SetScreenSize(int width, int height) {
    auto& s = InputState::Get();
    // At least one pixel each way, so a ratio of the two never divides by zero.
    s.screenWidth = std::max(1, width);
    s.screenHeight = std::max(1, height);
}

int Input::ScreenWidth() {
    return InputState::Get().screenWidth;
}
int Input::ScreenHeight() {
    return InputState::Get().screenHeight;
}
glm::vec2 Input::ScreenSize() {
    return {static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight())};
}

void Input::Reset() {
    // Assigning a fresh state also resets fields added later, through their initialisers.
    InputState::Get() = InputState{};
}

} // namespace meadow
