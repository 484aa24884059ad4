#pragma once

#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace meadow {

// Owns its scene objects. Root objects are kept in order; searches walk roots and children depth
// first, so their results are deterministic.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    const std::vector<GameObject*>& rootObjects() const { return _roots; }
    size_t objectCount() const { return _owned.size(); }

    // A new active object at the origin; the parent's scene owns it when a parent is given.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // While constructing (loading a file, cloning a template), new components are not woken:
    // EndConstruction wakes them all, then enables the active ones, so that every field and
    // reference is in place before any Awake runs. Calls nest.
    void BeginConstruction();
    void EndConstruction();
    bool constructing() const { return _constructionDepth > 0; }

    // Visits every object depth first in scene order; return false from fn to stop.
    bool Visit(const std::function<bool(GameObject*)>& fn) const;

private:
    friend class GameObject;
    friend class Runtime;

    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void Adopt(std::unique_ptr<GameObject> go);
    // Takes over the ownership of the object and its descendants from their scene; root lists
    // are the caller's business.
    void TakeSubtree(GameObject* go);

    std::string _name;
    int _buildIndex;
    std::vector<std::unique_ptr<GameObject>> _owned;
    std::vector<GameObject*> _roots;
    int _constructionDepth = 0;
    std::vector<Component*> _pendingAwake;
};

} // namespace meadow
