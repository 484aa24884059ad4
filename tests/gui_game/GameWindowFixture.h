#pragma once

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/WindowApp.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace meadow::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool Greenish() const { return g > r + 20 && g > b + 20; }
};

// A picture read back from a PNG file.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Load(const std::string& path);
    Rgb At(int x, int y) const;
    // Distinct colours, quantised to 4 bits a channel, of a sample grid over the picture.
    size_t ColourCount() const;
};

// The game in a window over the real scenes (loading, then Farm), a new game in an in-memory store.
class GameWindowFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.f / 60.f;

    void SetUp() override;
    void TearDown() override;

    // Whole window frames (events, game frame, drawing) at a fixed frame time.
    void Frames(int n);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5f)); }
    // The next frame drawn into a PNG under the screenshot folder, read back.
    Picture Shoot(const std::string& name);

    static std::string ShotDir();

    WindowApp app;
    std::unique_ptr<Runtime> runtime;
};

} // namespace meadow::test
