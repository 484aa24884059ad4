#include "support/SceneFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <cmath>

namespace meadow::test {

void SceneFixture::SetUp() {
    Log::SetEcho(false);
    Log::Clear();
    Random::InitState(12345);
    runtime = std::make_unique<Runtime>();
}

void SceneFixture::TearDown() { runtime.reset(); }

GameObject* SceneFixture::Create(const std::string& name, GameObject* parent) {
    return scene()->CreateGameObject(name, parent ? parent->transform() : nullptr);
}

void SceneFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        runtime->Frame(frameTime);
    }
}

void SceneFixture::Seconds(float seconds) {
    int frames = static_cast<int>(std::ceil(seconds / (frameTime * runtime->time().timeScale) - 1e-4));
    Frames(frames);
}

} // namespace meadow::test
