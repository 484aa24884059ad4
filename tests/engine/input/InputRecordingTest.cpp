/*
 * Checks that input written to a recording file can be read back and replayed to give the same
 * frames. The first test runs a Runtime with window events and a script, stores what each frame
 * saw, then replays the saved file in a second Runtime and compares frame by frame. The other two
 * work on the text format alone: one writes lines and parses them back, the other feeds in bad
 * text and checks the error. Input state is reached through static calls, so the fixture resets it
 * around each test and the first test resets it again before replaying.
 */
#include "engine/input/InputRecording.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInputSystem.h"
#include "support/MeadowProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace meadow {
namespace {

// What a frame's code reads of input and of the runtime's clock and focus.
struct Seen {
    // Taken by value, so a stored frame keeps its flags after later frames have changed the shared
    // InputState.
    std::array<bool, InputState::KEY_COUNT> held, down, up;
    std::vector<PointerState> pointers;
    glm::vec2 mouse, stick;
    bool pad;
    int width, height;
    float deltaTime;
    bool focus;

    // Call this after Runtime::Frame, when the window's events and the script's input for that
    // frame have both been applied. The live state is overwritten by the next frame, so the
    // snapshot has to be taken before then.
    static Seen Now(Runtime& runtime) {
        const InputState& s = InputState::Get();
        std::vector<PointerState> pointers = s.pointers;
        return {s.held,
                s.down,
                s.up,
                pointers,
                s.mousePosition,
                Input::GamepadLeftStick(),
                s.gamepadConnected,
                s.screenWidth,
                s.screenHeight,
                runtime.time().unscaledDeltaTime,
                runtime.hasFocus()};
    }
};

// Compares floats for exact equality on purpose: a replay has to give back the same bits, and a
// tolerance would hide digits lost in the file. The frame number goes into the trace because the
// failing line is the same for all frames.
void ExpectSame(const Seen& a, const Seen& b, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(a.held, b.held);
    EXPECT_EQ(a.down, b.down);
    EXPECT_EQ(a.up, b.up);
    // A fatal failure here returns from this helper only, not from the calling test. It is fatal
    // because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(a.pointers.size(), b.pointers.size());
    for (size_t i = 0; i < a.pointers.size(); ++i) {
        const PointerState &p = a.pointers[i], &q = b.pointers[i];
        EXPECT_EQ(p.id, q.id);
        EXPECT_EQ(p.position, q.position);
        EXPECT_EQ(p.delta, q.delta);
        // Tying the four flags compares them as one value, so a single check covers the whole
        // phase of the pointer.
        EXPECT_EQ(std::tie(p.pressed, p.held, p.released, p.cancelled),
                  std::tie(q.pressed, q.held, q.released, q.cancelled));
    }
    EXPECT_EQ(a.mouse, b.mouse);
    EXPECT_EQ(a.stick, b.stick);
    EXPECT_EQ(a.pad, b.pad);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.deltaTime, b.deltaTime);
    EXPECT_EQ(a.focus, b.focus);
}

class InputRecordingTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        // The hold is lifted here as well, so that a test which stops early on a failed assertion
        // cannot leave the feed held for the next one.
        InputFeed::Hold(false);
        Input::Reset();
    }

    test::ScratchDir scratch{"meadow-input-recording"};
    // Built from scratch.path(), so it must stay declared after scratch: members are initialised
    // in declaration order.
    const std::string file = (scratch.path() / "run.rec").string();
};

