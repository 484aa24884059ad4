/*
 * Interface to a social kit that only needs to be initialised.
 */
#pragma once

namespace meadow {

class ISocialKit {
public:
    virtual ~ISocialKit() = default;
    virtual void Initialize() = 0;
};

} // namespace meadow
