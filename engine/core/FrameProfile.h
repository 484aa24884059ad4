#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace meadow {

// Where the frames' time goes, by phase, while attached to a runtime (Runtime::SetProfile): the
// runtime times its own phases and each system's turn, and a system may time a part of its turn
// as a phase of its own, which is then not counted to the turn. Phase names are string literals.
class FrameProfile {
public:
    struct Phase {
        const char* name;
        double seconds;
    };

    // Counts the time until its end to `phase`, less the time of the scopes opened inside it.
    // Does nothing without a profile.
    class Scope {
    public:
        Scope(FrameProfile* profile, const char* phase);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FrameProfile* _profile;
        const char* _phase;
        std::chrono::steady_clock::time_point _start;
        double _innerBefore = 0.0;
    };

    // In the order first timed.
    const std::vector<Phase>& phases() const { return _phases; }
    double Seconds(const char* phase) const;
    double totalSeconds() const;
    void Clear();

private:
    void Add(const char* phase, double seconds);

    std::vector<Phase> _phases;
    double _inner = 0.0; // time of the scopes closed so far, for the scopes around them
};

} // namespace meadow
