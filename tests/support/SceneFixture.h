#pragma once

#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace meadow {
class RecordingServices;
class ScriptedInput;
} // namespace meadow

namespace meadow::test {

// A fresh runtime with an empty active scene, stepped with a fixed frame time, a seeded random,
// an empty in-memory store, recording services and scripted input.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Scene* scene() { return runtime->activeScene(); }
    GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // Builds objects from scene-file text into the active scene; fails the test on a load error.
    bool LoadSceneText(const std::string& json, const std::string& fileName = "test.json");

    void Frames(int n);
    // Steps whole frames until the given scaled seconds have passed.
    void Seconds(float seconds);

    // The script fed at the input phase of every frame (keys, pointers, stick).
    ScriptedInput& input();
    RecordingServices& services() { return *_services; }

    float frameTime = 1.f / 60.f;
    std::unique_ptr<Runtime> runtime;

private:
    RecordingServices* _services = nullptr;
};

} // namespace meadow::test
