#pragma once

#include "game/production/AbstractBarn.h"

namespace meadow {

// The cow barn: its stalls turn grass into milk.
class CowsBarn : public AbstractBarn {};

} // namespace meadow
