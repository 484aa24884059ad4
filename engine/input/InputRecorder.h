#pragma once

#include "engine/core/Runtime.h"
#include "engine/input/InputRecording.h"

#include <cstdio>
#include <string>

namespace meadow {

// Writes a run's inputs to a file as they reach the game (the format is InputRecording's): every
// event of the feed and every focus change, each frame's screen size and real time when they
// change. What a frame recorded is flushed at its end, so a killed run leaves every frame it
// finished. Add it to the runtime before the first frame and before any other input system, so
// that its input phase comes first.
class InputRecorder : public ISystem {
public:
    explicit InputRecorder(Runtime& runtime) : _runtime(runtime) {}
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates the file with the header and starts listening. False with the reason when the file
    // cannot be written.
    bool Open(const std::string& path, const InputRecording& header, std::string& error);
    // Records nothing more (the quit's own loss of focus is not an input of the run); the file
    // stays open for Finish.
    void StopListening();
    // Writes the end line and closes the file; nothing is recorded after it.
    void Finish(uint64_t frames, const std::string& digest);
    bool recording() const { return _file != nullptr; }

    void PollInput() override;
    void EndOfFrame() override;

private:
    void Write(RecordedInput input);
    void Stop();

    Runtime& _runtime;
    std::string _path;
    FILE* _file = nullptr;
    bool _listening = false;
    bool _unflushed = false;
    int _width = 0;
    int _height = 0;
    float _frameTime = -1.0f;
};

} // namespace meadow
