#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace meadow {

// A window with a started renderer whose viewport fills it; skipped without a display.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
        ASSERT_TRUE(window.Open({}));
        ASSERT_TRUE(renderer.Init());
        renderer.SetViewport(window.drawableWidth(), window.drawableHeight());
    }
    void TearDown() override {
        renderer.Shutdown();
        window.Close();
    }

    Window window;
    Renderer renderer;
};

} // namespace meadow
