#pragma once

#include "engine/core/Runtime.h"
#include "engine/input/InputRecording.h"

#include <vector>

namespace meadow {

// Plays a recording back into a runtime: the inputs recorded before a frame go in from BeforeFrame,
// those of its input phase from PollInput, focus changes reach the runtime as they did, and the
// screen keeps the recorded size. While it lives it holds the feed, so no live input mixes in. Add
// it to the runtime before the first frame and call BeforeFrame before every frame, which runs for
// FrameTime().
class InputReplay : public ISystem {
public:
    InputReplay(Runtime& runtime, InputRecording recording);
    ~InputReplay() override;
    InputReplay(const InputReplay&) = delete;
    InputReplay& operator=(const InputReplay&) = delete;

    void BeforeFrame();
    // The real time the coming frame took when it was recorded.
    float FrameTime();
    // Every recorded frame has run.
    bool Finished() const;
    const InputRecording& recording() const { return _recording; }

    void PollInput() override;

private:
    void Play(const RecordedInput& input);

    Runtime& _runtime;
    InputRecording _recording;
    size_t _next = 0;
    std::vector<RecordedInput> _frameTimes;
    size_t _nextTime = 0;
    float _frameTime = 1.0f / 60.0f;
    int _width = 0;
    int _height = 0;
};

} // namespace meadow
