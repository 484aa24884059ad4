#pragma once

#include "engine/core/Component.h"

namespace meadow {

class Field;

// On the field's box collider: reports cutters entering and leaving the volume.
class FieldTrigger : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    Field* parentField() const { return _parentField; }

private:
    Field* Parent();

    Field* _parentField = nullptr;
};

} // namespace meadow
