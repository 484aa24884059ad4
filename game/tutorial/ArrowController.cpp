/*
 * Places the tutorial marker anew in each update from the positions of the player and the target.
 * Init finds the player and starts the bobbing; SetTarget and RemoveTarget switch the target at
 * any time. Both objects are held through Ref, so when either is gone the arrow just hides. The
 * bob moves the model inside the arrow, so it doesn't disturb the placing.
 */
#include "game/tutorial/ArrowController.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/player/PlayerController.h"

namespace meadow {

MEADOW_COMPONENT(ArrowController);

void ArrowController::Fields(FieldVisitor& f) {
    f("_arrow", _arrow);
    f("_distance", _distance);
    f("_model", _model);
    f("_bobHeight", _bobHeight);
    f("_bobDuration", _bobDuration, Range(0.01, 10.0));
}

void ArrowController::SetArrow(Transform* arrow, float distance) {
    _arrow = arrow;
    _distance = distance;
}

void ArrowController::Init() {
    // Looked up only here: without a player at this moment, the arrow stays hidden until another
    // Init.
    if (auto* player = FindObjectOfType<PlayerController>()) {
        _player = Ref<GameObject>(player->gameObject());
    }
    if (_arrow) {
        _arrow->gameObject()->SetActive(true);
    }
    StartBobbing();
}

void ArrowController::StartBobbing() {
    // A second bob would take a height in mid-swing as its base, so a running one is kept.
    if (!_model || _bobDuration <= 0.f || _bob.IsActive()) {
        return;
    }
    const float y = _model->localPosition().y;
    _bob = Tweens::DoLocalMoveY(_model, y + _bobHeight, _bobDuration)
               .SetEase(Ease::InOutSine)
               .SetLoops(-1, LoopType::Yoyo);
}

void ArrowController::SetTarget(Transform* target) {
    _target = Ref<GameObject>(target ? target->gameObject() : nullptr);
}

void ArrowController::RemoveTarget() {
    _target = Ref<GameObject>();
}

Transform* ArrowController::target() const {
    GameObject* go = _target.get();
    return go ? go->transform() : nullptr;
}

void ArrowController::SetArrowShown(bool shown) {
    GameObject* go = _arrow->gameObject();
    if (go->activeSelf() != shown) {
        go->SetActive(shown);
    }
}

void ArrowController::Update() {
    if (!_arrow) {
        return;
    }
    Transform* target = this->target();
    GameObject* player = _player.get();
    if (!target || !player) {
        SetArrowShown(false);
        return;
    }
    const Vector3 targetPosition = target->position();
    const Vector3 playerPosition = player->transform()->position();
    // Measured in full 3D, while the heading below is flattened to the horizontal.
    const float distance = glm::distance(targetPosition, playerPosition);
    SetArrowShown(distance >= _distance);

    Vector3 d = targetPosition - playerPosition;
    d.y = 0.f;
    if (glm::dot(d, d) < 1e-8f) {
        // Straight above or below: no heading to show; keep the last one.
        return;
    }
    d = glm::normalize(d);
    // With the defaults the arrow hangs over the target from 4.4 m inwards, and below 2 m it is
    // hidden as well.
    if (distance < _distance + TARGET_CLEARANCE) {
        // Pitched down from the heading, so it still turns with the player's approach.
        _arrow->SetPosition(targetPosition + Vector3{0.f, OVER_TARGET_HEIGHT, 0.f});
        _arrow->SetRotation(LookRotation(d) * AngleAxis(90.f, Vec3::right));
        return;
    }
    // For a target 10 m along +X, the arrow stands 2 m along +X from the player and 0.7 m up.
    _arrow->SetPosition(playerPosition + Vector3{0.f, HEIGHT, 0.f} + _distance * d);
    _arrow->SetForward(d);
}

void ArrowController::OnDestroy() {
    // The bob loops forever, so it has to be ended by hand.
    _bob.Kill();
}

} // namespace meadow
