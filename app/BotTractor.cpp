#include "app/BotTractor.h"

#include "app/Bot.h"
#include "app/BotBakery.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/construction/TriggerEntering.h"
#include "game/fields/Field.h"
#include "game/player/CheckpointController.h"
#include "game/player/PlayerController.h"
#include "game/player/Tractor.h"
#include "game/player/TractorTriggerEntering.h"
#include "game/resources/BackStacker.h"
#include "game/tutorial/TutorStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace meadow::app {

namespace {
// The tractor's cut points lie this far ahead of its centre.
constexpr float CUT_REACH = 2.45f;
// Clear of the exit volume at the south end of every lane, so the harvest is not ended by it.
constexpr float SOUTH_CLEARANCE = 1.f;
} // namespace

BotTractor::BotTractor(Bot& bot, std::function<bool(Vector3, float)> walk) : _bot(bot), _walk(std::move(walk)) {}

CheckpointController* BotTractor::Checkpoint() {
    // Searched again until found: the bot starts in the loading scene. A rare type is found at once.
    if (!_checkpoint) {
        _checkpoint = Ref<CheckpointController>(FindObjectOfType<CheckpointController>());
    }
    return _checkpoint.get();
}

Field* BotTractor::CornField() {
    if (_corn) {
        return _corn.get();
    }
    CheckpointController* checkpoint = Checkpoint();
    Tractor* tractor = checkpoint ? checkpoint->tractor() : nullptr;
    if (!tractor) {
        return nullptr;
    }
    // The field nearest to where the tractor is parked.
    float best = std::numeric_limits<float>::max();
    for (Field* field : FindObjectsOfType<Field>()) {
        const float d = SqrHorizontalDistance(field->transform()->position(), tractor->transform()->position());
        if (d < best) {
            best = d;
            _corn = Ref<Field>(field);
        }
    }
    return _corn.get();
}

Vector3 BotTractor::Waypoint(int index) {
    Field* field = CornField();
    BoxCollider* area = field ? field->GetComponentInChildren<BoxCollider>(true) : nullptr;
    if (!area) {
        return Vec3::zero;
    }
    const Bounds b = area->bounds();
    const float border = 1.f;
    const float minX = b.min().x + border + LANE_SPACING * 0.5f;
    const float maxX = b.max().x - border - LANE_SPACING * 0.5f;
    const int lanes = std::max(1, static_cast<int>((maxX - minX) / LANE_SPACING) + 1);
    const int lane = (index / 2) % lanes;
    const float x = std::min(maxX, minX + LANE_SPACING * static_cast<float>(lane));
    const float south = b.min().z + border + SOUTH_CLEARANCE;
    const float north = b.max().z - border - CUT_REACH;
    // Up the first lane, down the next: a lane's two ends in the order it is driven.
    const bool up = lane % 2 == 0;
    const bool first = index % 2 == 0;
    return {x, 0.f, (up == first) ? south : north};
}

bool BotTractor::SteerTo(Vector3 point) {
    CheckpointController* checkpoint = Checkpoint();
    Tractor* tractor = checkpoint ? checkpoint->tractor() : nullptr;
    PlayerController* player = _bot.player();
    if (!tractor || !player) {
        _bot.Release();
        return false;
    }
    const Vector3 seatOffset = player->transform()->position() - tractor->transform()->position();
    return _bot.WalkTo(point + seatOffset, WAYPOINT_RADIUS);
}

bool BotTractor::Drive(BackStacker* carried) {
    CheckpointController* checkpoint = Checkpoint();
    Tractor* tractor = checkpoint ? checkpoint->tractor() : nullptr;
    if (!tractor) {
        return false;
    }
    if (!tractor->IsPlayerInTractor()) {
        _riding = false;
        if (checkpoint->isCanPlayerEnterInTrigger()) {
            return false;
        }
        // A jump on or off is playing.
        _bot.Release();
        return true;
    }
    if (!_riding) {
        _riding = true;
        _waypoint = 0;
        _driven = 0.f;
        _returning = false;
        _leftExit = false;
    }
    // Only a coming in while the volume is armed ends the drive: the tractor must be out of it
    // at some moment after the boarding has settled.
    if (!checkpoint->isCanPlayerEnterInTrigger()) {
        _leftExit = false;
    } else if (!InExitVolume(*checkpoint)) {
        _leftExit = true;
    }
    _driven += Time::deltaTime();
    const bool full = carried && carried->IsFull(0);
    if (full || _driven >= HARVEST_PATIENCE) {
        _returning = true;
    }
    if (_returning && _leftExit) {
        // Into the exit volume, armed once the boarding has settled; it takes over from there.
        if (SteerTo(checkpoint->exitTrigger()->transform()->position())) {
            _bot.Release();
        }
        return true;
    }
    if (SteerTo(Waypoint(_waypoint))) {
        ++_waypoint;
    }
    return true;
}

bool BotTractor::InExitVolume(const CheckpointController& checkpoint) const {
    // The volume's own account: an overlap ends only once the whole tractor is out.
    const TractorTriggerEntering* exit = checkpoint.exitTrigger();
    return exit && exit->IsPlayerInTrigger();
}

bool BotTractor::WantsToBoard(int step, const BackStacker* carried) {
    CheckpointController* checkpoint = Checkpoint();
    if (!checkpoint || !checkpoint->startTrigger()) {
        return false;
    }
    const bool getIn = step == static_cast<int>(TutorStep::GetInTheTractor);
    const bool fetchCorn = step == static_cast<int>(TutorStep::PourCorn) && carried && !carried->IsFull(0) &&
                           !BotBakery::Carries(carried, ResourceType::Corn);
    return getIn || fetchCorn;
}

void BotTractor::Board() {
    if (CheckpointController* checkpoint = Checkpoint(); checkpoint && checkpoint->startTrigger()) {
        _walk(checkpoint->startTrigger()->transform()->position(), 0.3f);
    }
}

} // namespace meadow::app
