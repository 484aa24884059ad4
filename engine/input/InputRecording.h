#pragma once

#include "engine/input/InputEvent.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace meadow {

// One input of a recorded run, tagged with the frame it belongs to: fed before the frame ran (the
// window's events, focus changes) or during its input phase (a script's events, the screen size and
// the frame's time as the frame saw them).
struct RecordedInput {
    enum class Type : uint8_t { Feed, Focus, Screen, FrameTime };

    uint64_t frame = 0;
    bool beforeFrame = false;
    Type type = Type::Feed;
    InputEvent event;       // Feed
    bool focus = false;     // Focus
    int width = 0;          // Screen
    int height = 0;         // Screen
    float frameTime = 0.0f; // FrameTime: the frame's real time, and every later one's until the next

    bool operator==(const RecordedInput&) const = default;
};

// A run's seed, what it started from, every input it used and the state it ended in, as a text file:
//
//   meadow-input 1
//   seed 7
//   fingerprint <build> <content>
//   start <digest of the store> new-game|resume fast|paced
//   <frame> before|in <input...>      one line per input, frames never decreasing
//   end <frames> <digest of the final state>
//
// Lines are written as they happen, so a run that is killed leaves every frame it finished.
struct InputRecording {
    static constexpr int VERSION = 1;

    uint64_t seed = 1;
    std::string build;   // fingerprint of the program
    std::string content; // fingerprint of the assets
    std::string startDigest;
    bool newGame = false;
    bool fastStart = true; // the loading screen's minimum time was skipped
    std::vector<RecordedInput> inputs;
    uint64_t frames = 0; // frames the run made in all
    std::string endDigest;

    // The four header lines, each ending with a newline.
    std::string HeaderText() const;
    static std::string Line(const RecordedInput& input);
    static std::string EndLine(uint64_t frames, const std::string& digest);

    // Reads a whole recording. False with "<name>: line N: ..." when a line is malformed, and when
    // the file ends before its end line (a recording cut short).
    static bool Parse(std::istream& in, const std::string& name, InputRecording& out, std::string& error);
    static bool Load(const std::string& path, InputRecording& out, std::string& error);
};

} // namespace meadow
