/*
 * Keeps named parameters, layer weights and cycle phases for one figure, and turns moving phases
 * into event calls. Update hands the frame's time to Advance, which reads each cycle's driver
 * parameter, moves the phase and passes the events it crosses to Dispatch. FireEvent enters
 * Dispatch directly, so both routes count, record and call handlers alike. Names become integer
 * ids through StringToHash, whose table is shared by all animators. Setters create what they name,
 * while getters fall back to a default without creating anything.
 */
#include "engine/anim/Animator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace meadow {

MEADOW_COMPONENT(Animator);

namespace {

// Being local to the function, the table is built on first use, so names can be hashed even while
// other globals are still being initialised.
std::unordered_map<int, std::string>& HashNames() {
    static std::unordered_map<int, std::string> names;
    return names;
}

// Bounds the work of one frame when a huge speed would wrap a cycle many times.
constexpr int MAX_WRAPS_PER_FRAME = 8;

} // namespace

int Animator::StringToHash(const std::string& name) {
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps the hash the same where plain char is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    const int id = static_cast<int>(h);
    auto& names = HashNames();
    auto it = names.find(id);
    if (it == names.end()) {
        names.emplace(id, name);
    } else if (it->second != name) {
        // The first name keeps the id. Both names then address the same parameter, cycle or event,
        // so one of them has to be renamed.
        Log::Warning("Animator: \"" + name + "\" and \"" + it->second + "\" share a hash");
    }
    return id;
}

std::string Animator::NameOf(int id) {
    auto& names = HashNames();
    auto it = names.find(id);
    return it != names.end() ? it->second : "#" + std::to_string(id);
}

uint64_t Animator::Frame() {
    return Time::frameCount();
}

// A linear scan; null means the parameter was never set, which the getters turn into their
// defaults.
const Animator::Param* Animator::Find(int id) const {
    for (const Param& p : _params) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// The returned reference holds only until another parameter is added, as the vector may then move
// its elements.
Animator::Param& Animator::Get(int id, ParamType type) {
    for (Param& p : _params) {
        if (p.id == id) {
            if (p.type != type) {
                // Parameters have one type; the latest use decides, as there is no asset to check.
                Log::Warning("Animator: parameter " + NameOf(id) + " used with another type");
                // The fresh entry also clears the old value, fire count and last frame.
                p = Param{id, type};
            }
            return p;
        }
    }
    _params.push_back(Param{id, type});
    return _params.back();
}

// Dropping the oldest entry before adding keeps the size at or below HISTORY_LIMIT.
void Animator::Record(AnimatorRecordKind kind, int id, float value) {
    if (_history.size() >= HISTORY_LIMIT) {
        _history.pop_front();
    }
    _history.push_back(AnimatorRecord{kind, id, value, Frame()});
}

int Animator::CountInHistory(AnimatorRecordKind kind, int id) const {
    return static_cast<int>(std::count_if(_history.begin(), _history.end(),
                                          [&](const AnimatorRecord& r) { return r.kind == kind && r.id == id; }));
}

// A new parameter starts at 0, so setting 0 first creates it but leaves no record.
void Animator::SetFloat(int id, float value) {
    Param& p = Get(id, ParamType::Float);
    if (p.floatValue != value) {
        p.floatValue = value;
        Record(AnimatorRecordKind::Float, id, value);
    }
}

float Animator::GetFloat(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParamType::Float ? p->floatValue : 0.0f;
}

void Animator::SetBool(int id, bool value) {
    Param& p = Get(id, ParamType::Bool);
    if (p.set != value) {
        p.set = value;
        Record(AnimatorRecordKind::Bool, id, value ? 1.0f : 0.0f);
    }
}

bool Animator::GetBool(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParamType::Bool && p->set;
}

void Animator::SetInteger(int id, int value) {
    Param& p = Get(id, ParamType::Int);
    if (p.intValue != value) {
        p.intValue = value;
        Record(AnimatorRecordKind::Int, id, static_cast<float>(value));
    }
}

int Animator::GetInteger(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParamType::Int ? p->intValue : 0;
}

// Two firings before one consumption raise the count by 2, yet ConsumeTrigger succeeds only once.
void Animator::SetTrigger(int id) {
    Param& p = Get(id, ParamType::Trigger);
    p.set = true;
    ++p.fireCount;
    p.lastFrame = static_cast<int64_t>(Frame());
    Record(AnimatorRecordKind::Trigger, id, static_cast<float>(p.fireCount));
}

// The fire count survives a reset, and resetting a trigger that is not set leaves no record.
void Animator::ResetTrigger(int id) {
    Param& p = Get(id, ParamType::Trigger);
    if (p.set) {
        p.set = false;
        Record(AnimatorRecordKind::ResetTrigger, id, static_cast<float>(p.fireCount));
    }
}

bool Animator::IsTriggerSet(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParamType::Trigger && p->set;
}

// Searches by itself instead of through Get, so asking for an unknown id creates nothing and a
// parameter of another type is left as it is.
bool Animator::ConsumeTrigger(int id) {
    for (Param& p : _params) {
        if (p.id == id && p.type == ParamType::Trigger && p.set) {
            p.set = false;
            Record(AnimatorRecordKind::ConsumeTrigger, id, static_cast<float>(p.fireCount));
            return true;
        }
    }
    return false;
}

int Animator::TriggerCount(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParamType::Trigger ? p->fireCount : 0;
}

int64_t Animator::TriggerLastFrame(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParamType::Trigger ? p->lastFrame : -1;
}

void Animator::SetLayerWeight(int index, float weight) {
    if (index < 0) {
        return;
    }
    // NaN needs its own case because clamp would let it through.
    weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
    if (static_cast<size_t>(index) >= _layerWeights.size()) {
        // Skipped layers get weight 0: setting layer 3 on a new animator also creates layers 1 and
        // 2.
        _layerWeights.resize(static_cast<size_t>(index) + 1, 0.0f);
    }
    if (_layerWeights[static_cast<size_t>(index)] != weight) {
        _layerWeights[static_cast<size_t>(index)] = weight;
        Record(AnimatorRecordKind::LayerWeight, index, weight);
    }
}

float Animator::GetLayerWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _layerWeights.size()) {
        return 0.0f;
    }
    return _layerWeights[static_cast<size_t>(index)];
}

