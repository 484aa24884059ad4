// The scene loader on arbitrary text: it loads, or fails with a message and leaves nothing behind.
#include "FuzzAssets.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    meadow::fuzz::FuzzAssets::Install();
    static auto* runtime = new meadow::Runtime();
    meadow::Scene* scene = runtime->NewActiveScene("Fuzz");
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const bool loaded = meadow::SceneFile::LoadText(text, "fuzz.json", *scene, error);
    if (!loaded && (error.empty() || scene->objectCount() != 0)) {
        std::abort(); // a failure names its cause and keeps nothing
    }
    return 0;
}
