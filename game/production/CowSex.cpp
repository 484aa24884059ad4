/*
 * Plays a short staged scene as a routine that waits between its steps while tweens, triggers and
 * particles run on their own. Update starts another run in each frame the key is held, so runs
 * overlap and share the run counter and the saved camera heading. Cows, particles, calf and camera
 * are each optional; a missing one is skipped and the timing stays the same.
 */
#include "game/production/CowSex.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleEffect.h"
#include "game/player/CameraMovement.h"

namespace meadow {

MEADOW_COMPONENT(CowSex);

namespace {
constexpr const char* LOOK = "Look";

void LookUp(Animator* cow, ParticleEffect* particle) {
    if (cow) {
        cow->SetTrigger(LOOK);
    }
    if (particle) {
        particle->Play();
    }
}

void MoveX(Animator* cow, float x, float duration) {
    if (cow) {
        Tweens::DoLocalMoveX(cow->transform(), x, duration);
    }
}
} // namespace

void CowSex::Fields(FieldVisitor& f) {
    f("_cow1", _cow1);
    f("_cow2", _cow2);
    f("_miniCow", _miniCow);
    f("_particle1", _particle1);
    f("_particle2", _particle2);
    f("_sexParticle", _sexParticle);
    f("_cameraMovement", _cameraMovement);
    f("_durationWait1", _durationWait1, Range(0.0, 60.0));
    f("_durationWait2", _durationWait2, Range(0.0, 60.0));
    f("_moveDuration", _moveDuration, Range(0.0, 60.0));
    f("_holdDuration", _holdDuration, Range(0.0, 60.0));
}

void CowSex::Update() {
    // B, not S: S walks the farmer back on a keyboard.
    if (Input::GetKey(Key::B)) {
        StartRoutine(Play());
    }
}

Routine CowSex::Play() {
    if (CameraMovement* camera = _cameraMovement.get()) {
        // Only the first run saves the heading; a later one would record the camera already turned
        // toward the scene.
        if (_runs == 0) {
            _cameraEuler = camera->transform()->eulerAngles();
        }
        camera->ZoomForCowSex();
    }
    ++_runs;
    co_await NextFrame{};
    LookUp(_cow1.get(), _particle1.get());
    co_await WaitSeconds{_durationWait1};
    LookUp(_cow2.get(), _particle2.get());
    co_await WaitSeconds{_durationWait2};
    MoveX(_cow1.get(), -APART_X, _moveDuration);
    MoveX(_cow2.get(), APART_X, _moveDuration);
    co_await WaitSeconds{_moveDuration};
    // The targets are local positions, so the cows meet at x 0 of their parents. The way back
    // takes a fifth of the time: 0.2 seconds for a _moveDuration of 1.
    MoveX(_cow1.get(), 0.f, _moveDuration / 5.f);
    MoveX(_cow2.get(), 0.f, _moveDuration / 5.f);
    co_await WaitSeconds{_moveDuration / 5.f};
    if (ParticleEffect* burst = _sexParticle.get()) {
        burst->Play();
    }
    if (_miniCow) {
        _miniCow->gameObject()->SetActive(true);
    }
    co_await WaitSeconds{_holdDuration};
    // With three overlapping runs the counter goes 3, 2, 1, 0, and only the last to finish sends
    // the camera back.
    if (--_runs == 0) {
        if (CameraMovement* camera = _cameraMovement.get()) {
            camera->ReturnToTarget(_cameraEuler, camera->durationForCowSex());
        }
    }
}

} // namespace meadow
