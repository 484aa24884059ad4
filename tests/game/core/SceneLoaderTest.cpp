#include "game/core/SceneLoader.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Startup.h"
#include "support/MeadowProcess.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace meadow {
namespace {

// The project's loading scene in front of a game scene, as the app opens.
class SceneLoaderTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Assets::Clear();
        AssetSystem::Install();
    }
    void TearDown() override {
        SceneLoader::SetSkipWaits(false);
        SceneFixture::TearDown();
        Assets::Clear();
    }

    // What each frame showed until the game scene had run a frame, or the frame limit.
    struct Shown {
        float time;
        float fill;
        std::string scene;
        Vector2 dog;
    };
    std::vector<Shown> OpenApp(bool skipWaits, int maxFrames = 400) {
        SceneLoader::SetSkipWaits(skipWaits);
        std::string error;
        EXPECT_TRUE(SceneManager::LoadScene(0, &error)) << error;
        std::vector<Shown> shown;
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            SceneLoader* loader = SceneLoader::Instance();
            if (!loader) {
                ADD_FAILURE() << "no loader";
                break;
            }
            RectTransform* dog = RectTransform::Of(Named("SceneLoader/Dog"));
            shown.push_back({Time::time(), loader->barFill(), SceneManager::activeSceneName(),
                             dog ? dog->anchoredPosition() : Vector2(0.f)});
            if (shown.size() > 1 && shown[shown.size() - 2].scene == "Farm") {
                break;
            }
        }
        return shown;
    }

    static GameObject* Named(const std::string& path) {
        GameObject* found = nullptr;
        for (Scene* s : Runtime::Current()->loadedScenes()) {
            s->Visit([&](GameObject* go) {
                std::string full = go->name();
                for (Transform* p = go->transform()->parent(); p; p = p->parent()) {
                    full = p->gameObject()->name() + "/" + full;
                }
                if (full == path) {
                    found = go;
                    return false;
                }
                return true;
            });
        }
        return found;
    }

    static size_t FirstFarmFrame(const std::vector<Shown>& shown) {
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].scene == "Farm") {
                return i;
            }
        }
        return shown.size();
    }
};

// In a window the bar takes its fixed time after the fade, and follows the real progress of the
// build; with waits skipped the farm takes over as soon as it is built. Either way the bar moves
// over several frames, the dog walks with it, and the screen fades out over the farm and stops
// taking touches.
TEST_F(SceneLoaderTest, TheBarFillsWithTheLoadAndTheScreenFadesOverTheFarm) {
    struct Case {
        bool skipWaits;
        float earliest; // seconds before the farm may take over
    };
    for (const Case c : {Case{false, SceneLoader::FADE_DURATION + 1.f / SceneLoader::BAR_SPEED}, Case{true, 0.f}}) {
        SCOPED_TRACE(c.skipWaits ? "waits skipped" : "window");
        TearDown();
        SetUp();
        const std::vector<Shown> shown = OpenApp(c.skipWaits);
        const size_t farm = FirstFarmFrame(shown);
        ASSERT_LT(farm, shown.size()) << "the farm never took over";
        EXPECT_GE(shown[farm].time + 1e-4f, c.earliest);
        if (c.skipWaits) {
            EXPECT_LT(farm, 30u) << "no wait beyond the build";
        }
        int moves = 0;
        for (size_t i = 1; i <= farm; ++i) {
            EXPECT_GE(shown[i].fill, shown[i - 1].fill) << "frame " << i;
            moves += shown[i].fill > shown[i - 1].fill ? 1 : 0;
        }
        EXPECT_GE(moves, 5) << "the bar moves over several frames";
        EXPECT_FLOAT_EQ(shown[farm].fill, 1.f) << "full in the frame the farm takes over";
        EXPECT_NE(shown.front().dog, shown[farm].dog) << "the dog walks along the bar";
        EXPECT_NE(FindObjectOfType<Startup>(), nullptr);

        // The screen outlives the loading scene and fades out over the farm.
        SceneLoader* loader = SceneLoader::Instance();
        ASSERT_NE(loader, nullptr);
        auto* group = loader->GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_GT(group->alpha(), 0.f);
        EXPECT_FALSE(group->blocksRaycasts()) << "the farm's buttons take touches at once";
        Seconds(SceneLoader::FADE_DURATION + 0.05f);
        EXPECT_FLOAT_EQ(group->alpha(), 0.f);
        EXPECT_TRUE(loader->activated());
        EXPECT_TRUE(loader->error().empty());
    }
}

// A broken game scene stops the load with the file's message, and the loading screen stays up.
TEST_F(SceneLoaderTest, ABrokenGameSceneEndsTheLoadWithTheFilesMessage) {
    test::ScratchDir dir{"meadow-loader"};
    const std::string broken = (dir.path() / "Broken.json").string();
    std::ofstream(broken) << R"({"objects": [{"name": "Barn"}, {"name": "Shed", "components": [{"type": "Nope"}]}]})";
    SceneManager::SetBuildList({"scenes/Loading.json", broken});
    const std::vector<Shown> shown = OpenApp(true, 30);
    SceneLoader* loader = SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(loader->error().find(broken + ": object \"Shed\": unknown component type \"Nope\""), std::string::npos)
        << loader->error();
    EXPECT_FALSE(loader->activated());
    EXPECT_EQ(FirstFarmFrame(shown), shown.size());
    EXPECT_EQ(SceneManager::activeSceneName(), "Loading");
    EXPECT_LT(shown.back().fill, 1.f);
}

// A fade started while another runs takes over from the alpha reached.
TEST_F(SceneLoaderTest, AFadeReplacesTheRunningOneFromItsAlpha) {
    OpenApp(true);
    SceneLoader* loader = SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    auto* group = loader->GetComponent<CanvasGroup>();
    Seconds(SceneLoader::FADE_DURATION / 2.f);
    const float half = group->alpha();
    EXPECT_GT(half, 0.f);
    EXPECT_LT(half, 1.f);
    loader->FadeIn();
    EXPECT_TRUE(group->blocksRaycasts());
    Frames(1);
    EXPECT_GT(group->alpha(), half) << "turned back up, not restarted from 0";
    Seconds(SceneLoader::FADE_DURATION);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
}

} // namespace
} // namespace meadow
