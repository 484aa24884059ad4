#pragma once

#include "engine/core/Component.h"

namespace meadow {

// Marks the plant template of a field.
class Grass : public Component {};

} // namespace meadow
