#pragma once

#include "support/SceneFixture.h"

#include <string>

namespace meadow::test {

// A runtime (SceneFixture) plus an assets folder of its own in a temporary directory, with an
// empty asset cache. Scenes load from strings; templates and data assets from files written here.
class AssetsFixture : public SceneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the assets root ("templates/Milk.json").
    void Write(const std::string& relative, const std::string& text);
    // Loads scene text into the active scene, as the file "assets/scenes/Test.json".
    bool LoadScene(const std::string& text, std::string& error);
    // Loads it and fails the test on an error.
    void MustLoad(const std::string& text);
    // An object of the active scene by path from its roots ("Barn/Stall_1"), or null.
    GameObject* Find(const std::string& path);

    std::string root;
};

} // namespace meadow::test
