/*
 * Keeps a set of cells, one per point, each with room for one ResourceChunk and an optional effect
 * that plays while the cell is filled. A giver asks for a free cell and passes its chunk to
 * GiveResouceByIndex; a taker asks for a full cell and empties it with GetResourceForIndex.
 * _points, _resourceChunk and _particles share one index. Init sizes the last two from the first,
 * so it must run before cells are used and again after the points change.
 */
#include "game/restaurant/ResourceTable.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "game/resources/ResourceChunk.h"

#include <string>

namespace meadow {

MEADOW_COMPONENT(ResourceTable);

void ResourceTable::Fields(FieldVisitor& f) {
    f("_points", _points);
    f("_particleTemplate", _particleTemplate);
}

void ResourceTable::Configure(std::vector<Transform*> points, const Template& particleTemplate) {
    _points = std::move(points);
    _particleTemplate = particleTemplate;
}

void ResourceTable::Init() {
    // Initialised again, the table starts afresh: the old effects would be left playing for good.
    for (const Ref<ParticleEffect>& effect : _particles) {
        if (effect) {
            Destroy(effect->gameObject());
        }
    }
    _resourceChunk.assign(_points.size(), Ref<ResourceChunk>());
    _particles.assign(_points.size(), Ref<ParticleEffect>());
    for (size_t i = 0; i < _points.size(); ++i) {
        // A cell without an effect keeps its empty entry and can still hold a chunk.
        if (!_particleTemplate || !_points[i]) {
            continue;
        }
        GameObject* go = Instantiate(_particleTemplate, _points[i]->position(), IdentityQuat(), transform());
        ParticleEffect* effect = go ? go->GetComponentInChildren<ParticleEffect>(true) : nullptr;
        if (!effect) {
            Log::Error("ResourceTable " + gameObject()->name() + ": _particleTemplate has no ParticleEffect");
            continue;
        }
        // Cells start out empty, so the effect rests until GiveResouceByIndex plays it.
        effect->Stop();
        _particles[i] = Ref<ParticleEffect>(effect);
    }
}

int ResourceTable::GetFreeCellIndex() const {
    for (size_t i = 0; i < _resourceChunk.size(); ++i) {
        if (!_resourceChunk[i]) {
            return static_cast<int>(i);
        }
    }
    return NO_CELL;
}

// An index out of range or a missing point gives the zero vector, which looks the same as a point
// at the origin, so test the index before relying on the result.
Vector3 ResourceTable::GetFreeCellPosition(int index) const {
    if (index < 0 || index >= static_cast<int>(_points.size()) || !_points[static_cast<size_t>(index)]) {
        return Vec3::zero;
    }
    return _points[static_cast<size_t>(index)]->position();
}

// Takes charge of the chunk either way: it is stored, or destroyed when the index is no cell or
// the cell is filled. After a refusal the caller must not use the chunk again.
void ResourceTable::GiveResouceByIndex(ResourceChunk* chunk, int index) {
    if (!chunk) {
        return;
    }
    if (!IsCell(index) || _resourceChunk[static_cast<size_t>(index)]) {
        Log::Error("ResourceTable " + gameObject()->name() + ": no free cell " + std::to_string(index) +
                   " for a product");
        Destroy(chunk->gameObject());
        return;
    }
    _resourceChunk[static_cast<size_t>(index)] = Ref<ResourceChunk>(chunk);
    if (ParticleEffect* effect = particle(index)) {
        effect->Play();
    }
}

int ResourceTable::GetFullCellIndex() const {
    for (size_t i = 0; i < _resourceChunk.size(); ++i) {
        if (_resourceChunk[i]) {
            return static_cast<int>(i);
        }
    }
    return NO_CELL;
}

// Reads where the chunk is now, which can differ from the cell's point if the chunk has not been
// moved there.
Vector3 ResourceTable::GetPositionForindex(int index) const {
    ResourceChunk* chunk = resource(index);
    return chunk ? chunk->transform()->position() : Vec3::zero;
}

// Hands the chunk over to the caller and frees the cell. The pointer is fetched before the entry
// is cleared, since afterwards the table no longer knows the chunk. An empty cell gives null.
ResourceChunk* ResourceTable::GetResourceForIndex(int index) {
    ResourceChunk* chunk = resource(index);
    if (!IsCell(index)) {
        return nullptr;
    }
    _resourceChunk[static_cast<size_t>(index)] = Ref<ResourceChunk>();
    if (ParticleEffect* effect = particle(index)) {
        effect->Stop();
    }
    return chunk;
}

// Null stands both for an index out of range and for a cell without an effect, so callers need a
// single test.
ParticleEffect* ResourceTable::particle(int index) const {
    return index >= 0 && index < static_cast<int>(_particles.size()) ? _particles[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

ResourceChunk* ResourceTable::resource(int index) const {
    return IsCell(index) ? _resourceChunk[static_cast<size_t>(index)].get() : nullptr;
}

} // namespace meadow
