/*
 * Keeps named meshes in one process-wide table that owns them, so callers hold plain pointers.
 * Replacing data under a known name refills the same Mesh, which keeps those pointers valid and
 * raises its version. Lookup tries the exact name first and builds a primitive only when that
 * misses.
 */
#include "engine/render/Mesh.h"

#include "engine/render/Primitives.h"

#include <memory>
#include <unordered_map>

namespace meadow {

namespace {

std::unordered_map<std::string, std::unique_ptr<Mesh>>& Registry() {
    static std::unordered_map<std::string, std::unique_ptr<Mesh>> registry;
    return registry;
}

uint32_t NextSortId() {
    static uint32_t next = 0;
    return next++;
}

} // namespace

Mesh::Mesh(std::string name, MeshData data) : _sortId(NextSortId()) {
    SetName(std::move(name));
    SetData(std::move(data));
}

void Mesh::SetData(MeshData data) {
    _data = std::move(data);
    _bounds = _data.ComputeBounds();
    Vector3 c = _bounds.center;
    float r2 = 0.f;
    for (const Vertex& v : _data.vertices) {
        // Squared lengths are compared, leaving one square root for the end; with no vertices the
        // radius is 0.
        r2 = std::max(r2, glm::dot(v.position - c, v.position - c));
    }
    _radius = std::sqrt(r2);
    ++_version;
}

Mesh* Mesh::Find(const std::string& name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    if (it != registry.end()) {
        return it->second.get();
    }
    // A first request for "cube" misses, becomes "Box" and shares the mesh stored under that
    // spelling.
    std::string canonical = Primitives::CanonicalName(name);
    if (canonical.empty()) {
        return nullptr;
    }
    auto& slot = registry[canonical];
    if (!slot) {
        MeshData data;
        Primitives::Build(canonical, data);
        slot = std::make_unique<Mesh>(canonical, std::move(data));
    }
    return slot.get();
}

Mesh* Mesh::Register(const std::string& name, MeshData data) {
    auto& slot = Registry()[name];
    if (slot) {
        slot->SetData(std::move(data));
    } else {
        slot = std::make_unique<Mesh>(name, std::move(data));
    }
    return slot.get();
}

} // namespace meadow
