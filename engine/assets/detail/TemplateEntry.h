#pragma once

#include "engine/core/Scene.h"

#include <memory>
#include <string>

namespace meadow {

class GameObject;

// A template as the cache holds it. The prototype lives in a scene of its own that stays under
// construction, so nothing of it is ever woken.
struct TemplateEntry {
    enum class State { Loading, Ready, Failed };

    std::string name;
    State state = State::Loading;
    std::unique_ptr<Scene> scene;
    GameObject* prototype = nullptr;
};

} // namespace meadow
