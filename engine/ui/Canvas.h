#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/ui/CanvasScaleMode.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace meadow {

class GraphicRaycaster;

enum class CanvasRenderMode : uint8_t {
    ScreenSpaceOverlay = 0, // drawn over the 3D view, laid out on the screen
    WorldSpace = 1,         // a rectangle placed in 3D by its Transform (labels over pads and stacks)
};

// Root of a UI tree. A root canvas in screen space fills the screen: its rectangle is the screen size over its
// scale factor, and it drives its own Transform (centre of the screen, scale = scale factor). A world-space
// canvas keeps its Transform; its rectangle comes from its RectTransform, in its Transform's units.
//
// A canvas under another canvas is nested: it is laid out like any node, drawn in hierarchy order within its
// root, and hides its subtree while disabled. Graphics belong to their nearest canvas, and only that canvas's
// GraphicRaycaster hits them.
class Canvas : public Behaviour {
public:
    static constexpr float REFERENCE_WIDTH = 1080.f;
    static constexpr float REFERENCE_HEIGHT = 1920.f;

    CanvasRenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode) { _renderMode = mode; }
    // Higher is drawn later, on top. Nested canvases share their root's place.
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    CanvasScaleMode scaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    Vector2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 r) { _referenceResolution = r; }
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
    float constantScale() const { return _constantScale; }
    void SetConstantScale(float s) { _constantScale = s; }

    // Screen pixels per UI unit of the root canvas (screen space), from the screen size in Input. 1 in world space.
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    bool isWorldSpace() const { return rootCanvas()->_renderMode == CanvasRenderMode::WorldSpace; }
    // Enabled and active, with every canvas above it enabled.
    bool isVisible() const;
    // The raycaster on this canvas's object, or null.
    GraphicRaycaster* raycaster() const;

    // Rectangle of a screen-space root canvas in its own space, and the pose it gives its Transform.
    Rect RootRect() const;
    void DriveRootTransform() const;

    // Enabled root canvases in draw order, bottom first: world-space ones, then screen-space ones; each kind by
    // sorting order, then by creation.
    static std::vector<Canvas*> RootCanvases();
    // Maps a world point (of a world-space canvas, say) to screen pixels, y down, through a camera's
    // view-projection, for the screen size in Input.
    static Vector2 WorldToScreen(const Matrix4& viewProjection, const Vector3& world, bool* inFront = nullptr);

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    // A root canvas lays out its tree once a frame, after the scripts have moved things.
    void LateUpdate() override;

private:
    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    CanvasScaleMode _scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    Vector2 _referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    float _matchWidthOrHeight = 0.5f;
    float _constantScale = 1.f;
};

MEADOW_ENUM_NAMES(CanvasRenderMode, "ScreenSpaceOverlay", "WorldSpace")

} // namespace meadow
