#include "engine/render/FramePacer.h"

namespace meadow {

FramePacer::FramePacer(double frameRate)
    : _frameRate(frameRate > 0.0 ? frameRate : 0.0), _period(frameRate > 0.0 ? 1.0 / frameRate : 0.0) {}

double FramePacer::NextFrameAt(double now) {
    if (_period <= 0.0) {
        return now;
    }
    const double next = _due + _period;
    // The first frame, or one that ran past its successor's slot, starts the schedule afresh.
    if (_due < 0.0 || next < now) {
        _due = now;
        return now;
    }
    _due = next;
    return next;
}

} // namespace meadow
