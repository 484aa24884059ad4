#pragma once

#include "engine/core/DataAsset.h"

namespace meadow {

// The companions' data asset. The dog's capacity in play comes from the dog-capacity upgrade;
// Dog.Capasity is carried with the asset and read by nobody.
class AnimalsData : public DataAsset {
public:
    struct DogData {
        int Capasity = 0;

        void Fields(FieldVisitor& f);
    };

    DogData Dog;

    void Fields(FieldVisitor& f) override;
};

} // namespace meadow