Animator::Cycle* Animator::FindCycle(int name) {
    for (Cycle& c : _cycles) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

const Animator::Cycle* Animator::FindCycle(int name) const {
    return const_cast<Animator*>(this)->FindCycle(name);
}

// Creating the cycle on demand lets events be added before SetCycle is called; until then it runs
// on "Speed" at rate 1.
Animator::Cycle& Animator::GetCycle(int name) {
    if (Cycle* c = FindCycle(name)) {
        return *c;
    }
    Cycle c;
    c.name = name;
    c.driver = StringToHash("Speed");
    _cycles.push_back(std::move(c));
    return _cycles.back();
}

// Calling this on an existing cycle changes only driver and rate; its phase and events stay.
void Animator::SetCycle(const std::string& name, const std::string& driverParameter, float rate) {
    Cycle& c = GetCycle(StringToHash(name));
    c.driver = StringToHash(driverParameter);
    c.rate = rate;
}

void Animator::AddEvent(const std::string& cycleName, float phase01, const std::string& methodName) {
    Cycle& c = GetCycle(StringToHash(cycleName));
    // Phase 1 is the same point of the cycle as phase 0.
    float phase = phase01 - std::floor(phase01);
    // Catches NaN and infinite input, and a tiny negative phase whose wrapped value rounds up to
    // 1. Ordinary values are already wrapped: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    if (!(phase >= 0.0f && phase < 1.0f)) {
        phase = 0.0f;
    }
    CycleEvent e{phase, StringToHash(methodName)};
    // Events at the same phase stay in the order they were added.
    auto at = std::upper_bound(c.events.begin(), c.events.end(), phase,
                               [](float p, const CycleEvent& ev) { return p < ev.phase; });
    c.events.insert(at, e);
}

float Animator::GetCyclePhase(const std::string& name) const {
    const Cycle* c = FindCycle(StringToHash(name));
    return c ? c->phase : 0.0f;
}

void Animator::OnEvent(const std::string& methodName, Object* owner, std::function<void()> handler) {
    // The last flag tells a handler that never had an owner from one whose owner is gone; only the
    // latter is dropped.
    _handlers.push_back(Handler{StringToHash(methodName), std::move(handler), Ref<Object>(owner), owner != nullptr});
}

void Animator::RemoveEventHandlers(const std::string& methodName) {
    const int id = StringToHash(methodName);
    std::erase_if(_handlers, [id](const Handler& h) { return h.method == id; });
}

void Animator::FireEvent(const std::string& methodName) {
    // The phase of -1 marks the record as fired by hand, since cycle events lie in 0..1.
    Dispatch(StringToHash(methodName), -1.0f);
}