// Records 40 frames in one Runtime and replays them in another. Snapshots are stored in frame
// order, so frame 1 is seen[0] and frame 40 is seen[39].
TEST_F(InputRecordingTest, ARecordedRunReplaysEveryFrameAsItWasSeen) {
    constexpr int FRAMES = 40;
    // Real frame times vary in a window; the replay gives each frame its own.
    auto frameTime = [](int frame) { return frame % 7 == 0 ? 0.031f : 1.f / 60.f; };
    // What a window feeds before the frame: its own frame start, then its events.
    auto windowEvents = [](Runtime& runtime, int frame) {
        // The frame start comes before the events, because it clears the one-frame flags; called
        // after them it would wipe the presses just fed.
        InputFeed::BeginFrame();
        if (frame == 3) {
            InputFeed::PointerEvent(Input::MOUSE_POINTER_ID, 10.25f, 20.5f, PointerPhase::Down);
        } else if (frame == 4) {
            InputFeed::PointerEvent(Input::MOUSE_POINTER_ID, 11.f, 23.f, PointerPhase::Move);
            InputFeed::KeyEvent(Key::F1, true);
        } else if (frame == 9) {
            // A focus loss: held things are let go, then the game hears of it.
            InputFeed::ReleaseAll();
            runtime.SetFocus(false);
        } else if (frame == 12) {
            runtime.SetFocus(true);
            InputFeed::GamepadConnected(false);
            Input::SetScreenSize(720, 1280);
        } else if (frame == 20) {
            // One third has no exact decimal form, so the file must carry enough digits for the
            // parsed float to equal the one that was fed.
            InputFeed::PointerEvent(2, 1.f / 3.f, 400.f, PointerPhase::Cancel);
        }
    };

    std::vector<Seen> seen;
    {
        // This block ends the recording Runtime before the file is loaded and before the replaying
        // Runtime is created, so the two never exist together.
        Runtime runtime;
        // The Runtime takes ownership of the recorder; the raw pointer returned is valid only
        // while that Runtime lives, which is why it is used inside this block.
        auto* recorder = runtime.AddSystem(std::make_unique<InputRecorder>(runtime));
        InputRecording header;
        header.seed = 42;
        header.build = "b1";
        header.content = "c1";
        header.startDigest = "s1";
        header.newGame = true;
        std::string error;
        // Opened before the first frame so that the recording starts at frame 1. The header fields
        // set above are compared again after loading.
        ASSERT_TRUE(recorder->Open(file, header, error)) << error;
        // The bot's thumb: a script fed in the frame's input phase.
        ScriptedInput& script = runtime.GetOrAddSystem<ScriptedInputSystem>()->script;
        // The waits add up. If the first application falls in frame 1, waits of 2, 5 and 10 frames
        // put these three groups of actions in frames 3, 8 and 18, mixed in with the window events
        // at 3, 4, 9, 12 and 20.
        script.Wait(2).Tap({270.f, 480.f}, 7).SetStick({0.3f, -0.7f});
        script.Wait(5).HoldKey(Key::B, 6).Drag({100.f, 800.f}, {160.f, 740.f}, 4, 2, false);
        script.Wait(10).SetStick({0.f, 0.f});
        for (int frame = 1; frame <= FRAMES; ++frame) {
            windowEvents(runtime, frame);
            runtime.Frame(frameTime(frame));
            seen.push_back(Seen::Now(runtime));
        }
        // Listening must stop before the focus change below, or that change would be recorded too.
        // Finish then closes the file with the frame count and the end digest, which are checked
        // after loading.
        recorder->StopListening();
        runtime.SetFocus(false); // the quit's own loss is not part of the run
        recorder->Finish(runtime.time().frameCount, "d1");
    }

    InputRecording recording;
    std::string error;
    ASSERT_TRUE(InputRecording::Load(file, recording, error)) << error;
    EXPECT_EQ(recording.seed, 42u);
    EXPECT_EQ(recording.build, "b1");
    EXPECT_EQ(recording.content, "c1");
    EXPECT_EQ(recording.startDigest, "s1");
    EXPECT_TRUE(recording.newGame);
    EXPECT_EQ(recording.frames, static_cast<uint64_t>(FRAMES));
    EXPECT_EQ(recording.endDigest, "d1");

    // Clears what the recording run left behind, such as the changed screen size, so that a match
    // in the replay comes from the recording and not from leftovers.
    Input::Reset();
    Runtime runtime;
    auto* replay = runtime.AddSystem(std::make_unique<InputReplay>(runtime, recording));
    for (int frame = 1; !replay->Finished(); ++frame) {
        // Stops the loop if the replay does not finish by frame 40, and keeps the index into seen
        // within range.
        ASSERT_LE(frame, FRAMES);
        // Live events of the replaying window are kept out.
        InputFeed::BeginFrame();
        InputFeed::KeyEvent(Key::Q, true);
        InputFeed::PointerEvent(0, 5.f, 5.f, PointerPhase::Down);
        // BeforeFrame comes ahead of Frame so that input recorded before a frame, such as a focus
        // change, is in place when it runs. FrameTime then supplies the recorded time: 0.031 for
        // frame 7, for example, and 1/60 for frame 8.
        replay->BeforeFrame();
        runtime.Frame(replay->FrameTime());
        ExpectSame(seen[static_cast<size_t>(frame - 1)], Seen::Now(runtime), frame);
    }
    // The loop alone would also pass if the replay ended early; this makes sure all 40 frames ran.
    EXPECT_EQ(runtime.time().frameCount, static_cast<uint64_t>(FRAMES));
}

