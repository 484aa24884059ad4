#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimatorCycle.h"
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace meadow {

enum class AnimatorRecordKind { Float, Bool, Int, Trigger, ResetTrigger, ConsumeTrigger, LayerWeight, Event };

// One entry of an animator's history. Parameters and events are named through their hash
// (Animator::NameOf); value is the float, the bool or int as a number, the trigger's fire count,
// the layer weight (id is then the layer index) or the event's phase.
struct AnimatorRecord {
    AnimatorRecordKind kind;
    int id;
    float value;
    uint64_t frame;
};

// Parameter store and procedural cycle clock of an animated figure. There are no clips: the
// renderer poses figures from what is set here (walk cycle from "Speed", poses from layer
// weights, one-shot gestures from triggers), and tests read the same state and history.
class Animator : public Behaviour {
public:
    static constexpr size_t HISTORY_LIMIT = 1024;

    // Stable across runs and platforms (FNV-1a over the name's bytes).
    static int StringToHash(const std::string& name);
    // The name a hash was made from, when StringToHash has seen it; otherwise "#<id>".
    static std::string NameOf(int id);

    // Name of the controller asset that binds parameters and layers to the figure's poses.
    std::string runtimeAnimatorController;
    // Multiplies the advance of every cycle.
    float speed = 1.0f;

    void SetFloat(int id, float value);
    void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }

    void SetBool(int id, bool value);
    void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }

    void SetInteger(int id, int value);
    void SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(const std::string& name) const { return GetInteger(StringToHash(name)); }

    // A trigger stays set until it is consumed (by whoever plays its gesture) or reset. Every
    // firing counts, also while it is still set.
    void SetTrigger(int id);
    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
    bool IsTriggerSet(int id) const;
    bool IsTriggerSet(const std::string& name) const { return IsTriggerSet(StringToHash(name)); }
    // Clears the trigger and says whether it was set.
    bool ConsumeTrigger(int id);
    bool ConsumeTrigger(const std::string& name) { return ConsumeTrigger(StringToHash(name)); }
    int TriggerCount(int id) const;
    int TriggerCount(const std::string& name) const { return TriggerCount(StringToHash(name)); }
    // Frame of the last firing, or -1 when it never fired.
    int64_t TriggerLastFrame(int id) const;
    int64_t TriggerLastFrame(const std::string& name) const { return TriggerLastFrame(StringToHash(name)); }

    bool HasParameter(int id) const { return Find(id) != nullptr; }

    // Layer 0 is the base layer (weight 1 unless set); other layers start at 0. Weights are
    // clamped to 0..1; negative indices are ignored.
    void SetLayerWeight(int index, float weight);
    float GetLayerWeight(int index) const;
    int layerCount() const { return static_cast<int>(_layerWeights.size()); }

    // Cycles: a phase 0..1 that advances each frame by deltaTime x speed x rate x the driver
    // float parameter. Events fire when the phase passes their point.
    void SetCycle(const std::string& name, const std::string& driverParameter = "Speed", float rate = 1.0f);
    void AddEvent(const std::string& cycleName, float phase01, const std::string& methodName);
    float GetCyclePhase(const std::string& name) const;
    // Calls every handler of methodName, in the order added, when an event of that name fires.
    // A handler given an owner (the component whose method it calls) is dropped once the owner
    // is destroyed, so a receiver may go before its animator.
    void OnEvent(const std::string& methodName, std::function<void()> handler) {
        OnEvent(methodName, nullptr, std::move(handler));
    }
    void OnEvent(const std::string& methodName, Object* owner, std::function<void()> handler);
    void RemoveEventHandlers(const std::string& methodName);
    // Fires an event by name at once, as a cycle would.
    void FireEvent(const std::string& methodName);
    int EventCount(const std::string& methodName) const;

    // Cycles and events declared in files; added to the animator when it wakes.
    std::vector<AnimatorCycle> cycles;
    std::vector<AnimationEvent> events;

    // Moves the cycles on by the given seconds (Update does this with the frame's scaled time).
    void Advance(float deltaTime);

    // Changes of floats, bools, ints and layer weights, every firing, reset and consumption of a
    // trigger, and every event, oldest first; the oldest entries drop beyond HISTORY_LIMIT.
    const std::deque<AnimatorRecord>& history() const { return _history; }
    void ClearHistory() { _history.clear(); }
    // Number of records of that kind and id (for events, the method's hash) still in the history.
    int CountInHistory(AnimatorRecordKind kind, int id) const;

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void Update() override;

private:
    enum class ParamType : uint8_t { Float, Bool, Int, Trigger };
    struct Param {
        int id;
        ParamType type;
        float floatValue = 0.0f;
        int intValue = 0;
        bool set = false;
        int fireCount = 0;
        int64_t lastFrame = -1;
    };
    struct CycleEvent {
        float phase;
        int method;
    };
    struct Cycle {
        int name = 0;
        int driver = 0;
        float rate = 1.0f;
        float phase = 0.0f;
        std::vector<CycleEvent> events; // sorted by phase
    };
    struct Handler {
        int method;
        std::function<void()> fn;
        Ref<Object> owner;
        bool owned;
    };

    const Param* Find(int id) const;
    Param& Get(int id, ParamType type);
    Cycle* FindCycle(int name);
    const Cycle* FindCycle(int name) const;
    Cycle& GetCycle(int name);
    void Record(AnimatorRecordKind kind, int id, float value);
    void Dispatch(int method, float phase);
    static uint64_t Frame();

    std::vector<Param> _params;
    std::vector<float> _layerWeights{1.0f};
    std::vector<Cycle> _cycles;
    std::vector<Handler> _handlers;
    std::vector<std::pair<int, int>> _eventCounts;
    std::deque<AnimatorRecord> _history;
};

} // namespace meadow
