#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

class Visitor;
class VisitorSkinsContainer;

// Makes a visitor from the template at a place, facing -Z, in one of the skins drawn at random.
class VisitorFactory : public Behaviour {
public:
    // Null, with an error, when the template makes no visitor.
    Visitor* Spawn(const Vector3& position);

    // For scenes built in code; files set them through Fields.
    void Configure(const Template& visitorTemplate, VisitorSkinsContainer* skinsContainer);
    void Fields(FieldVisitor& f) override;

private:
    Template _visitorTemplate;
    VisitorSkinsContainer* _skinsContainer = nullptr;
};

} // namespace meadow
