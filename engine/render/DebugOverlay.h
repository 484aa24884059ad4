#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstddef>

struct ImDrawList;

namespace meadow {

class GameObject;
class Scene;
class ViewProjection;
struct RenderStats;

// The F1 debug window: frame time (rolling average), object count, draw figures, and an
// inspector that lists the scene objects as a tree and shows the editor-set fields of the
// selected object's components; over the 3D view, the navigation meshes and the agents' ways.
// Reads only.
class DebugOverlay {
public:
    static constexpr size_t FRAME_WINDOW = 120;

    bool visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void Toggle() { _visible = !_visible; }

    // The time one frame took to update and draw, before waiting for the next.
    void RecordFrame(float milliseconds);
    float averageFrameMs() const;

    GameObject* selected() const { return _selected.get(); }
    void Select(GameObject* go) { _selected = Ref<GameObject>(go); }

    // ImGui calls; between ImGui's NewFrame and Render.
    void Draw(const RenderStats& stats);
    // Outlines of the navigation meshes' triangles and each agent's way (position, corners), seen
    // through the view, into the list (in ImGui points); while the overlay shows and its
    // navigation box is ticked.
    void DrawNavigation(ImDrawList& list, const ViewProjection& view, float pixelToPoint);
    bool showNavigation() const { return _showNavigation; }
    void SetShowNavigation(bool show) { _showNavigation = show; }

private:
    void DrawTree(GameObject* go);
    void DrawInspector(GameObject* go);

    bool _visible = false;
    bool _showNavigation = true;
    std::array<float, FRAME_WINDOW> _frames{};
    size_t _frameCount = 0;
    size_t _next = 0;
    Ref<GameObject> _selected;
};

} // namespace meadow
