#pragma once

#include "engine/math/Math.h"
#include "engine/render/MeshData.h"

#include <vector>

namespace meadow {

// One mesh for a plant made of several parts, each with a tint of its own, so that a field draws a
// plant as one instance of the crop shader instead of one per part. Each vertex carries its part's
// tint and how far up the part it lies (0 at the part's base, 1 at its top) in its uv: the crop
// shader shades by that height, and a mesh whose uv holds no tint (a primitive) by its own height.
class CropMesh {
public:
    struct Part {
        const MeshData* mesh = nullptr;
        // From the part's mesh to the plant's space.
        Matrix4 transform{1.f};
        // Only rgb counts; channels are kept to 8 bits.
        Color tint{1.f};
    };

    // A plant stands with its lowest point in the soil: triangles that face down within this
    // height of that point are never seen and are left out.
    static constexpr float BURIED_HEIGHT = 0.03f;

    static MeshData Merge(const std::vector<Part>& parts);

    // The uv of a part's vertex; the crop shader decodes it.
    static Vector2 PackUv(const Color& tint, float heightAlongPart);
    static bool HasTint(const Vector2& uv) { return uv.x < 0.f; }
    static Color UnpackTint(const Vector2& uv);
};

} // namespace meadow
