#include "app/Bot.h"

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerController.h"

namespace meadow::app {

Bot::Bot(Runtime& runtime) : _input(&runtime.GetOrAddSystem<ScriptedInputSystem>()->script) {}

PlayerController* Bot::player() {
    if (!_player) {
        _player = Ref<PlayerController>(FindObjectOfType<PlayerController>());
    }
    return _player.get();
}

Vector2 Bot::StickFor(const Vector3& worldDirection, float cameraYaw) {
    const Vector3 flat = Normalized(Vector3(worldDirection.x, 0.f, worldDirection.z));
    // The player turns the stick by the camera's heading; the thumb turns it back.
    const Vector3 local = AngleAxis(-cameraYaw, Vec3::up) * flat;
    return {local.x, local.z};
}

bool Bot::WalkTo(Vector3 target, float arriveRadius) {
    PlayerController* p = player();
    if (!p) {
        Release();
        return false;
    }
    const Vector3 at = p->transform()->position();
    if (SqrHorizontalDistance(at, target) <= arriveRadius * arriveRadius) {
        Release();
        return true;
    }
    Camera* camera = Camera::main();
    const float yaw = camera ? camera->transform()->eulerAngles().y : 0.f;
    Feed(StickFor(target - at, yaw));
    return false;
}

void Bot::Release() {
    Feed(Vector2(0.f));
}

void Bot::Tap(Vector2 screen) {
    _input->Tap(screen, TAP_POINTER);
}

void Bot::Feed(Vector2 stick) {
    // Only changes go into the script, so a long walk does not pile up events.
    if (glm::length(stick - _stick) < 1e-4f) {
        return;
    }
    _stick = stick;
    _input->SetStick(stick);
}

} // namespace meadow::app
