/*
 * Runs two timed sequences as routines, one that boards the tractor and one that leaves it, each
 * started by a trigger event. The entry handlers close both volumes through
 * _isCanPlayerEnterInTrigger, store rider and tractor in weak handles, set _sequence and then
 * start the routine, which moves the figures frame by frame. A routine that loses a figure it
 * needs ends through Abandon, and so does a component disabled in mid-sequence. Both normal
 * endings clear _sequence first and reopen the volumes after the settling wait.
 */
#include "game/player/CheckpointController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/characters/CharacterAnimation.h"
#include "game/construction/TriggerEntering.h"
#include "game/core/SaveManager.h"
#include "game/fields/GrassCutter.h"
#include "game/player/PlayerController.h"
#include "game/player/Tractor.h"
#include "game/player/TractorTriggerEntering.h"
#include "game/tutorial/TutorStep.h"
#include "game/ui/UIController.h"
#include "game/workers/AnimalBehaviour.h"
#include "game/workers/AnimalsController.h"

namespace meadow {

MEADOW_COMPONENT(CheckpointController);

namespace {

// Clamping the factor keeps a long frame from overshooting: rate 10 over 0.2 s gives 2, taken as
// 1. Blending opposite headings halfway gives a zero vector, in which case the node keeps its
// present heading.
void TurnTowards(Transform* node, const Vector3& facing, float factor) {
    Vector3 heading = Lerp(node->forward(), facing, Mathf::Clamp01(factor));
    if (SqrMagnitude(heading) > 1e-8f) {
        node->SetForward(heading);
    }
}

void AllowCutting(PlayerController* player, bool value) {
    if (auto* cutter = player->GetComponent<GrassCutter>()) {
        cutter->SetCanCut(value);
    }
}

} // namespace

void CheckpointController::Fields(FieldVisitor& f) {
    f("_startTriggerEntering", _startTriggerEntering);
    f("_exitTrigger", _exitTrigger);
    f("_jumpPoint", _jumpPoint);
    f("_jumpOutPoint", _jumpOutPoint);
    f("_tractor", _tractor);
    f("_jumpingCurve", _jumpingCurve);
    f("_jumpingHeight", _jumpingHeight, Range(0.0, 100.0));
}

void CheckpointController::Init(UIController* ui, AnimalsController* animalsController) {
    _ui = ui;
    _animalsController = animalsController;
    if (_startTriggerEntering) {
        _startTriggerEntering->OnPlayerEntered.Add(this, &CheckpointController::PlayerEntered);
    }
    if (_exitTrigger) {
        // This event passes the Tractor, not the player, so the handler has to ask the tractor who
        // is driving.
        _exitTrigger->OnPlayerEntered.Add(this, &CheckpointController::TractorEntered);
    }
}

bool CheckpointController::IsDogOwned() const {
    return SaveManager::GetAnimalSaveData().Dog;
}

AnimalBehaviour* CheckpointController::Dog() const {
    return _animalsController ? _animalsController->GetAnimalBehaviourByType(AnimalType::Dog) : nullptr;
}

void CheckpointController::PlayerEntered(PlayerController* player) {
    // A player who already drives passes the boarding volume by: boarding again would start a
    // second jump from the seat.
    if (!_isCanPlayerEnterInTrigger || !player || !_tractor || _tractor->IsPlayerInTractor()) {
        return;
    }
    // Closed before the routine starts, so a second entry during the walk or the jump cannot start
    // another sequence over the same handles.
    _isCanPlayerEnterInTrigger = false;
    if (_ui) {
        _ui->EnablePanel(UIController::UIPanelType::None);
    }
    // This also makes the body kinematic and its collider a trigger, so physics does not push
    // against the positions the routine writes.
    player->SetPlayerInputAvailable(false);
    // The routine takes its player and tractor from these handles, so they have to be set before
    // it starts.
    _rider = player;
    _ridden = _tractor;
    _sequence = Sequence::Boarding;
    StartRoutine(MovePlayerToTractor());
}

void CheckpointController::TractorEntered(Tractor* tractor) {
    if (!_isCanPlayerEnterInTrigger || !tractor || !tractor->IsPlayerInTractor()) {
        return;
    }
    _isCanPlayerEnterInTrigger = false;
    // The tractor that drove in is the one left, whether or not it is the _tractor used for
    // boarding.
    _ridden = tractor;
    _rider = tractor->GetPlayer();
    _sequence = Sequence::Leaving;
    StartRoutine(TractorExit());
}

Routine CheckpointController::MovePlayerToTractor() {
    PlayerController* player = _rider.get();
    AllowCutting(player, false);
    _dogJumps = IsDogOwned();
    player->SetRBFreeze(true);
    const Vector3 walkStart = player->transform()->position();
    // Keeps the player's own height, so a jump point placed above or below the ground does not
    // lift or sink the walk. Without a jump point the walk stays on the spot but still takes its
    // second.
    const Vector3 walkEnd =
        _jumpPoint ? Vector3(_jumpPoint->position().x, walkStart.y, _jumpPoint->position().z) : walkStart;
    const Vector3 walkFacing = Normalized(walkEnd - walkStart);
    float t = 0.f;
    // The walk lasts about a second whatever its length. Time is added before the move, so the
    // last pass has t above 1 and the clamp puts the player exactly on walkEnd: 0.4 s frames give
    // 0.4, 0.8, then 1.2 taken as 1.
    while (t <= 1.f) {
        player = _rider.get();
        if (!player) {
            Abandon();
            co_return;
        }
        t += Time::deltaTime();
        player->transform()->SetPosition(Lerp(walkStart, walkEnd, Mathf::Clamp01(t)));
        TurnTowards(player->transform(), walkFacing, 10.f * Time::deltaTime());
        co_await NextFrame{};
    }

    if (CharacterAnimation* animation = player->GetAnimator()) {
        animation->SetIsJumpingToTractor(true);
    }
    co_await WaitSeconds{WIND_UP_TIME};

    // Either object may have been destroyed during the wait, so the pointers are fetched again
    // before use.
    Tractor* tractor = _ridden.get();
    player = _rider.get();
    if (!tractor || !player) {
        Abandon();
        co_return;
    }
    _dog = Dog();
    Transform* dogSeat = tractor->GetAnimalSittingPoint();
    Transform* playerSeat = tractor->GetPlayerSittingPoint();
    const Vector3 dogStart = _dog ? _dog->transform()->position() : Vec3::zero;
    // Both ends of each jump are read once, before the loop, so the path does not follow a seat
    // that moves during the jump. A missing seat makes the figure come down where it started.
    const Vector3 dogEnd = dogSeat ? dogSeat->position() : dogStart;
    const Vector3 dogFacing = dogSeat ? dogSeat->forward() : Vec3::forward;
    if (_dogJumps && _dog) {
        _dog->DeactivateBehaviour();
        _dog->JumpTriggerAnimation();
    }
    const Vector3 jumpStart = player->transform()->position();
    const Vector3 jumpEnd = playerSeat ? playerSeat->position() : jumpStart;
    const Vector3 seatFacing = playerSeat ? playerSeat->forward() : player->transform()->forward();
    t = 0.f;
    while (t <= 1.f) {
        player = _rider.get();
        if (!player || !_ridden) {
            Abandon();
            co_return;
        }
        const float dt = Time::deltaTime();
        t += dt;
        JumpFrame(player->transform(), {jumpStart, jumpEnd, seatFacing}, {dogStart, dogEnd, dogFacing}, t, dt);
        co_await NextFrame{};
    }

    tractor = _ridden.get();
    if (_dogJumps && _dog && tractor && tractor->GetAnimalSittingPoint()) {
        // From here the dog is carried by its seat and no longer needs placing each frame.
        _dog->transform()->SetParent(tractor->GetAnimalSittingPoint(), true);
    }
    co_await WaitSeconds{SEATED_PAUSE};

    tractor = _ridden.get();
    if (!tractor || !_rider) {
        Abandon();
        co_return;
    }
    if (_ui) {
        _ui->EnablePanel(UIController::UIPanelType::Ingame);
    }
    tractor->SetMovementPossibility(true);
    // Cleared before the settling wait: if the component is disabled during that second, OnDisable
    // just reopens the volumes and does not pull a seated player back onto his feet.
    _sequence = Sequence::None;
    OnTutorEvent(static_cast<int>(TutorStep::GetInTheTractor));
    co_await WaitSeconds{SETTLE_TIME};
    _isCanPlayerEnterInTrigger = true;
}

void CheckpointController::JumpFrame(Transform* player, const JumpPath& rider, const JumpPath& dog, float t, float dt) {
    // The curve gives a height added to the straight line between the ends: a value of 0.5 with
    // _jumpingHeight 2 lifts the figure 1 unit. Positions clamp t but the curve receives it raw,
    // slightly above 1 on the last frame, so its end value decides the height at landing.
    const float h = _jumpingCurve.Evaluate(t) * _jumpingHeight;
    player->SetPosition(Lerp(rider.from, rider.to, Mathf::Clamp01(t)) + Vec3::up * h);
    TurnTowards(player, rider.facing, 10.f * dt);
    if (_dogJumps && _dog) {
        _dog->transform()->SetPosition(Lerp(dog.from, dog.to, Mathf::Clamp01(t)) + Vec3::up * h);
        // The dog turns at half the player's rate: in a 0.02 s frame the factors are 0.1 and 0.2.
        TurnTowards(_dog->transform(), dog.facing, 5.f * dt);
    }
}

Routine CheckpointController::TractorExit() {
    _dogJumps = IsDogOwned();
    Tractor* tractor = _ridden.get();
    // Stopped before the jump, since the take-off points are read once below.
    tractor->SetMovementPossibility(false);
    PlayerController* player = _rider.get();
    if (!player) {
        Abandon();
        co_return;
    }
    _dog = Dog();
    player->transform()->SetParent(nullptr, true);
    if (_dogJumps && _dog) {
        _dog->transform()->SetParent(nullptr, true);
    }
    const Vector3 jumpStart = player->transform()->position();
    const Vector3 jumpEnd = _jumpOutPoint ? _jumpOutPoint->position() : jumpStart;
    const Vector2 a = Random::insideUnitCircle();
    const Vector2 b = Random::insideUnitCircle();
    const Vector3 dogStart = _dog ? _dog->transform()->position() : Vec3::zero;
    // The x and z offsets come from separate draws, so they vary independently of each other; the
    // height stays that of the exit spot.
    const Vector3 dogEnd = jumpEnd + Vector3(a.x, 0.f, b.y);
    if (CharacterAnimation* animation = player->GetAnimator()) {
        animation->SetIsMoving(false);
        animation->SetIsJumpingToTractor(false);
    }
    const Vector3 d = jumpEnd - jumpStart;
    // The facing leaves out the height difference, so figures jumping down from the seat stay
    // upright.
    const Vector3 flat(d.x, 0.f, d.z);
    const Vector3 n = Normalized(flat);
    float t = 0.f;
    while (t <= 1.f) {
        player = _rider.get();
        if (!player) {
            Abandon();
            co_return;
        }
        const float dt = Time::deltaTime();
        t += dt;
        // The dog's end is pushed 3 units along the jump so it does not land on the player: a jump
        // from x = 0 to x = 4 ends at 4 for the player and around 7 for the dog.
        JumpFrame(player->transform(), {jumpStart, jumpEnd, flat}, {dogStart, dogEnd + n * DOG_LANDING_BEYOND, flat}, t,
                  dt);
        co_await NextFrame{};
    }

    PutOnFoot(player);
    if (_dogJumps && _dog) {
        _dog->ActivateBehaviour();
        _dog->StopSitTriggerAnimation();
    }
    // As after boarding, the sequence counts as finished before the wait, so being disabled now
    // does not repeat the landing work.
    _sequence = Sequence::None;
    co_await WaitSeconds{SETTLE_TIME};
    _isCanPlayerEnterInTrigger = true;
}

void CheckpointController::PutOnFoot(PlayerController* player) {
    player->transform()->SetParent(nullptr, true);
    player->SetPlayerInputAvailable(true);
    if (CharacterAnimation* animation = player->GetAnimator()) {
        animation->SetIsMoving(false);
        animation->SetIsJumpingToTractor(false);
    }
    player->SetRBFreeze(false);
    AllowCutting(player, true);
}

// Serves both routines and OnDisable, at whatever stage they stopped. Rider, dog and UI are
// checked separately because one may be gone while the others still need restoring.
void CheckpointController::Abandon() {
    // Whatever is being destroyed itself (the scene going away) is left as it is.
    if (_rider.IsValid()) {
        PutOnFoot(_rider.get());
    }
    if (_dogJumps && _dog.IsValid()) {
        // The dog may already hang on its seat if the stop came during the pause after the jump.
        _dog->transform()->SetParent(nullptr, true);
        _dog->ActivateBehaviour();
    }
    if (_ui.IsValid()) {
        // Boarding switched the panels to None; without this the game would go on without its
        // in-game panel.
        _ui->EnablePanel(UIController::UIPanelType::Ingame);
    }
    _sequence = Sequence::None;
    _isCanPlayerEnterInTrigger = true;
}

void CheckpointController::OnDisable() {
    if (_sequence == Sequence::None) {
        // Settling after a sequence: only the wait was cut short.
        _isCanPlayerEnterInTrigger = true;
        return;
    }
    Abandon();
}

} // namespace meadow
