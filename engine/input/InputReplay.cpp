/*
 * Feeds a recording back at the frames it was made in. BeforeFrame and PollInput share one cursor
 * over the inputs, so each is played once and in order. Frame times have their own list and
 * cursor, because FrameTime is asked before the frame whose input phase recorded them.
 */
#include "engine/input/InputReplay.h"

#include "engine/input/InputFeed.h"

#include <algorithm>

namespace meadow {

InputReplay::InputReplay(Runtime& runtime, InputRecording recording)
    : _runtime(runtime), _recording(std::move(recording)) {
    // The frame times are needed before their frames run: they are looked up apart.
    for (const RecordedInput& r : _recording.inputs) {
        if (r.type == RecordedInput::Type::FrameTime) {
            _frameTimes.push_back(r);
        }
    }
    InputFeed::Hold(true);
}

InputReplay::~InputReplay() {
    InputFeed::Hold(false);
}

void InputReplay::BeforeFrame() {
    const uint64_t coming = _runtime.time().frameCount + 1;
    const auto& inputs = _recording.inputs;
    // With 41 frames done, this plays the "42 before" inputs and anything left from earlier
    // frames, and stops at the first "42 in", which waits for PollInput.
    while (_next < inputs.size() && inputs[_next].frame <= coming &&
           (inputs[_next].beforeFrame || inputs[_next].frame < coming)) {
        Play(inputs[_next++]);
    }
}

float InputReplay::FrameTime() {
    const uint64_t coming = _runtime.time().frameCount + 1;
    // The last value read stays in force: with times recorded for frames 1 and 5, frames 2 to 4
    // use that of frame 1.
    while (_nextTime < _frameTimes.size() && _frameTimes[_nextTime].frame <= coming) {
        _frameTime = _frameTimes[_nextTime++].frameTime;
    }
    return _frameTime;
}

bool InputReplay::Finished() const {
    return _runtime.time().frameCount >= _recording.frames;
}

void InputReplay::PollInput() {
    // A window keeps setting its own size; the frame sees the recorded one.
    if (_width > 0) {
        Input::SetScreenSize(_width, _height);
    }
    const uint64_t frame = _runtime.time().frameCount;
    const auto& inputs = _recording.inputs;
    while (_next < inputs.size() && inputs[_next].frame <= frame) {
        Play(inputs[_next++]);
    }
}

void InputReplay::Play(const RecordedInput& r) {
    switch (r.type) {
    case RecordedInput::Type::Feed:
        InputFeed::Replay(r.event);
        break;
    case RecordedInput::Type::Focus:
        _runtime.SetFocus(r.focus);
        break;
    case RecordedInput::Type::Screen:
        _width = r.width;
        _height = r.height;
        // Applied at once as well, because PollInput has already set the old size for this frame.
        Input::SetScreenSize(_width, _height);
        break;
    // Nothing to do: FrameTime has its own copy, and the shared cursor just steps past.
    case RecordedInput::Type::FrameTime:
        break;
    }
}

} // namespace meadow
