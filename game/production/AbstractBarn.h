#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace meadow {

class GameObject;

// A row of stalls opened one after another. Entry i of both queues belongs to stall i: its
// assembler (which is, or lies inside, the building of zone i) and the object of its purchase
// zone. The first stall's zone is offered by the build order; each later zone appears once the
// stall before it is built.
class AbstractBarn : public Behaviour {
public:
    static constexpr const char* INIT_LOG = "AbstractBarn.init";

    // Called once by the build order.
    void Init();

    const std::vector<GameObject*>& assemblersQueue() const { return _assemblersQueue; }
    const std::vector<GameObject*>& buildersQueue() const { return _buildersQueue; }
    // For scenes built in code; files set them through Fields.
    void SetQueues(std::vector<GameObject*> assemblersQueue, std::vector<GameObject*> buildersQueue);

    void Fields(FieldVisitor& f) override;

protected:
    void ConstructQueue();

    std::vector<GameObject*> _assemblersQueue;
    std::vector<GameObject*> _buildersQueue;
};

} // namespace meadow
