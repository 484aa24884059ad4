#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

namespace meadow {

class Animator;
class CameraMovement;
class ParticleEffect;
class Transform;

// A staged scene beside the cows, started from the keyboard (B, every frame it is held): the
// camera flies to the scene's pose, the two cows look up one after the other with a heart each,
// step apart and back together, and the calf pops in with a burst. After a short hold the camera
// flies back to the player (once the last of overlapping runs ends). It changes no game state;
// the calf stays.
class CowSex : public Behaviour {
public:
    static constexpr float APART_X = 0.8f;

    void Fields(FieldVisitor& f) override;
    void Update() override;

    Routine Play();

private:
    Ref<Animator> _cow1;
    Ref<Animator> _cow2;
    Transform* _miniCow = nullptr;
    Ref<ParticleEffect> _particle1;
    Ref<ParticleEffect> _particle2;
    Ref<ParticleEffect> _sexParticle;
    Ref<CameraMovement> _cameraMovement;
    float _durationWait1 = 0.5f;
    float _durationWait2 = 0.5f;
    float _moveDuration = 1.f;
    // Seconds the finished scene is shown before the camera returns.
    float _holdDuration = 1.5f;
    // Runs in progress, and the camera's heading when the first began.
    int _runs = 0;
    Vector3 _cameraEuler{0.f};
};

} // namespace meadow
