/*
 * Splits each command into plain records that a test can inspect, then passes the same command to
 * the mixer, which acts on it at the next Render. A test therefore sees a request at once but
 * hears it later.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>

namespace meadow {

void RecordingAudio::Submit(const MixerCommand& c) {
    switch (c.kind) {
    case MixerCommand::Kind::Play:
        _played.push_back({c.clip ? c.clip->name : std::string(), c.voice, c.gainLeft, c.gainRight, c.pitch, c.loop});
        break;
    case MixerCommand::Kind::Stop:
        _stopped.push_back(c.voice);
        break;
    case MixerCommand::Kind::StopAll:
        break;
    case MixerCommand::Kind::SetPaused:
        _paused = c.value != 0.f;
        break;
    case MixerCommand::Kind::SetGain:
        _gain = c.value;
        break;
    }
    // The queue holds 511 commands between renders; one refused here is still in the records
    // above.
    _mixer.Push(c);
}

int RecordingAudio::Count(const std::string& clip) const {
    return static_cast<int>(
        std::count_if(_played.begin(), _played.end(), [&](const Played& p) { return p.clip == clip; }));
}

// Pause state, gain and the mixer's voices and queue are kept; the two lists alone restart.
void RecordingAudio::Clear() {
    _played.clear();
    _stopped.clear();
}

} // namespace meadow
