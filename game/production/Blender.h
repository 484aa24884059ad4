#pragma once

#include "game/production/ProductMaker.h"

namespace meadow {

class BlenderCollector;
class BlenderShaker;
class ParticleEffect;
class Transform;

// Takes settled milk from its intake one item at a time, flies it into the bowl and turns each
// milk into one milkshake at a fixed pace; the milkshakes wait here for the conveyor. Raises 5
// (PourMilk) when milk drops into a bowl that holds no unblended milk.
class Blender : public ProductMaker {
public:
    static constexpr float FORCE_SHAKE_SHARE = 0.9f;

    Blender() : ProductMaker(6) {}

    // Stores both and starts the intake and the blending, which run from here on.
    void Init(BlenderCollector* blenderCollector, BlenderShaker* blenderShaker);
    // Takes one milkshake; false, and nothing changed, when none is ready.
    bool GetMilkShake();
    bool TakeProduct() override { return GetMilkShake(); }
    // Milk, milkshakes and milk in flight together have reached the capacity.
    bool IsFull() const;

    void Fields(FieldVisitor& f) override;

    // State for the inspector and tests.
    int milkAmount() const { return _milkAmount; }
    int milkshakeAmount() const { return _milkshakeAmount; }
    ParticleEffect* particle() const { return _particle; }

private:
    void TakePass() override;
    void MakePass() override;
    void Landed(ResourceChunk* chunk, ResourceType type) override;

    ParticleEffect* _particle = nullptr;
    Ref<BlenderCollector> _blenderCollector;
    Ref<BlenderShaker> _blenderShaker;
    int _milkAmount = 0;
    int _milkshakeAmount = 0;
};

} // namespace meadow
