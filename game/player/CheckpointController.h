#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/tutorial/ITutorEventsExecutor.h"
#include "game/ui/UIController.h"

namespace meadow {

class AnimalBehaviour;
class AnimalsController;
class PlayerController;
class Tractor;
class TractorTriggerEntering;
class TriggerEntering;

// Where the player boards and leaves the tractor. Walking into the boarding volume takes input
// away, walks the figure to the jump spot and jumps it onto the seat (the dog, when owned, onto
// its own); then the tractor is handed to the joystick and the tutorial is told. The driven
// tractor reaching the exit volume jumps both off to the exit spot and gives input back. While a
// sequence runs, and for the second after each, both volumes are ignored.
class CheckpointController : public Behaviour, public ITutorEventsExecutor {
public:
    static constexpr float WIND_UP_TIME = 0.25f;
    static constexpr float SEATED_PAUSE = 0.1f;
    static constexpr float SETTLE_TIME = 1.f;
    // Random spread of the dog's landing around the exit spot, and how far beyond it lands.
    static constexpr float DOG_LANDING_BEYOND = 3.f;

    void Init(UIController* ui, AnimalsController* animalsController);

    void PlayerEntered(PlayerController* player);
    void TractorEntered(Tractor* tractor);

    bool isCanPlayerEnterInTrigger() const { return _isCanPlayerEnterInTrigger; }
    Tractor* tractor() const { return _tractor; }
    Transform* jumpPoint() const { return _jumpPoint; }
    Transform* jumpOutPoint() const { return _jumpOutPoint; }
    TriggerEntering* startTrigger() const { return _startTriggerEntering; }
    TractorTriggerEntering* exitTrigger() const { return _exitTrigger; }

    void Fields(FieldVisitor& f) override;
    // Stopped in the middle of a jump, the sequence's routine is gone: the player is put back on
    // foot (and the dog on its own legs) instead of being left frozen without input.
    void OnDisable() override;

private:
    enum class Sequence { None, Boarding, Leaving };

    Routine MovePlayerToTractor();
    Routine TractorExit();
    bool IsDogOwned() const;
    AnimalBehaviour* Dog() const;
    // Gives the player his legs back: no parent, input, a free body, a cutter that cuts.
    void PutOnFoot(PlayerController* player);
    // Ends a sequence whose player or tractor went away under it.
    void Abandon();
    // Where a jump goes: from, to, and the facing turned to on the way.
    struct JumpPath {
        Vector3 from, to, facing;
    };
    // A jump's frame at time t (0..1): the player along his path and, when it jumps along, the
    // dog along its own, both at the height of the jumping curve.
    void JumpFrame(Transform* player, const JumpPath& rider, const JumpPath& dog, float t, float dt);

    TriggerEntering* _startTriggerEntering = nullptr;
    TractorTriggerEntering* _exitTrigger = nullptr;
    Transform* _jumpPoint = nullptr;
    Transform* _jumpOutPoint = nullptr;
    Tractor* _tractor = nullptr;
    AnimationCurve _jumpingCurve;
    float _jumpingHeight = 2.f;

    AnimalsController* _animalsController = nullptr;
    Ref<UIController> _ui;
    bool _isCanPlayerEnterInTrigger = true;

    // What the running sequence moves; read through weak handles every frame, since the player,
    // the dog or the tractor may be destroyed while it runs.
    Sequence _sequence = Sequence::None;
    Ref<PlayerController> _rider;
    Ref<AnimalBehaviour> _dog;
    Ref<Tractor> _ridden;
    bool _dogJumps = false;
};

} // namespace meadow
