#pragma once

#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <memory>

namespace meadow::test {

// A fresh runtime with an empty active scene, stepped with a fixed frame time.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Scene* scene() { return runtime->activeScene(); }
    GameObject* Create(const std::string& name, GameObject* parent = nullptr);

    void Frames(int n);
    // Steps whole frames until the given scaled seconds have passed.
    void Seconds(float seconds);

    float frameTime = 1.f / 60.f;
    std::unique_ptr<Runtime> runtime;
};

} // namespace meadow::test
