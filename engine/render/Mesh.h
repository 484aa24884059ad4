#pragma once

#include "engine/core/Object.h"
#include "engine/render/MeshData.h"

#include <string>

namespace meadow {

// A named shape shared by every renderer that draws it. The primitives (Box, Cylinder, Sphere,
// Capsule, Cone, Plane, Quad) exist on first use; other shapes can be registered by name. The
// mesh holds only CPU data: the renderer uploads it when it first draws it, so meshes work
// headless too.
class Mesh : public Object {
public:
    Mesh(std::string name, MeshData data);

    const MeshData& data() const { return _data; }
    const Bounds& bounds() const { return _bounds; }
    // Radius of the sphere around bounds().center that holds every vertex.
    float boundingRadius() const { return _radius; }
    // Lowest y of the shape, for the crop shader's growth from the base.
    float minY() const { return _bounds.min().y; }
    uint32_t sortId() const { return _sortId; }
    // Bumped when the data is replaced, so the renderer uploads it again.
    uint32_t version() const { return _version; }
    void SetData(MeshData data);

    // A registered mesh or a primitive by name; null for an unknown name.
    static Mesh* Find(const std::string& name);
    // Adds a shape by name, or replaces the data of the mesh of that name.
    static Mesh* Register(const std::string& name, MeshData data);

private:
    MeshData _data;
    Bounds _bounds;
    float _radius = 0.f;
    uint32_t _sortId;
    uint32_t _version = 0;
};

} // namespace meadow
