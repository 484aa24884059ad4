/*
 * Keeps produced items in a grid of slots and passes them to carried stacks nearby.
 * CreateNewResource fills the first empty slot and starts PlayAppearAnimation, which marks the
 * slot usable when it ends. Update periodically runs HandOver, which moves usable items within
 * reach onto the stacks registered through AddStacker. _resources, _isUsableMap and _endScales are
 * parallel arrays indexed by slot and must be resized together; OnEnable sizes them, so it has to
 * run before items are created.
 */
#include "game/resources/Stacker.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/tutorial/TutorStep.h"

#include <algorithm>
#include <string>

namespace meadow {

MEADOW_COMPONENT(Stacker);

void Stacker::Fields(FieldVisitor& f) {
    f("_resourcePrefabs", _resourcePrefabs);
    f("_to", _to);
    f("_stackPoint", _stackPoint);
    f("_amountText", _amountText);
    f("_width", _width, Range(1, 100));
    f("_height", _height, Range(1, 100));
    f("_depth", _depth, Range(1, 100));
    f("_sacleCurve", _sacleCurve);
    f("_rotationCurve", _rotationCurve);
    f("_animationDuration", _animationDuration, Range(0.01, 10.0));
    f("_resourceOffset", _resourceOffset);
    f("_distanceToCollect", _distanceToCollect, Range(0.0, 100.0));
}

void Stacker::Configure(ResourcePrefabsContainer* resourcePrefabs, ResourceType to, Transform* stackPoint) {
    _resourcePrefabs = resourcePrefabs;
    _to = to;
    _stackPoint = stackPoint;
}

void Stacker::SetGrid(int width, int height, int depth) {
    _width = width;
    _height = height;
    _depth = depth;
    // An inactive stacker only stores the numbers; its next OnEnable applies them.
    if (isActiveAndEnabled()) {
        OnEnable();
    }
}

void Stacker::OnEnable() {
    // Clamped before the cast, since a negative value would turn into a huge unsigned size.
    size_t capacity = static_cast<size_t>(std::max(Capacity(), 0));
    if (_resources.empty()) {
        _resources.assign(capacity, Ref<ResourceChunk>());
        _isUsableMap.assign(capacity, false);
        _endScales.assign(capacity, Vec3::one);
    } else {
        // Enabled again: the items stay in their slots, and appearances that the deactivation cut
        // short are finished, or their items could never be handed over.
        _resources.resize(capacity);
        _isUsableMap.resize(capacity, false);
        _endScales.resize(capacity, Vec3::one);
        for (size_t i = 0; i < capacity; ++i) {
            ResourceChunk* chunk = _resources[i].get();
            if (chunk && !_isUsableMap[i]) {
                chunk->transform()->SetLocalScale(_endScales[i]);
                chunk->transform()->SetRotation(IdentityQuat());
                _isUsableMap[i] = true;
            }
        }
    }
    SetTextValue(_currentResourceAmount, Capacity());
}

Vector3 Stacker::SlotPosition(int i, const Vector3& itemScale) const {
    int col = i % _width;
    int row = (i / _width) % _depth;
    int layer = i / (_width * _depth);
    Vector3 p = _stackPoint ? _stackPoint->position() : transform()->position();
    float o = _resourceOffset;
    float c = static_cast<float>(col) - 0.5f * static_cast<float>(_width) * itemScale.x;
    float e = static_cast<float>(row) - 0.5f * static_cast<float>(_depth) * itemScale.z;
    return {p.x + (c + o * (c + 1.f)) * itemScale.x - 0.5f * itemScale.x, p.y + itemScale.y * static_cast<float>(layer),
            p.z + 0.5f * itemScale.z - (e + o * (e + 1.f)) * itemScale.z};
}

void Stacker::CreateNewResource() {
    auto slot = std::find_if(_resources.begin(), _resources.end(), [](const Ref<ResourceChunk>& r) { return !r; });
    if (slot == _resources.end()) {
        Log::Warning("Stacker " + gameObject()->name() + ": no empty slot for a new item");
        return;
    }
    if (!_resourcePrefabs) {
        Log::Error("Stacker " + gameObject()->name() + ": no _resourcePrefabs");
        return;
    }
    GameObject* go = Instantiate(_resourcePrefabs->GetPrefabByType(_to));
    if (!go) {
        return;
    }
    ResourceChunk* chunk = go->GetComponent<ResourceChunk>();
    if (!chunk) {
        Log::Error("Stacker: the template of " + std::string(ResourceTypeName(_to)) + " carries no ResourceChunk");
        // The object already exists in the scene, so it is destroyed rather than left without a
        // slot.
        Destroy(go);
        return;
    }
    Transform* node = go->transform();
    node->SetParent(transform(), true);
    node->SetPosition(_stackPoint ? _stackPoint->position() : transform()->position());

    _currentResourceAmount += 1;
    SetTextValue(_currentResourceAmount, Capacity());

    // The iterator's distance from the start is the slot number, which also indexes the two
    // parallel arrays.
    int i = static_cast<int>(slot - _resources.begin());
    *slot = Ref<ResourceChunk>(chunk);
    chunk->ResourceType = _to;
    // The position has to be worked out before the animation sets the scale to zero: with a zero
    // itemScale, SlotPosition returns the stack point for every slot. The slot must be filled by
    // then too, because the routine reads its item from there.
    node->SetPosition(SlotPosition(i, node->lossyScale()));
    StartRoutine(PlayAppearAnimation(i));
}

// Grows the item from nothing while turning it upright, one step per frame, and then releases it
// for hand-over. The loop runs while progress is at most 1, so the last step goes past it: at
// 0.125 s per frame and a duration of 0.5 s, the steps are 0.25, 0.5, 0.75, 1 and 1.25, and the
// slot becomes usable on the frame after.
Routine Stacker::PlayAppearAnimation(int resID) {
    size_t slot = static_cast<size_t>(resID);
    // Held as a Ref across the waits, so an item destroyed meanwhile reads as empty instead of
    // dangling.
    Ref<ResourceChunk> item = _resources[slot];
    ResourceChunk* chunk = item.get();
    if (!chunk) {
        co_return;
    }
    float progress = 0.f;
    Vector3 endScale = chunk->transform()->localScale();
    // Saved before the scale is zeroed, so OnEnable can restore the full size if the animation is
    // cut short.
    _endScales[slot] = endScale;
    chunk->transform()->SetLocalScale(Vec3::zero);
    Quaternion startRotation = AngleAxis(APPEAR_START_ANGLE, Vec3::up);
    while (progress <= 1.f) {
        // Only this slot's own item: a slot emptied and filled again belongs to a new appearance.
        if (!(_resources[slot] == item) || !item) {
            co_return;
        }
        progress += Time::deltaTime() / _animationDuration;
        Transform* node = item->transform();
        node->SetLocalScale(Lerp(Vec3::zero, endScale, Mathf::Clamp01(_sacleCurve.Evaluate(progress))));
        node->SetRotation(Nlerp(startRotation, IdentityQuat(), _rotationCurve.Evaluate(progress)));
        co_await NextFrame{};
    }
    if (_resources[slot] == item && item) {
        _isUsableMap[slot] = true;
    }
}

void Stacker::Update() {
    if (Input::GetKeyDown(Key::Alpha4)) {
        while (!IsFull()) {
            int before = _currentResourceAmount;
            CreateNewResource();
            // CreateNewResource leaves the count alone when it fails, for example for want of a
            // template; without this exit the loop would never end.
            if (_currentResourceAmount == before) {
                break;
            }
        }
    }
    if (Time::frameCount() % HAND_OVER_FRAMES == 0) {
        HandOver();
    }
}

// Serves the stacks in the order they registered, so an earlier one gets first pick. For each it
// gathers a batch that fits, then transfers it in one go.
void Stacker::HandOver() {
    if (_backstackersInRange.empty()) {
        return;
    }
    // Squared once here to compare with squared distances: a reach of 2 becomes 4.
    float reach = _distanceToCollect * _distanceToCollect;
    // A copy, so that stacks registered or removed during a transfer cannot invalidate the loop.
    std::vector<Ref<BackStacker>> stacks = _backstackersInRange;
    std::vector<ResourceChunk*> batch;
    for (const Ref<BackStacker>& ref : stacks) {
        BackStacker* stacker = ref.get();
        if (!stacker) {
            continue;
        }
        batch.clear();
        int weight = 0;
        Vector3 at = stacker->transform()->position();
        // From the highest slot down, so upper layers are cleared before the ones that carry them.
        for (int i = static_cast<int>(_resources.size()) - 1; i >= 0; --i) {
            size_t slot = static_cast<size_t>(i);
            ResourceChunk* chunk = _resources[slot].get();
            if (!chunk || !_isUsableMap[slot]) {
                continue;
            }
            // Measured per item, so a carrier at one edge of a wide grid may receive only the
            // nearer items.
            if (SqrHorizontalDistance(at, chunk->transform()->position()) > reach) {
                continue;
            }
            int size = _resourcePrefabs ? _resourcePrefabs->GetResSizeByType(chunk->ResourceType) : 1;
            // The batch is not on the stack yet, so the check needs the sum of what is already
            // picked plus this item. If a size 3 item is refused at a running weight of 5, the
            // weight returns to 2 and a size 1 item is then tried at 3.
            weight += size;
            if (stacker->IsFull(weight)) {
                // Smaller items in lower slots may still fit.
                weight -= size;
                continue;
            }
            _isUsableMap[slot] = false;
            batch.push_back(chunk);
        }
        if (!batch.empty()) {
            AddResourcesToBackpack(stacker, batch);
        }
    }
}

// Expects a non-empty batch whose total weight has been checked against the stack, as HandOver
// ensures. The first item's kind alone decides which tutorial event is raised, once per batch.
void Stacker::AddResourcesToBackpack(BackStacker* backStacker, std::vector<ResourceChunk*>& resourcesToAdd) {
    ResourceType first = resourcesToAdd.front()->ResourceType;
    if (first == ResourceType::Milk) {
        OnTutorEvent(static_cast<int>(TutorStep::CollectMilk));
    } else if (first == ResourceType::Eggs) {
        OnTutorEvent(static_cast<int>(TutorStep::CollectEggs));
    }
    for (ResourceChunk* chunk : resourcesToAdd) {
        backStacker->AddResource(chunk->gameObject(), chunk->ResourceType, false);
        // Frees the slot without destroying the item, which now belongs to the carried stack.
        RemoveResource(chunk);
    }
    resourcesToAdd.clear();
}

// Finds the slot by identity and lowers the count only on a match, so an item not held here
// changes nothing.
void Stacker::RemoveResource(ResourceChunk* resChunk) {
    for (size_t i = 0; i < _resources.size(); ++i) {
        if (_resources[i] == resChunk) {
            _resources[i] = Ref<ResourceChunk>();
            _isUsableMap[i] = false;
            _currentResourceAmount -= 1;
            SetTextValue(_currentResourceAmount, Capacity());
            return;
        }
    }
}

// Each stack is listed once; a duplicate would be served twice in every hand-over pass.
void Stacker::AddStacker(BackStacker* stacker) {
    if (std::find(_backstackersInRange.begin(), _backstackersInRange.end(), stacker) != _backstackersInRange.end()) {
        Log::Warning(DUPLICATE_WARNING);
        return;
    }
    _backstackersInRange.emplace_back(stacker);
}

void Stacker::RemoveStacker(BackStacker* stacker) {
    _backstackersInRange.erase(std::remove(_backstackersInRange.begin(), _backstackersInRange.end(), stacker),
                               _backstackersInRange.end());
}

void Stacker::SetTextValue(int currentAmount, int capacity) {
    if (_amountText) {
        _amountText->SetText(std::to_string(currentAmount) + "/" + std::to_string(capacity));
    }
}

} // namespace meadow
