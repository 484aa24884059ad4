#pragma once

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace meadow::test {

// A test on the project's Farm scene: each test starts on an empty in-memory store, LoadFarm puts
// the scene in a new runtime on the store as it is (a restart, when it was written before), and
// frames are 1/60 s.
class FarmSceneTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.f / 60.f;

    void SetUp() override {
        Log::SetEcho(false);
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
    }
    void TearDown() override {
        runtime.reset();
        Input::Reset();
    }

    // The scene loaded with its loading frame run; a failure with the loader's message.
    ::testing::AssertionResult LoadFarm() {
        std::string error;
        input = LoadFarmScene(runtime, error);
        if (!input) {
            return ::testing::AssertionFailure() << error;
        }
        Frames(1);
        return ::testing::AssertionSuccess();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Frame(FRAME);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s / FRAME + 0.5f)); }

    std::unique_ptr<Runtime> runtime;
    ScriptedInputSystem* input = nullptr;
};

} // namespace meadow::test
