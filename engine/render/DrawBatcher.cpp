/*
 * Turns the loose list of meshes given to Add into instanced draws by sorting on a packed 64-bit
 * key. Build sorts small index records instead of the items themselves, then walks them in order
 * and opens a batch wherever the key changes. A batch points into the instance array by first and
 * count, so the two lists belong together. Build leaves the items in place; without a Clear
 * between frames the old ones would be batched again.
 */
#include "engine/render/DrawBatcher.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>

namespace meadow {

namespace {

bool IsTransparent(const Material* material, const Color& color) {
    return color.a < 0.999f || material->transparent();
}

// Bit 63 is transparent, 62 ground, 56 to 61 the shader, 32 to 55 the material and the low half
// the mesh. The shader's value must stay below 64 or it would run into the ground bit. Opaque
// ground with shader 2, material 5 and mesh 7 gives 0x4200000500000007.
uint64_t SortKey(const Material* material, const Mesh* mesh, bool transparent, bool ground) {
    return (static_cast<uint64_t>(transparent) << 63) | (static_cast<uint64_t>(ground && !transparent) << 62) |
           (static_cast<uint64_t>(material->shader()) << 56) |
           (static_cast<uint64_t>(material->sortId() & 0xFFFFFFu) << 32) | mesh->sortId();
}

} // namespace

void DrawBatcher::Clear() {
    _items.clear();
    _batches.clear();
    _instances.clear();
}

void DrawBatcher::Add(const Mesh* mesh, const Material* material, const Matrix4& model, const Color& color, float depth,
                      bool ground) {
    if (!mesh || !material) {
        return;
    }
    // The stored colour is already multiplied by the material's, so Build judges transparency on
    // the product.
    _items.push_back({mesh, material, {model, color * material->color()}, depth, ground});
}

void DrawBatcher::Build() {
    _order.clear();
    _order.reserve(_items.size());
    for (uint32_t i = 0; i < _items.size(); ++i) {
        const Item& item = _items[i];
        const bool transparent = IsTransparent(item.material, item.data.color);
        // Blended surfaces go the other way, farthest first, so that nearer ones blend over them.
        _order.push_back(
            {SortKey(item.material, item.mesh, transparent, item.ground), transparent ? -item.depth : item.depth, i});
    }
    // The item index settles ties, since std::sort alone does not keep equal elements in the order
    // they were added.
    std::sort(_order.begin(), _order.end(), [](const Order& a, const Order& b) {
        return a.key != b.key ? a.key < b.key : a.depth != b.depth ? a.depth < b.depth : a.item < b.item;
    });

    _batches.clear();
    _instances.clear();
    _instances.reserve(_items.size());
    for (size_t k = 0; k < _order.size(); ++k) {
        const Item& item = _items[_order[k].item];
        // Sorted keys A, A, B give two batches: first 0 with count 2, then first 2 with count 1.
        if (k == 0 || _order[k].key != _order[k - 1].key) {
            const bool transparent = (_order[k].key >> 63) != 0;
            const bool ground = ((_order[k].key >> 62) & 1) != 0;
            _batches.push_back({item.material->shader(), transparent, ground, item.material, item.mesh,
                                static_cast<uint32_t>(_instances.size()), 0});
        }
        _instances.push_back(item.data);
        ++_batches.back().count;
    }
}

} // namespace meadow
