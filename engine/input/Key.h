#pragma once

#include <cstdint>

namespace meadow {

// Keys the game and its development shortcuts read. The window loop maps SDL keycodes onto these.
// clang-format off
enum class Key : uint8_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Tab, Enter,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// Name of a key as the settings and debug tools spell it ("A", "Alpha3", "UpArrow", "F1"); "None" if unknown.
const char* KeyName(Key key);
// Inverse of KeyName; Key::None for an unknown name.
Key KeyFromName(const char* name);

} // namespace meadow
