#pragma once

namespace meadow {

// A vehicle that cuts only while the player sits in it. A grass cutter on the same object is
// let into a field, and out of it, only while this says so.
class ITractorSeat {
public:
    virtual ~ITractorSeat() = default;
    virtual bool IsPlayerInTractor() const = 0;

protected:
    ITractorSeat() = default;
};

} // namespace meadow
