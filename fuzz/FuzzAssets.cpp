/*
 * Gives each fuzzing process its own asset root made of symbolic links, and replaces one input
 * file in it between runs. Install must come before WriteInput, which builds its path from the
 * root that Install sets.
 */
#include "FuzzAssets.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace meadow::fuzz {

namespace fs = std::filesystem;

namespace {
fs::path& Root() {
    static fs::path root;
    return root;
}
} // namespace

void FuzzAssets::Install() {
    // The log's buffer is emptied every run: growing, it would look like a leak to libFuzzer.
    Log::Clear();
    if (!Root().empty()) {
        return;
    }
    Log::SetEcho(false);
    // Has to be read before AssetSystem::Install below switches the root.
    const fs::path source = Assets::Root();
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    Root() = base / ("meadow-fuzz-assets-" + std::to_string(::getpid()));
    fs::remove_all(Root());
    fs::create_directories(Root());
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Root(), ignored);
    });
    // The iterator yields a directory before its contents, so the parent of each link already
    // exists.
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path target = Root() / fs::relative(entry.path(), source);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_symlink(entry.path(), target);
        }
    }
    AssetSystem::Install(Root().string());
}

void FuzzAssets::WriteInput(const std::string& folder, const unsigned char* data, size_t size) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Clear runs.
    std::ofstream(Root() / folder / "Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Assets::Clear();
}

} // namespace meadow::fuzz
