#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/render/MeshData.h"

#include <string>
#include <vector>

namespace meadow {

class Material;
class Mesh;

// Draws one mesh (a primitive by name, or a registered shape) with a shared material, tinted by
// a colour of its own. Without a material it uses the default white material, so the tint alone
// gives the colour. Switched off with SetEnabled(false), or with its object.
// Fields: "_mesh" (name), "_material" ("asset:<Name>"), "_color".
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(std::string mesh, const Color& color, Material* material = nullptr);
    ~MeshRenderer() override;

    const std::string& meshName() const { return _mesh; }
    void SetMesh(std::string name);
    // Null when the name is unknown (nothing is drawn).
    Mesh* mesh() const;

    // The shared material (the default one when none is set): changing it changes every
    // renderer that uses it.
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material) { _material = material; }
    // By name: the material of that name, made if nothing defined it yet.
    void SetSharedMaterial(const std::string& name);

    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

    // Box around the mesh in world space.
    Bounds worldBounds() const;

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Renderers that are enabled on active objects, in no particular order.
    static const std::vector<MeshRenderer*>& Visible();

private:
    void Unlist();

    std::string _mesh = "Box";
    Material* _material = nullptr;
    Color _color = Colors::white;
    mutable Mesh* _meshCache = nullptr;
    mutable std::string _meshCacheName;
    size_t _listIndex = SIZE_MAX;
};

} // namespace meadow
