#pragma once

#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <functional>

namespace meadow {
class BackStacker;
class CheckpointController;
class Field;
} // namespace meadow

namespace meadow::app {

class Bot;

// The autoplay bot at the tractor: walks onto the boarding pad, lets the jump play out, drives
// the tractor up and down the corn field until the stack is full, then back into the exit volume,
// and lets the jump off play out. Everything through the stick, as a thumb would.
class BotTractor {
public:
    // Lanes across the field, this far apart (the tractor's cut is a little wider).
    static constexpr float LANE_SPACING = 3.f;
    // How close to a lane's end the tractor's centre gets before it turns to the next.
    static constexpr float WAYPOINT_RADIUS = 0.6f;
    // Driving this long without a full stack ends the harvest all the same.
    static constexpr float HARVEST_PATIENCE = 60.f;

    // walk: the way the bot walks to a goal on foot (around obstacles and over bridges); true once there.
    BotTractor(Bot& bot, std::function<bool(Vector3, float)> walk);

    // True while the player rides, boards or leaves: the stick is the tractor's or nobody's then.
    bool Drive(BackStacker* carried);
    // At the task of getting in, and at the corn task with no corn and room on the back (a stack
    // that was full at the first drive), the bot walks onto the boarding pad.
    bool WantsToBoard(int step, const BackStacker* carried);
    void Board();

private:
    CheckpointController* Checkpoint();
    Field* CornField();
    // Steers so that the tractor's centre (not the seat the player sits on) reaches the point.
    bool SteerTo(Vector3 point);
    Vector3 Waypoint(int index);
    bool InExitVolume(const CheckpointController& checkpoint) const;

    Bot& _bot;
    std::function<bool(Vector3, float)> _walk;
    Ref<CheckpointController> _checkpoint;
    Ref<Field> _corn;
    bool _riding = false;
    int _waypoint = 0;
    float _driven = 0.f;
    bool _returning = false;
    // The drive starts inside the exit volume, which reacts only to the tractor coming in while it
    // is armed: the tractor leaves it, once armed, before it heads back.
    bool _leftExit = false;
};

} // namespace meadow::app
