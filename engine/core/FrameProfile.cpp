/*
 * Splits elapsed time among named phases without counting nested scopes twice: a closing scope
 * reports its whole length through the shared total _inner, so scopes must close in reverse order
 * of opening.
 */
#include "engine/core/FrameProfile.h"

#include <cstring>

namespace meadow {

FrameProfile::Scope::Scope(FrameProfile* profile, const char* phase) : _profile(profile), _phase(phase) {
    if (_profile) {
        _innerBefore = _profile->_inner;
        _start = std::chrono::steady_clock::now();
    }
}

FrameProfile::Scope::~Scope() {
    if (!_profile) {
        return;
    }
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    const double inner = _profile->_inner - _innerBefore;
    // A 10 ms scope around a 3 ms one adds 7 ms to its phase, then leaves _inner 10 ms above its
    // starting value, replacing the 3.
    _profile->Add(_phase, whole - inner);
    _profile->_inner = _innerBefore + whole;
}

double FrameProfile::Seconds(const char* phase) const {
    for (const Phase& p : _phases) {
        if (std::strcmp(p.name, phase) == 0) {
            return p.seconds;
        }
    }
    return 0.0;
}

double FrameProfile::totalSeconds() const {
    double total = 0.0;
    for (const Phase& p : _phases) {
        total += p.seconds;
    }
    return total;
}

void FrameProfile::Clear() {
    _phases.clear();
    _inner = 0.0;
}

void FrameProfile::Add(const char* phase, double seconds) {
    for (Phase& p : _phases) {
        // Equal literals may have different addresses, so the text decides when the pointers
        // differ.
        if (p.name == phase || std::strcmp(p.name, phase) == 0) {
            p.seconds += seconds;
            return;
        }
    }
    _phases.push_back({phase, seconds});
}

} // namespace meadow
