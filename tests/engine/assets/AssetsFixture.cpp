/*
 * Builds a fresh assets folder in the system's temporary directory for each test, and gives tests
 * helpers to fill it, load scene text and look up the result. SetUp starts the runtime, then
 * points Assets at the empty folder and clears the cache and the event log; TearDown ends the
 * scene side first and deletes the folder last.
 */
#include "AssetsFixture.h"

#include "TestTypes.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace meadow::test {

void AssetsFixture::SetUp() {
    SceneFixture::SetUp();
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps the
    // tests of one process apart.
    root = (std::filesystem::temp_directory_path() /
            ("meadow-assets-" + std::to_string(getpid()) + "-" + std::to_string(++counter)))
               .string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Assets::SetRoot(root);
    Assets::Clear();
    Events().clear();
}

void AssetsFixture::TearDown() {
    SceneFixture::TearDown();
    Assets::Clear();
    Assets::SetRoot("");
    std::filesystem::remove_all(root);
}

void AssetsFixture::Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so a load that follows sees the
    // whole text; writing a path again replaces its content.
    std::ofstream(path) << text;
}

bool AssetsFixture::LoadScene(const std::string& text, std::string& error) {
    return SceneFile::LoadText(text, "assets/scenes/Test.json", *scene(), error);
}

void AssetsFixture::MustLoad(const std::string& text) {
    std::string error;
    ASSERT_TRUE(LoadScene(text, error)) << error;
}

GameObject* AssetsFixture::Find(const std::string& path) {
    size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* r : scene()->rootObjects()) {
        if (r->name() != first) {
            continue;
        }
        if (slash == std::string::npos) {
            return r;
        }
        // A root that matches by name but lacks the rest of the path does not end the search, so a
        // later root of the same name can still match.
        if (Transform* t = r->transform()->Find(path.substr(slash + 1))) {
            return t->gameObject();
        }
    }
    return nullptr;
}

} // namespace meadow::test