// Builds a recording by hand as header, input lines and end line, then parses it and compares the
// inputs. The frame numbers never go down and the end line names frame 5, the frame of the last
// input, because the parser rejects other orders.
TEST_F(InputRecordingTest, LinesWriteAndReadBackExactly) {
    std::vector<RecordedInput> inputs;
    auto add = [&](uint64_t frame, bool before, InputEvent e) {
        RecordedInput r;
        r.frame = frame;
        r.beforeFrame = before;
        r.event = e;
        inputs.push_back(r);
    };
    add(1, false, InputEvent::Of(InputEvent::Type::BeginFrame));
    add(1, false, InputEvent::AxisChange(PadAxis::LeftY, -0.123456789f));
    add(2, true, InputEvent::KeyChange(Key::Alpha7, false));
    // The small value, the negative pointer id and the long fraction are cases where a short
    // number format or an unsigned read would lose something.
    add(2, true, InputEvent::PointerChange(-1, {1e-7f, 959.999f}, PointerPhase::Cancel));
    add(3, false, InputEvent::PadChange(true));
    add(3, false, InputEvent::Of(InputEvent::Type::ReleaseAll));
    RecordedInput focus;
    focus.frame = 4;
    focus.beforeFrame = true;
    focus.type = RecordedInput::Type::Focus;
    inputs.push_back(focus);
    RecordedInput screen;
    screen.frame = 4;
    screen.type = RecordedInput::Type::Screen;
    screen.width = 1080;
    screen.height = 2400;
    inputs.push_back(screen);
    RecordedInput time;
    time.frame = 5;
    time.type = RecordedInput::Type::FrameTime;
    // This is the float nearest to 1/60 written with nine significant digits, which are enough to
    // restore any float exactly.
    time.frameTime = 0.0166666675f;
    inputs.push_back(time);

    InputRecording header;
    std::string text = header.HeaderText();
    for (const RecordedInput& r : inputs) {
        text += InputRecording::Line(r) + "\n";
    }
    text += InputRecording::EndLine(5, "x") + "\n";
    std::istringstream in(text);
    InputRecording read;
    std::string error;
    ASSERT_TRUE(InputRecording::Parse(in, "t.rec", read, error)) << error;
    EXPECT_EQ(read.inputs, inputs) << text;
}

TEST_F(InputRecordingTest, AMalformedOrCutShortRecordingNamesTheFileAndTheLine) {
    const std::string header = "meadow-input 1\nseed 3\nfingerprint a b\nstart c new-game fast\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "t.rec: line 1: the file ends inside its header"},
        {"hello\n", "t.rec: line 1: not an input recording"},
        {"meadow-input 9\n", "t.rec: line 1: a recording of version 9; this build reads version 1"},
        {"meadow-input 1\nseed -3\n", "t.rec: line 2: malformed \"seed\" line"},
        {"meadow-input 1\nseed 3\nstart c new-game fast\n", "t.rec: line 3: expected the \"fingerprint\" line"},
        {"meadow-input 1\nseed 3\nfingerprint a b\nstart c later fast\n", "t.rec: line 4: malformed \"start\""},
        {header + "1 in begin\n2 in axis LeftX 0.5\n", "t.rec: line 7: the recording is cut short"},
        {header + "1 in begin\n2 in axis LeftX 0.", "t.rec: line 7: the recording is cut short"},
        {header + "1 in key Kappa down\nend 1 x\n", "t.rec: line 5: unknown key \"Kappa\""},
        {header + "1 in key A sideways\nend 1 x\n", "t.rec: line 5: a key goes down or up"},
        {header + "1 in pointer 0 down 3\nend 1 x\n", "t.rec: line 5: \"pointer\" takes 4 values"},
        {header + "1 in pointer 0 tap 3 4\nend 1 x\n", "t.rec: line 5: unknown pointer phase \"tap\""},
        {header + "1 in pointer 0 down nan 4\nend 1 x\n", "t.rec: line 5: a pointer position needs two finite"},
        {header + "1 in axis LeftX inf\nend 1 x\n", "t.rec: line 5: an axis value needs a finite number"},
        {header + "1 in screen 0 960\nend 1 x\n", "t.rec: line 5: a screen size is two whole numbers"},
        {header + "1 in frame-time -1\nend 1 x\n", "t.rec: line 5: a frame time is a number of seconds"},
        {header + "1 in focus maybe\nend 1 x\n", "t.rec: line 5: \"focus\" is on or off"},
        {header + "1 in jump\nend 1 x\n", "t.rec: line 5: unknown input \"jump\""},
        {header + "1 during begin\nend 1 x\n", "t.rec: line 5: expected \"<frame> before|in <input>\""},
        {header + "0 in begin\nend 1 x\n", "t.rec: line 5: frames count from 1"},
        {header + "5 in begin\n4 in begin\nend 5 x\n", "t.rec: line 6: frame 4 comes after frame 5"},
        {header + "\nend 1 x\n", "t.rec: line 5: an empty line"},
        {header + "5 in begin\nend 4 x\n", "t.rec: line 6: malformed end line"},
        {header + "end 1 x\n1 in begin\n", "t.rec: line 6: nothing may follow the end line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        InputRecording read;
        std::string error;
        EXPECT_FALSE(InputRecording::Parse(in, "t.rec", read, error));
        // Looks for the message anywhere in the error, so an expected text may be just the start
        // of a longer one.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    InputRecording read;
    std::string error;
    EXPECT_FALSE(InputRecording::Load((scratch.path() / "missing.rec").string(), read, error));
    EXPECT_NE(error.find("missing.rec: cannot be read"), std::string::npos) << error;
}

} // namespace
} // namespace meadow
