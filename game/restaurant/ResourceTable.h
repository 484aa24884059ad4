#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <vector>

namespace meadow {

class ParticleEffect;
class ResourceChunk;
class Transform;

// The serving table: a row of cells, each holding at most one product, with an effect that plays
// while the cell is full. Cells are searched from the first, so products are put in and served
// from the lowest free or full cell. No cell is told by the index -1.
class ResourceTable : public Behaviour {
public:
    static constexpr int NO_CELL = -1;

    // Empties every cell and makes each cell's effect, stopped, at the cell's place.
    void Init();

    bool CheckFreeCell() const { return GetFreeCellIndex() != NO_CELL; }
    int GetFreeCellIndex() const;
    // The world position of the cell's place; the zero vector for NO_CELL.
    Vector3 GetFreeCellPosition(int index) const;
    // Puts the product in the cell and plays the cell's effect. A cell out of range, or one already
    // full, keeps what it holds and the product is destroyed with an error: it belongs nowhere.
    void GiveResouceByIndex(ResourceChunk* chunk, int index);
    int GetFullCellIndex() const;
    // The world position of the product lying in the cell; the zero vector when the cell is empty.
    Vector3 GetPositionForindex(int index) const;
    // Takes the product out of the cell and stops its effect; null when the cell is empty.
    ResourceChunk* GetResourceForIndex(int index);

    int CellCount() const { return static_cast<int>(_points.size()); }
    ParticleEffect* particle(int index) const;
    ResourceChunk* resource(int index) const;
    // For scenes built in code; files set them through Fields.
    void Configure(std::vector<Transform*> points, const Template& particleTemplate);

    void Fields(FieldVisitor& f) override;

private:
    bool IsCell(int index) const { return index >= 0 && index < static_cast<int>(_resourceChunk.size()); }

    std::vector<Transform*> _points;
    Template _particleTemplate;
    std::vector<Ref<ResourceChunk>> _resourceChunk;
    std::vector<Ref<ParticleEffect>> _particles;
};

} // namespace meadow
