#pragma once

namespace meadow {

// When the window's next frame may start, for a steady rate without drift: each frame is due one
// period after the previous one was due, so a short sleep's overshoot is taken back by the next.
// A frame that ran late is not caught up with a burst of frames: the schedule starts again from
// it. Times are seconds on any steady clock.
class FramePacer {
public:
    // frameRate <= 0 leaves frames unpaced.
    explicit FramePacer(double frameRate = 0.0);

    double frameRate() const { return _frameRate; }
    bool paced() const { return _period > 0.0; }

    // Called when a frame ends at now; returns when the next one is due (now when unpaced or late).
    double NextFrameAt(double now);

private:
    double _frameRate = 0.0;
    double _period = 0.0;
    double _due = -1.0;
};

} // namespace meadow
