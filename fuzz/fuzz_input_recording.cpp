// A recording of input, whoever wrote it: every file either reads, or is refused with a message
// naming the file and the line; what reads writes back to the same text and reads the same again.
#include "engine/input/InputRecording.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    meadow::InputRecording recording;
    std::string error;
    if (!meadow::InputRecording::Parse(in, "fuzz.rec", recording, error)) {
        if (error.rfind("fuzz.rec: line ", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    std::string written = recording.HeaderText();
    for (const meadow::RecordedInput& input : recording.inputs) {
        written += meadow::InputRecording::Line(input) + "\n";
    }
    written += meadow::InputRecording::EndLine(recording.frames, recording.endDigest) + "\n";
    std::istringstream again(written);
    meadow::InputRecording reread;
    if (!meadow::InputRecording::Parse(again, "fuzz.rec", reread, error) || !(reread.inputs == recording.inputs) ||
        reread.seed != recording.seed || reread.frames != recording.frames || reread.endDigest != recording.endDigest) {
        std::abort();
    }
    return 0;
}
