#pragma once

namespace meadow {

// The game's sounds, each one clip made by SoundBank.
enum class GameSound {
    Cut,
    Pop,
    Coin,
    PayTick,
    Fanfare,
    Moo,
    Cluck,
    Blender,
    CashSweep,
    Step,
    Ambient,
};

} // namespace meadow
