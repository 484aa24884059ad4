#include "engine/render/MeshDetail.h"

#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace meadow {

float MeshDetail::MaxRadius(int sides) {
    // A chord of a circle of radius r with n sides lies r (1 - cos(pi / n)) inside it.
    return TOLERANCE / (1.f - std::cos(Mathf::PI / static_cast<float>(std::max(sides, 3))));
}

void MeshDetail::Build() {
    const char* const names[] = {"Sphere", "Cylinder", "Cone", "Capsule"};
    for (const char* name : names) {
        Shape shape;
        shape.full = Mesh::Find(name);
        shape.version = shape.full->version();
        for (int sides : LEVELS) {
            MeshData data;
            const std::string key = name;
            if (key == "Sphere") {
                // An even number of rings keeps the equator, where the outline is widest.
                data = Primitives::Sphere(sides, std::max(4, sides / 2 + sides / 2 % 2));
            } else if (key == "Cylinder") {
                data = Primitives::Cylinder(sides);
            } else if (key == "Cone") {
                data = Primitives::Cone(sides);
            } else {
                data = Primitives::Capsule(sides, std::max(2, sides / 4));
            }
            shape.levels.push_back(std::make_unique<Mesh>(key + "@" + std::to_string(sides), std::move(data)));
        }
        _shapes.push_back(std::move(shape));
    }
}

const Mesh* MeshDetail::For(const Mesh* mesh, float radiusPixels) {
    if (!mesh || !(radiusPixels < MaxRadius(LEVELS[0]))) {
        return mesh;
    }
    if (_shapes.empty()) {
        Build();
    }
    for (const Shape& shape : _shapes) {
        if (shape.full != mesh) {
            continue;
        }
        // A primitive whose data was replaced by name is no longer the shape the levels copy.
        if (mesh->version() != shape.version) {
            return mesh;
        }
        const Mesh* chosen = mesh;
        for (size_t i = 0; i < LEVELS.size() && radiusPixels < MaxRadius(LEVELS[i]); ++i) {
            chosen = shape.levels[i].get();
        }
        return chosen;
    }
    return mesh;
}

} // namespace meadow
