/*
 * Writes a run to a text file while it is played. Open writes the header and hooks observers into
 * the feed and the runtime; their events, and the changes PollInput notices, all pass through
 * Write, which tags them with a frame. EndOfFrame flushes, and Finish adds the end line and closes
 * the file.
 */
#include "engine/input/InputRecorder.h"

#include "engine/input/InputFeed.h"

#include <cerrno>
#include <cstring>

namespace meadow {

InputRecorder::~InputRecorder() {
    // A run that never finished leaves its file without the end line: it reads as cut short.
    Stop();
}

bool InputRecorder::Open(const std::string& path, const InputRecording& header, std::string& error) {
    Stop();
    _path = path;
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fputs(header.HeaderText().c_str(), _file);
    // Flushed at once, so the header is on file even if the run dies before its first frame ends.
    std::fflush(_file);
    // Both observers capture this, so they must be removed before the recorder goes away; the
    // destructor does so through Stop.
    InputFeed::SetObserver([this](const InputEvent& event) {
        RecordedInput r;
        r.event = event;
        Write(r);
    });
    _runtime.SetFocusObserver([this](bool hasFocus) {
        RecordedInput r;
        r.type = RecordedInput::Type::Focus;
        r.focus = hasFocus;
        Write(r);
    });
    _listening = true;
    return true;
}

void InputRecorder::Write(RecordedInput input) {
    if (!_file || !_listening) {
        return;
    }
    // Outside a frame an input is for the one about to run.
    const uint64_t frame = _runtime.time().frameCount;
    // With frameCount at 41, an input between frames is written as "42 before", and one during
    // frame 42 as "42 in".
    input.beforeFrame = !_runtime.inFrame();
    input.frame = input.beforeFrame ? frame + 1 : frame;
    const std::string line = InputRecording::Line(input) + "\n";
    std::fputs(line.c_str(), _file);
    _unflushed = true;
}

void InputRecorder::PollInput() {
    if (!_file || !_listening) {
        return;
    }
    if (Input::ScreenWidth() != _width || Input::ScreenHeight() != _height) {
        _width = Input::ScreenWidth();
        _height = Input::ScreenHeight();
        RecordedInput r;
        r.type = RecordedInput::Type::Screen;
        r.width = _width;
        r.height = _height;
        Write(r);
    }
    // The stored time starts at -1, so the first poll writes a line for any real time, and later
    // polls only when it differs.
    if (const float dt = _runtime.time().unscaledDeltaTime; dt != _frameTime) {
        _frameTime = dt;
        RecordedInput r;
        r.type = RecordedInput::Type::FrameTime;
        r.frameTime = dt;
        Write(r);
    }
}

void InputRecorder::EndOfFrame() {
    if (_file && _unflushed) {
        std::fflush(_file);
        _unflushed = false;
    }
}

void InputRecorder::Finish(uint64_t frames, const std::string& digest) {
    if (!_file) {
        return;
    }
    // Written directly, not through Write, which drops everything once StopListening has run.
    const std::string line = InputRecording::EndLine(frames, digest) + "\n";
    std::fputs(line.c_str(), _file);
    Stop();
}

void InputRecorder::StopListening() {
    // The observers are cleared only if this recorder set them and has not yet cleared them.
    if (_listening) {
        InputFeed::SetObserver({});
        _runtime.SetFocusObserver({});
        _listening = false;
    }
}

void InputRecorder::Stop() {
    StopListening();
    if (!_file) {
        return;
    }
    std::fclose(_file);
    _file = nullptr;
}

} // namespace meadow
