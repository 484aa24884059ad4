#pragma once

#include <memory>
#include <string>

namespace meadow {

class Scene;
class SceneBuild;

// Scene files (assets/scenes/*.json): {"objects": [object, ...]}, each object
//   {"name", "active", "layer" (name or index), "tag",
//    "transform": {"position": [x, y, z], "rotation": [Euler x, y, z], "scale": [x, y, z] or s},
//    "components": [{"type": "BoxCollider", "fields": {...}}, ...], "children": [...]}
// or an instance of a template
//   {"template": "Milk", "name", "active", "layer", "tag", "transform",
//    "overrides": {"Child/Path": {"ComponentType": {"field": value}, "active": false}, "": {...}},
//    "components": [...], "children": [...]}.
// References to objects are paths from the file's root ("CowBarn/Stall_1/Feeder"); files are
// named by kind ("template:Milk", "asset:Upgrades").
//
// The loader is installed in SceneManager when the program starts.
class SceneFile {
public:
    // Builds the file's objects into the scene: every field and reference is set before any Awake,
    // which runs when the scene's construction ends. path is relative to Assets::Root() or
    // absolute. On failure nothing is added to the scene and error names the file, the object
    // path and the field.
    static bool Load(const std::string& path, Scene& into, std::string& error);
    // The same from text; fileName is the name messages give.
    static bool LoadText(const std::string& text, const std::string& fileName, Scene& into, std::string& error);
    // The same a part per Step, for loads spread over frames; the file is read at the first step.
    static std::unique_ptr<SceneBuild> Stage(const std::string& path);

    // How messages name a file: "assets/<path under the root>" when it is under the root.
    static std::string DisplayName(const std::string& path);
};

} // namespace meadow
