#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace meadow {

class Transform;
class TutorUIPanel;

// Development aid: each press of J feeds the next item of a fixed sequence of test tasks to the
// task panel, so its queue can be watched without playing.
class TutorQueueTest : public Behaviour {
public:
    static constexpr int SEQUENCE_LENGTH = 6;

    // Items of the sequence done so far.
    int pressed() const { return _next; }
    void SetTargets(Transform* first, Transform* second, Transform* third);

    void Fields(FieldVisitor& f) override;
    void Update() override;

private:
    void RunNext();

    Transform* _firstTarget = nullptr;
    Transform* _secondTarget = nullptr;
    Transform* _thirdTarget = nullptr;
    Ref<TutorUIPanel> _panel;
    bool _searched = false;
    int _next = 0;
};

} // namespace meadow
