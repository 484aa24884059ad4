#pragma once

#include "engine/math/Math.h"
#include "engine/render/ShaderKind.h"

#include <cstdint>
#include <vector>

namespace meadow {

class Material;
class Mesh;

// Per-instance data as the GPU reads it: model matrix columns, then the colour.
struct InstanceData {
    Matrix4 model;
    Color color;
};

// A run of instances sharing shader, material and mesh: one instanced draw.
struct DrawBatch {
    ShaderKind shader;
    bool transparent;
    bool ground;
    const Material* material;
    const Mesh* mesh;
    uint32_t first;
    uint32_t count;
};

// Collects the frame's visible renderers and groups them by (shader, material, mesh), opaque
// surfaces before transparent ones, so that each group is drawn with one instanced call. Inside a
// group the nearest opaque ones come first (by the depth given to Add), so the depth test spares
// the pixels they cover; transparent ones come farthest first, to blend in order. Opaque ground
// layers (added with `ground`) come after every other opaque surface: what stands on them is drawn
// first, so the depth test spares the ground the pixels it covers.
class DrawBatcher {
public:
    void Clear();
    void Add(const Mesh* mesh, const Material* material, const Matrix4& model, const Color& color, float depth = 0.f,
             bool ground = false);
    // Sorts what was added; batches() and instances() are valid until the next Clear or Add.
    void Build();

    size_t itemCount() const { return _items.size(); }
    const std::vector<DrawBatch>& batches() const { return _batches; }
    const std::vector<InstanceData>& instances() const { return _instances; }

private:
    struct Item {
        const Mesh* mesh;
        const Material* material;
        InstanceData data;
        float depth;
        bool ground;
    };
    struct Order {
        uint64_t key;
        float depth;
        uint32_t item;
    };
    std::vector<Item> _items;
    std::vector<Order> _order;
    std::vector<DrawBatch> _batches;
    std::vector<InstanceData> _instances;
};

} // namespace meadow
