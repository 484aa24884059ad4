#pragma once

#include "engine/assets/detail/LoadContext.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace meadow {

class GameObject;
class Scene;
class Transform;

// Builds the objects of one file into a scene that is under construction: plain objects and
// template instances with their overrides. References by path are queued and set by Resolve once
// the whole file is built.
class ObjectBuilder {
public:
    ObjectBuilder(LoadContext& context, Scene& scene) : _context(context), _scene(scene) {}

    // One object node under parent (a root when null); parentPath names the parent in messages.
    GameObject* Build(const nlohmann::json& node, Transform* parent, const std::string& parentPath, std::string& error);
    // Sets the queued references. Paths start at the file's root: the root objects of a scene
    // file ("Barn/Stall_1"), or the root object of a template file ("" is that object).
    bool Resolve(const std::vector<GameObject*>& roots, GameObject* templateRoot, std::string& error);

private:
    GameObject* BuildPlain(const nlohmann::json& node, Transform* parent, const std::string& parentPath,
                           std::string& error);
    GameObject* BuildInstance(const nlohmann::json& node, Transform* parent, const std::string& parentPath,
                              std::string& error);
    bool ReadObjectState(const nlohmann::json& node, GameObject* go, const std::string& where, std::string& error);
    bool ReadTransform(const nlohmann::json& value, GameObject* go, const std::string& where, std::string& error);
    bool AddComponents(const nlohmann::json& node, GameObject* go, const std::string& where, std::string& error);
    bool BuildChildren(const nlohmann::json& node, GameObject* go, const std::string& path, std::string& error);
    bool ApplyOverrides(const nlohmann::json& overrides, GameObject* root, const std::string& templateName,
                        const std::string& where, std::string& error);

    LoadContext& _context;
    Scene& _scene;
};

} // namespace meadow
