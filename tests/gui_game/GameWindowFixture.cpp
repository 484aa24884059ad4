/*
 * Starts the game in a window for the tests, steps it at a fixed frame time and turns a drawn
 * frame into a picture they can sample. SetUp resets shared state before the first scene loads,
 * then runs frames until the farm is active. A screenshot goes through a PNG file, which
 * stb_image, compiled privately into this unit, reads back.
 */
#include "GameWindowFixture.h"

#include "game/core/SceneLoader.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <set>

namespace meadow::test {

// Asks for three channels whatever the file holds, so the buffer has exactly three bytes a pixel.
// A failed load leaves the old bytes in place.
bool Picture::Load(const std::string& path) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) {
        return false;
    }
    rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
}

Rgb Picture::At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

size_t Picture::ColourCount() const {
    std::set<int> colours;
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; x += 4) {
            Rgb c = At(x, y);
            // Keeps the top four bits of each channel in a 12-bit key: (200, 130, 40) becomes
            // 0xC82. Small differences in shade therefore often count as one colour.
            colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    }
    return colours.size();
}

void GameWindowFixture::SetUp() {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    Log::SetEcho(false);
    Input::Reset();
    GraphicRaycaster::ClearWorldCamera();
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    // A fixed seed makes random choices repeat from run to run.
    Random::InitState(1);
    ASSERT_TRUE(app.Open({}));
    runtime = std::make_unique<Runtime>();
    AssetSystem::Install();
    std::string error;
    ASSERT_GE(SceneManager::sceneCountInBuildSettings(), 2);
    // The loading scene's loader brings the farm in over a few frames; the next frame is its first.
    SceneLoader::SetSkipWaits(true);
    ASSERT_TRUE(SceneManager::LoadScene(0, &error)) << error;
    // The limit of 600 frames, ten seconds of game time, turns a load that never finishes into a
    // failure instead of a hang.
    for (int i = 0; i < 600 && SceneManager::activeSceneName() != "Farm"; ++i) {
        runtime->Frame(FRAME);
    }
    ASSERT_EQ(SceneManager::activeSceneName(), "Farm");
}

void GameWindowFixture::TearDown() {
    // The runtime is still null when SetUp was skipped or the window did not open.
    if (runtime) {
        runtime->SetFocus(false);
    }
    runtime.reset();
    app.Close();
    Input::Reset();
}

void GameWindowFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(app.Frame(*runtime, FRAME));
    }
}

std::string GameWindowFixture::ShotDir() {
    const char* out = std::getenv("MEADOW_SCREENSHOT_DIR");
    return out ? out : std::filesystem::temp_directory_path().string();
}

Picture GameWindowFixture::Shoot(const std::string& name) {
    std::string path = ShotDir() + "/" + name + ".png";
    // Removes an older picture so it cannot be read as this one.
    std::filesystem::remove(path);
    app.RequestScreenshot(path);
    Picture picture;
    if (!app.Frame(*runtime, FRAME) || !app.lastScreenshotOk()) {
        ADD_FAILURE() << "no screenshot at " << path;
        // The empty picture has width 0, which callers must check before sampling.
        return picture;
    }
    EXPECT_TRUE(picture.Load(path)) << path;
    return picture;
}

} // namespace meadow::test
