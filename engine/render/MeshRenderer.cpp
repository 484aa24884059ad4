/*
 * Ties a mesh name, a shared material and a tint to an object, and tracks which renderers are
 * enabled in each runtime. Enabling appends the renderer to the runtime's list and disabling or
 * destroying it takes it out. Each renderer remembers its own slot, so removal needs no search.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace meadow {

MEADOW_COMPONENT(MeshRenderer);

namespace {
// The enabled renderers of a runtime.
struct EnabledRenderers {
    std::vector<MeshRenderer*> list;
};
} // namespace

MeshRenderer::MeshRenderer(std::string mesh, const Color& color, Material* material)
    : _mesh(std::move(mesh)), _material(material), _color(color) {}

MeshRenderer::~MeshRenderer() {
    Unlist();
}

void MeshRenderer::SetMesh(std::string name) {
    _mesh = std::move(name);
}

Mesh* MeshRenderer::mesh() const {
    // A null result is not kept: an unknown name is looked up again on each call, so a shape
    // registered later is picked up.
    if (_meshCacheName != _mesh || !_meshCache) {
        _meshCache = Mesh::Find(_mesh);
        _meshCacheName = _mesh;
    }
    return _meshCache;
}

// A named material that nothing defined yet is made now, so the scene and the code that sets its
// properties can come in either order.
void MeshRenderer::SetSharedMaterial(const std::string& name) {
    _material = name.empty() ? nullptr : Material::GetOrCreate(name);
}

Material* MeshRenderer::sharedMaterial() const {
    return _material ? _material : Material::Default();
}

Bounds MeshRenderer::worldBounds() const {
    Mesh* m = mesh();
    Bounds local = m ? m->bounds() : Bounds{};
    const Matrix4& model = transform()->localToWorldMatrix();
    Vector3 center = Vector3(model * Vector4(local.center, 1.f));
    Vector3 e = local.extents;
    // Absolute matrix columns give the tightest axis-aligned box around the turned local box. Half
    // extents of 0.5 turned 45 degrees about Y give 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along X.
    Vector3 extents =
        glm::abs(Vector3(model[0])) * e.x + glm::abs(Vector3(model[1])) * e.y + glm::abs(Vector3(model[2])) * e.z;
    return Bounds{center, extents};
}

void MeshRenderer::Fields(FieldVisitor& f) {
    f("_mesh", _mesh);
    f("_material", _material);
    f("_color", _color);
}

void MeshRenderer::OnEnable() {
    if (_listIndex == SIZE_MAX) {
        auto& list = RuntimeLocal<EnabledRenderers>()->list;
        _listIndex = list.size();
        list.push_back(this);
    }
}

void MeshRenderer::OnDisable() {
    Unlist();
}

void MeshRenderer::Unlist() {
    if (_listIndex == SIZE_MAX) {
        return;
    }
    auto& list = RuntimeLocalIfAny<EnabledRenderers>()->list;
    // The last entry fills the gap: removing A from [A, B, C] leaves [C, B] with C's index now 0.
    // The own index is reset last, because when this renderer is itself the last entry the line
    // below writes to it.
    list[_listIndex] = list.back();
    list[_listIndex]->_listIndex = _listIndex;
    list.pop_back();
    _listIndex = SIZE_MAX;
}

const std::vector<MeshRenderer*>& MeshRenderer::Visible() {
    static const std::vector<MeshRenderer*> none;
    EnabledRenderers* enabled = RuntimeLocalIfAny<EnabledRenderers>();
    return enabled ? enabled->list : none;
}

} // namespace meadow
