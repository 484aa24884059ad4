/*
 * Gives each test its own runtime, log, store and recording services, and steps time in whole
 * frames. Seconds turns a span into a frame count and hands it to Frames, which runs them at the
 * current frameTime.
 */
#include "support/SceneFixture.h"

#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputFeed.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"
#include "engine/storage/Prefs.h"

#include <cmath>

namespace meadow::test {

void SceneFixture::SetUp() {
    Log::SetEcho(false);
    Log::Clear();
    Random::InitState(12345);
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    _services = &Services::UseRecording();
    runtime = std::make_unique<Runtime>();
}

void SceneFixture::TearDown() {
    // The runtime goes first, so objects destroyed with it still find the recording services in
    // place.
    runtime.reset();
    Services::UseNull();
}

GameObject* SceneFixture::Create(const std::string& name, GameObject* parent) {
    return scene()->CreateGameObject(name, parent ? parent->transform() : nullptr);
}

bool SceneFixture::LoadSceneText(const std::string& json, const std::string& fileName) {
    std::string error;
    bool ok = SceneFile::LoadText(json, fileName, *scene(), error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

ScriptedInput& SceneFixture::input() {
    return runtime->GetOrAddSystem<ScriptedInputSystem>()->script;
}

void SceneFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        runtime->Frame(frameTime);
    }
}

void SceneFixture::Seconds(float seconds) {
    // Rounds up to whole frames, using the time scale at the call, which must be above zero. At
    // 1/60 s, 0.5 s is 30 frames, or 15 at scale 2. The small subtraction keeps a float result
    // just over 30 from becoming 31.
    int frames = static_cast<int>(std::ceil(seconds / (frameTime * runtime->time().timeScale) - 1e-4));
    Frames(frames);
}

} // namespace meadow::test
