#pragma once

#include "engine/core/Behaviour.h"
#include "game/construction/BuilderType.h"

#include <vector>

namespace meadow {

class Builder;
class Tutor;

// Decides which purchase zones are on offer. During the first tutorial steps exactly one zone at
// a time (the first field, then the first cow stall); from the feeding step on, and at every start
// after it, every zone not yet built, while the barns open their later stalls one by one. Every
// start rebuilds the constructions saved as built.
class BuildersOrderController : public Behaviour {
public:
    // The tutorial steps that open zones of their own.
    static constexpr int FIELD_STEP = 0;
    static constexpr int GRASS_STEP = 1;
    static constexpr int COW_STEP = 2;
    static constexpr int OPEN_ALL_STEP = 3;

    void Init(std::vector<Builder*> builder, Tutor* tutor);

    void SetActiveAllBuilders(bool value);
    void SetActiveBuilder(BuilderType builderType);
    void InitAbstractBarn();
    void CheckBuilderStatus();
    // Offers only the first unbuilt zone, in the order of the saved builders list.
    void ActiveNextBuilder();
    void QueueForTutor(int step);

    const std::vector<Builder*>& builders() const { return _builders; }
    Tutor* tutor() const { return _tutor; }

private:
    std::vector<Builder*> _builders;
    Tutor* _tutor = nullptr;
};

} // namespace meadow
