/*
 * Writes recordings as text lines and reads them back. Line and EndLine make single lines for a
 * recorder to append, while Parse reads a whole stream: four header lines in fixed order, then
 * inputs, then one end line. Parse checks the frame order itself and hands the rest of each input
 * line to ParseInput. The two directions share the name tables and the "-" placeholder, so a
 * change to one side needs the matching change to the other.
 */
#include "engine/input/InputRecording.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace meadow {

namespace {
constexpr const char* MAGIC = "meadow-input";
// In the order of PointerPhase: Line uses the phase as an index here, and ParseInput casts the
// index found back to a phase. Reordering would change the meaning of existing files.
constexpr const char* PHASES[] = {"down", "move", "up", "cancel"};
// In the order of PadAxis, for the same reason.
constexpr const char* AXES[] = {"LeftX", "LeftY"};

// A float of 1/60 is written as 0.0166666675, which ToFloat reads back to the same bits.
std::string Number(double v) {
    char text[32];
    // Nine significant digits give a float back exactly.
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// A header value as one word: "-" stands for none.
std::string Word(const std::string& value) {
    return value.empty() ? "-" : value;
}
// Undoes Word. Without the placeholder an empty value would vanish when the line is split, and the
// word count would be wrong.
std::string Value(const std::string& word) {
    return word == "-" ? "" : word;
}

// Splits on any run of whitespace, so extra spaces and a trailing carriage return do no harm. A
// blank line gives an empty list, which callers must check before indexing.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// The whole text has to be the number: "12x", "-1", an empty text and a value too big for 64 bits
// all fail. After a failure out may still have been written, as with the 12 of "12x".
bool ToUint(const std::string& text, uint64_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// As ToUint, but a leading minus is accepted.
bool ToInt(const std::string& text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ToFloat(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // The empty test is needed because strtof stops at the terminator there too, which would look
    // like success. strtof also accepts "inf" and "nan", and isfinite turns those away.
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

// Any text but "on" sets out to false; only the result tells "off" from a wrong word.
bool OnOff(const std::string& text, bool& out) {
    out = text == "on";
    return text == "on" || text == "off";
}

// Gives the position of text in the table, matching case exactly; out is left alone when nothing
// matches.
template <size_t N> bool Named(const std::string& text, const char* const (&names)[N], uint8_t& out) {
    for (size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            out = static_cast<uint8_t>(i);
            return true;
        }
    }
    return false;
}

// The input of a line's words after "<frame> <phase>"; false with what is wrong.
bool ParseInput(const std::vector<std::string>& w, RecordedInput& r, std::string& error) {
    // The caller has already made sure that there are at least three words.
    const std::string& what = w[2];
    // Checks for exactly n values after the frame, the phase and the input's name. "key" takes 2,
    // so its line has 5 words; a missing or extra word is an error.
    auto count = [&](size_t n) {
        if (w.size() != n + 3) {
            error = "\"" + what + "\" takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    InputEvent& e = r.event;
    // Most inputs are feed events; focus, screen and frame-time set their own type below.
    r.type = RecordedInput::Type::Feed;
    if (what == "begin" || what == "release-all") {
        e = InputEvent::Of(what == "begin" ? InputEvent::Type::BeginFrame : InputEvent::Type::ReleaseAll);
        return count(0);
    }
    if (what == "key") {
        if (!count(2)) {
            return false;
        }
        const Key key = KeyFromName(w[3].c_str());
        // KeyFromName returns None both for an unknown name and for "None" itself, so the text
        // decides. "None" must be readable, since the feed also reports events for that key to its
        // observer.
        if (key == Key::None && w[3] != "None") {
            error = "unknown key \"" + w[3] + "\"";
            return false;
        }
        if (w[4] != "down" && w[4] != "up") {
            error = "a key goes down or up, not \"" + w[4] + "\"";
            return false;
        }
        e = InputEvent::KeyChange(key, w[4] == "down");
        return true;
    }
    if (what == "pointer") {
        if (!count(4)) {
            return false;
        }
        int id = 0;
        uint8_t phase = 0;
        glm::vec2 p;
        if (!ToInt(w[3], id)) {
            error = "pointer id \"" + w[3] + "\" is not an integer";
            return false;
        }
        if (!Named(w[4], PHASES, phase)) {
            error = "unknown pointer phase \"" + w[4] + "\"";
            return false;
        }
        if (!ToFloat(w[5], p.x) || !ToFloat(w[6], p.y)) {
            error = "a pointer position needs two finite numbers";
            return false;
        }
        // The cast is in range because Named only returns an index into PHASES.
        e = InputEvent::PointerChange(id, p, static_cast<PointerPhase>(phase));
        return true;
    }
    if (what == "axis") {
        if (!count(2)) {
            return false;
        }
        uint8_t axis = 0;
        float value = 0.f;
        if (!Named(w[3], AXES, axis)) {
            error = "unknown axis \"" + w[3] + "\"";
            return false;
        }
        if (!ToFloat(w[4], value)) {
            error = "an axis value needs a finite number";
            return false;
        }
        e = InputEvent::AxisChange(static_cast<PadAxis>(axis), value);
        return true;
    }
    if (what == "pad" || what == "focus") {
        bool on = false;
        if (!count(1)) {
            return false;
        }
        if (!OnOff(w[3], on)) {
            error = "\"" + what + "\" is on or off, not \"" + w[3] + "\"";
            return false;
        }
        // Both words take on or off, but a pad change is an event for the feed, while focus goes
        // to the runtime and has a type of its own.
        if (what == "pad") {
            e = InputEvent::PadChange(on);
        } else {
            r.type = RecordedInput::Type::Focus;
            r.focus = on;
        }
        return true;
    }
    if (what == "screen") {
        r.type = RecordedInput::Type::Screen;
        if (!count(2)) {
            return false;
        }
        // The conversions come first, so the range tests only look at numbers that were read.
        if (!ToInt(w[3], r.width) || !ToInt(w[4], r.height) || r.width < 1 || r.height < 1 || r.width > 16384 ||
            r.height > 16384) {
            error = "a screen size is two whole numbers from 1 to 16384";
            return false;
        }
        return true;
    }
    if (what == "frame-time") {
        r.type = RecordedInput::Type::FrameTime;
        if (!count(1)) {
            return false;
        }
        if (!ToFloat(w[3], r.frameTime) || r.frameTime < 0.f || r.frameTime > 10.f) {
            error = "a frame time is a number of seconds from 0 to 10";
            return false;
        }
        return true;
    }
    error = "unknown input \"" + what + "\"";
    return false;
}
} // namespace

// The order of lines and words is the one Parse demands. Without a start digest, a new game with a
// paced start ends in "start - new-game paced".
std::string InputRecording::HeaderText() const {
    return std::string(MAGIC) + " " + std::to_string(VERSION) + "\nseed " + std::to_string(seed) + "\nfingerprint " +
           Word(build) + " " + Word(content) + "\nstart " + Word(startDigest) + (newGame ? " new-game" : " resume") +
           (fastStart ? " fast" : " paced") + "\n";
}

// Gives the line without its newline, for example "42 before key Space down" or "43 in frame-time
// 0.0166666675".
std::string InputRecording::Line(const RecordedInput& r) {
    std::string line = std::to_string(r.frame) + (r.beforeFrame ? " before " : " in ");
    const InputEvent& e = r.event;
    switch (r.type) {
    case RecordedInput::Type::Focus:
        return line + "focus " + (r.focus ? "on" : "off");
    case RecordedInput::Type::Screen:
        return line + "screen " + std::to_string(r.width) + " " + std::to_string(r.height);
    case RecordedInput::Type::FrameTime:
        return line + "frame-time " + Number(r.frameTime);
    // Only feed events go on to the second switch; the other types have returned by now.
    case RecordedInput::Type::Feed:
        break;
    }
    switch (e.type) {
    case InputEvent::Type::BeginFrame:
        return line + "begin";
    case InputEvent::Type::ReleaseAll:
        return line + "release-all";
    case InputEvent::Type::Key:
        return line + "key " + KeyName(e.key) + (e.down ? " down" : " up");
    case InputEvent::Type::Pointer:
        return line + "pointer " + std::to_string(e.id) + " " + PHASES[static_cast<size_t>(e.phase)] + " " +
               Number(e.position.x) + " " + Number(e.position.y);
    case InputEvent::Type::Axis:
        return line + "axis " + AXES[static_cast<size_t>(e.axis) % 2] + " " + Number(e.value);
    case InputEvent::Type::Pad:
        return line + "pad " + (e.down ? "on" : "off");
    }
    return line;
}

std::string InputRecording::EndLine(uint64_t frames, const std::string& digest) {
    return "end " + std::to_string(frames) + " " + Word(digest);
}

// Clears out first and fills it while reading, so after a failure it holds whatever came before
// the bad line. Use it only when the result is true.
bool InputRecording::Parse(std::istream& in, const std::string& name, InputRecording& out, std::string& error) {
    out = InputRecording{};
    // Counts lines from 1, both for the error messages and to tell which header line is being
    // read.
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = name + ": line " + std::to_string(number) + ": " + what;
        return false;
    };
    // The header's lines, in order.
    const char* expected[] = {MAGIC, "seed", "fingerprint", "start"};
    bool ended = false;
    uint64_t lastFrame = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::vector<std::string> w = Words(line);
        if (ended) {
            return fail("nothing may follow the end line");
        }
        if (number <= 4) {
            const char* want = expected[number - 1];
            if (w.empty() || w[0] != want) {
                return fail(number == 1 ? "not an input recording (it starts with \"" + std::string(MAGIC) + "\")"
                                        : "expected the \"" + std::string(want) + "\" line");
            }
            bool ok = true;
            if (number == 1) {
                // The version is compared as text, so "01" does not pass for 1.
                if (w.size() != 2 || w[1] != std::to_string(VERSION)) {
                    return fail("a recording of version " + (w.size() > 1 ? w[1] : std::string("?")) +
                                "; this build reads version " + std::to_string(VERSION));
                }
            } else if (number == 2) {
                ok = w.size() == 2 && ToUint(w[1], out.seed);
            } else if (number == 3) {
                ok = w.size() == 3;
                if (ok) {
                    out.build = Value(w[1]);
                    out.content = Value(w[2]);
                }
            } else {
                ok = w.size() == 4 && (w[2] == "new-game" || w[2] == "resume") && (w[3] == "fast" || w[3] == "paced");
                if (ok) {
                    out.startDigest = Value(w[1]);
                    out.newGame = w[2] == "new-game";
                    out.fastStart = w[3] == "fast";
                }
            }
            if (!ok) {
                return fail("malformed \"" + std::string(want) + "\" line");
            }
            continue;
        }
        if (w.empty()) {
            return fail("an empty line");
        }
        if (w[0] == "end") {
            // The run may go on after its last input, but cannot end before it. With a last input
            // in frame 120, "end 120" passes and "end 119" fails.
            if (w.size() != 3 || !ToUint(w[1], out.frames) || out.frames < lastFrame) {
                return fail("malformed end line (\"end <frames> <digest>\", frames not before the last input)");
            }
            out.endDigest = Value(w[2]);
            ended = true;
            continue;
        }
        RecordedInput r;
        if (w.size() < 3 || !ToUint(w[0], r.frame) || (w[1] != "before" && w[1] != "in")) {
            return fail("expected \"<frame> before|in <input>\"");
        }
        if (r.frame == 0) {
            return fail("frames count from 1");
        }
        // Equal frames are fine, as one frame can have many inputs. The replay walks the list once
        // from front to back and relies on this order.
        if (r.frame < lastFrame) {
            return fail("frame " + w[0] + " comes after frame " + std::to_string(lastFrame));
        }
        r.beforeFrame = w[1] == "before";
        std::string what;
        if (!ParseInput(w, r, what)) {
            return fail(what);
        }
        lastFrame = r.frame;
        out.inputs.push_back(r);
    }
    if (number < 4) {
        ++number;
        return fail("the file ends inside its header");
    }
    // The inputs read so far are in out, but without an end line the frame count and final digest
    // are unknown, so the result is still false.
    if (!ended) {
        ++number;
        return fail("the recording is cut short: no end line (was the run killed?)");
    }
    return true;
}

bool InputRecording::Load(const std::string& path, InputRecording& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    return Parse(in, path, out, error);
}

} // namespace meadow
