/*
 * Turns chained script calls into InputFeed calls spread over frames. Each action stores a closure
 * with its frame number in one sorted list; Apply, called once per frame, runs the closures that
 * are due and then advances the frame count. Placing an action leaves the cursor where it is, so a
 * script spaces its actions with Wait.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/InputFeed.h"

#include <algorithm>

namespace meadow {

// Takes the later of the two, so a cursor that playback has passed cannot schedule into an earlier
// frame: cursor 0 after 12 applied frames gives 12.
int ScriptedInput::Start() const {
    return std::max(_cursor, _frame);
}

// upper_bound lands after entries of the same frame, which keeps them in the order written: adding
// frame 2 to frames 1, 2, 5 inserts just before the 5.
void ScriptedInput::At(int frame, std::function<void()> feed) {
    auto it =
        std::upper_bound(_events.begin(), _events.end(), frame, [](int f, const Scheduled& e) { return f < e.frame; });
    _events.insert(it, Scheduled{frame, std::move(feed)});
}

// Counts from Start(), not the raw cursor: with cursor 0 and 3 frames applied, Wait(5) gives 8. A
// negative count waits 0 frames.
ScriptedInput& ScriptedInput::Wait(int frames) {
    _cursor = Start() + std::max(0, frames);
    return *this;
}

ScriptedInput& ScriptedInput::PressKey(Key key) {
    At(Start(), [key] { InputFeed::KeyEvent(key, true); });
    return *this;
}

ScriptedInput& ScriptedInput::ReleaseKey(Key key) {
    At(Start(), [key] { InputFeed::KeyEvent(key, false); });
    return *this;
}

ScriptedInput& ScriptedInput::HoldKey(Key key, int frames) {
    const int start = Start();
    At(start, [key] { InputFeed::KeyEvent(key, true); });
    At(start + std::max(1, frames), [key] { InputFeed::KeyEvent(key, false); });
    return *this;
}

ScriptedInput& ScriptedInput::PointerDown(glm::vec2 position, int id) {
    At(Start(), [=] { InputFeed::PointerEvent(id, position.x, position.y, PointerPhase::Down); });
    return *this;
}

ScriptedInput& ScriptedInput::PointerMove(glm::vec2 position, int id) {
    At(Start(), [=] { InputFeed::PointerEvent(id, position.x, position.y, PointerPhase::Move); });
    return *this;
}

ScriptedInput& ScriptedInput::PointerUp(glm::vec2 position, int id) {
    At(Start(), [=] { InputFeed::PointerEvent(id, position.x, position.y, PointerPhase::Up); });
    return *this;
}

ScriptedInput& ScriptedInput::Tap(glm::vec2 position, int id) {
    const int start = Start();
    At(start, [=] { InputFeed::PointerEvent(id, position.x, position.y, PointerPhase::Down); });
    At(start + 1, [=] { InputFeed::PointerEvent(id, position.x, position.y, PointerPhase::Up); });
    return *this;
}

ScriptedInput& ScriptedInput::Drag(glm::vec2 from, glm::vec2 to, int frames, int id, bool release) {
    const int start = Start();
    frames = std::max(1, frames);
    At(start, [=] { InputFeed::PointerEvent(id, from.x, from.y, PointerPhase::Down); });
    for (int i = 1; i <= frames; ++i) {
        const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        At(start + i, [=] { InputFeed::PointerEvent(id, p.x, p.y, PointerPhase::Move); });
    }
    if (release) {
        // The last move is at start + frames, so a 10-frame drag begun in frame 5 releases in
        // frame 16.
        At(start + frames + 1, [=] { InputFeed::PointerEvent(id, to.x, to.y, PointerPhase::Up); });
    }
    return *this;
}

ScriptedInput& ScriptedInput::SetStick(glm::vec2 stick) {
    At(Start(), [stick] {
        InputFeed::GamepadAxis(PadAxis::LeftX, stick.x);
        InputFeed::GamepadAxis(PadAxis::LeftY, stick.y);
    });
    return *this;
}

void ScriptedInput::Apply() {
    size_t due = 0;
    while (due < _events.size() && _events[due].frame <= _frame) {
        ++due;
    }
    // Moved out first, so a feed that writes to the script cannot invalidate the loop.
    std::vector<Scheduled> batch(std::make_move_iterator(_events.begin()),
                                 std::make_move_iterator(_events.begin() + static_cast<std::ptrdiff_t>(due)));
    _events.erase(_events.begin(), _events.begin() + static_cast<std::ptrdiff_t>(due));
    for (auto& e : batch) {
        e.feed();
    }
    // Advanced after the feeds, so an action a feed writes at the current frame is still due in
    // the next Apply.
    ++_frame;
}

bool ScriptedInput::Done() const {
    return _events.empty();
}

void ScriptedInput::Clear() {
    _events.clear();
    _cursor = _frame;
}

} // namespace meadow