// A running total that, unlike CountInHistory, is not reduced by ClearHistory or the history
// limit.
int Animator::EventCount(const std::string& methodName) const {
    const int id = StringToHash(methodName);
    for (const auto& [method, count] : _eventCounts) {
        if (method == id) {
            return count;
        }
    }
    return 0;
}

// Counting and recording come before the calls, so a handler already sees its own event in both,
// and events without handlers are counted too.
void Animator::Dispatch(int method, float phase) {
    auto it =
        std::find_if(_eventCounts.begin(), _eventCounts.end(), [method](const auto& e) { return e.first == method; });
    if (it == _eventCounts.end()) {
        _eventCounts.emplace_back(method, 1);
    } else {
        ++it->second;
    }
    Record(AnimatorRecordKind::Event, method, phase);
    std::erase_if(_handlers, [](const Handler& h) { return h.owned && !h.owner.IsValid(); });
    // Handlers may add or remove handlers; call the ones present now, unless their owner went
    // during the calls.
    std::vector<Handler> calls;
    for (const Handler& h : _handlers) {
        if (h.method == method) {
            calls.push_back(h);
        }
    }
    // The copies keep each function alive while it runs, even if it removes itself. A handler
    // removed by an earlier one in this round is still called.
    for (const Handler& h : calls) {
        if (!h.owned || h.owner.IsValid()) {
            h.fn();
        }
    }
}

void Animator::Advance(float deltaTime) {
    // Cycles are reached by index because a handler may add one and move the vector's storage. A
    // cycle added this way is advanced in the same call.
    for (size_t ci = 0; ci < _cycles.size(); ++ci) {
        // An unset driver reads as 0, so the cycle stands still. The step is in turns: 0.02 s at
        // speed 1, rate 1 and driver 1.5 moves the phase by 0.03.
        const float step = deltaTime * speed * _cycles[ci].rate * GetFloat(_cycles[ci].driver);
        if (!(step > 0.0f)) {
            // Standing figures keep their phase; playing backwards fires nothing.
            if (step < 0.0f) {
                Cycle& c = _cycles[ci];
                // Wraps below zero: phase 0.1 with step -0.3 becomes 0.8.
                c.phase = c.phase + step - std::floor(c.phase + step);
            }
            continue;
        }
        float from = _cycles[ci].phase;
        float remaining = step;
        // Each pass runs at most to the end of the turn. From phase 0.9 a step of 0.3 goes to 1,
        // then from 0 to 0.2. Whatever remains after the last allowed pass is dropped.
        for (int wraps = 0; remaining > 0.0f && wraps < MAX_WRAPS_PER_FRAME; ++wraps) {
            const float to = std::min(from + remaining, 1.0f);
            remaining -= to - from;
            // Events in (from, to]; an event at 0 belongs to the end of the previous turn. The list
            // is copied as handlers may add events.
            const std::vector<CycleEvent> events = _cycles[ci].events;
            for (const CycleEvent& e : events) {
                if (e.phase > from && e.phase <= to) {
                    Dispatch(e.method, e.phase);
                }
            }
            // The loop above cannot match phase 0, since from is never negative, so these events
            // fire here, after the others of the turn.
            if (to >= 1.0f) {
                for (const CycleEvent& e : events) {
                    if (e.phase == 0.0f) {
                        Dispatch(e.method, e.phase);
                    }
                }
            }
            from = to >= 1.0f ? 0.0f : to;
        }
        // Stored only now, so a handler that asks for GetCyclePhase gets the phase from before
        // this step.
        _cycles[ci].phase = from;
    }
}

void AnimationEvent::Fields(FieldVisitor& f) {
    f("cycle", cycle);
    f("phase", phase);
    f("method", method);
}

void AnimatorCycle::Fields(FieldVisitor& f) {
    f("name", name);
    f("driver", driver);
    f("rate", rate);
}

// Only the declared setup is visited; parameters, phases and history are not.
void Animator::Fields(FieldVisitor& f) {
    f("_controller", runtimeAnimatorController);
    f("_speed", speed);
    f("_cycles", cycles);
    f("_events", events);
}

// The declared lists are read here and not again by Advance, so later changes to them do not reach
// the running cycles. An event naming an undeclared cycle creates it with the defaults of
// GetCycle.
void Animator::Awake() {
    for (const AnimatorCycle& c : cycles) {
        SetCycle(c.name, c.driver, c.rate);
    }
    for (const AnimationEvent& e : events) {
        AddEvent(e.cycle, e.phase, e.method);
    }
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

} // namespace meadow
