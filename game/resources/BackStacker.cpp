/*
 * Keeps a carried pile of items in one column, measured in weight units rather than item counts.
 * AddResource finds a place and lists the item as a flight, which Update moves until it lands;
 * PickLastResourceOfType takes an item out, and Sorting sends the others to their new places.
 * Sorting gives an item either a redirected flight or a glide routine, not both. References to
 * items can go null, so AddResource, PickLastResourceOfType and Sorting purge the dead ones before
 * they read sizes.
 */
#include "game/resources/BackStacker.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/SoundBank.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/tutorial/TutorStep.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(BackStacker);

namespace {

// The next multiple of step at or above value.
int RaiseToMultiple(int value, int step) {
    // Value 4 with step 3 leaves a rest of 1 and gives 6, while 6 stays 6. The step must not be
    // zero, which ResSize ensures for the callers here.
    int rest = value % step;
    return rest == 0 ? value : value + step - rest;
}

UpgradeTypes CapacityUpgrade(BackpackType type) {
    switch (type) {
    case BackpackType::FirstIslandWorker:
        return UpgradeTypes::FirstIslandWorkerCapacity;
    case BackpackType::SecondIslandWorker:
        return UpgradeTypes::SecondIslandWorkerCapacity;
    case BackpackType::Player:
        break;
    }
    return UpgradeTypes::PlayerCapacity;
}

} // namespace

void BackStacker::Fields(FieldVisitor& f) {
    f("_backpackType", _backpackType);
    f("_backpackPoint", _backpackPoint);
    f("_yAnimationCurve", _yAnimationCurve);
    f("_rotationCurve", _rotationCurve);
    f("_yAnimationCurvePower", _yAnimationCurvePower, Range(0.0, 100.0));
    f("_rowOffset", _rowOffset, Range(0.0, 10.0));
    f("_capacity", _capacity, Range(0, 10000));
    f("_isDivideStackers", _isDivideStackers);
    f("_maxLabel", _maxLabel);
}

void BackStacker::Awake() {
    // Passes the label from the scene file through the setter, so that its pose is recorded before
    // it is hidden.
    SetMaxLabel(_maxLabel);
}

void BackStacker::SetMaxLabel(GameObject* label) {
    _maxLabel = label;
    if (_maxLabel) {
        // ShowMaxLabel applies this local rotation as a world rotation, so the label does not turn
        // with the carrier.
        _maxLabelRotation = _maxLabel->transform()->localRotation();
        _maxLabelOffset = _maxLabel->transform()->localPosition();
        _maxLabel->SetActive(false);
    }
}

void BackStacker::Init(ResourcePrefabsContainer* resourcePrefabsContainer, ResourceChunkFactory* resourceChunkFactory,
                       UpgradeUpdater* upgradeUpdater, UpgradeDataContainer* upgradeDataContainer) {
    _resourcePrefabsContainer = resourcePrefabsContainer;
    _resourceChunkFactory = resourceChunkFactory;
    _upgradeDataContainer = upgradeDataContainer;
    _currentBackpackPoint = _backpackPoint ? _backpackPoint : transform();
    // A second Init would otherwise leave the old updater's handler in place beside the new one.
    if (_upgradeUpdater && _upgradeSubscription) {
        _upgradeUpdater->OnUpgrade.Remove(_upgradeSubscription);
    }
    _upgradeUpdater = upgradeUpdater;
    if (_upgradeUpdater) {
        // The updater may outlive this stack (a dismissed worker): the handler ends with the stack.
        _upgradeSubscription = _upgradeUpdater->OnUpgrade.Add(this, [this] { UpdateCapacity(); });
    }
    // Comes last because it reads the data container and then sorts the pile around the current
    // point set above.
    UpdateCapacity();
}

void BackStacker::InitDog(Transform* dogBackpack, int dogCapacity) {
    _dogBackpack = dogBackpack;
    _dogCapacity = dogCapacity;
}

void BackStacker::UpdateCapacity() {
    if (_upgradeDataContainer) {
        if (UpgradeData* data = _upgradeDataContainer->GetDataByType(CapacityUpgrade(_backpackType))) {
            // Without a container or an entry for this backpack type, the capacity from the scene
            // file stays.
            _capacity = data->CurrentValue;
        }
    }
    // The capacity decides which items belong on the dog's pack, so a change can move items
    // between the two anchors.
    Sorting();
}

int BackStacker::ResSize(ResourceType type) const {
    int size = _resourcePrefabsContainer ? _resourcePrefabsContainer->GetResSizeByType(type) : 1;
    // A size below 1 would divide by zero in the layout arithmetic.
    return std::max(size, 1);
}

int BackStacker::ResSize(const ResourceChunk* resource) const {
    return ResSize(resource->ResourceType);
}

// Adds the sizes of the items below the index, without the gaps that alignment leaves; an index
// past the end sums the whole pile. It reads through each reference, so the pile must hold no
// destroyed items.
int BackStacker::SumResSizes(int index) const {
    int sum = 0;
    for (int i = 0; i < index && i < static_cast<int>(_resouces.size()); ++i) {
        sum += ResSize(_resouces[i].get());
    }
    return sum;
}

// Returns the pile's count when the item goes on top, otherwise the index after which it is
// inserted. The weight passed in is already raised to a multiple of the item's size, so items
// larger than 1 go on top and only those of size 1 search for a gap.
int BackStacker::GetEmptyPlace(int resSize, int weightBackpack) const {
    int count = static_cast<int>(_resouces.size());
    if (resSize != 1 && weightBackpack % resSize == 0) {
        return count;
    }
    int sum = 0;
    for (int j = 0; j < count; ++j) {
        int size = ResSize(_resouces[j].get());
        sum += size;
        // An item starts at a multiple of its own size, which can leave units free below it. With
        // sizes 1 and 3 the sum is 4, so the larger item ends at 6 and 2 units under it are free.
        int gap = sum % size == 0 ? 0 : size - sum % size;
        if (gap >= resSize) {
            // The first item fills its own size exactly and leaves no gap, so j is at least 1 here
            // and the result is not negative.
            return j - 1;
        }
    }
    return count;
}

Vector3 BackStacker::CalculateResourseChunckPosition(const ResourceChunk* resourceChunk, int resSize,
                                                     int backpackWeight) const {
    Vector3 scale = resourceChunk->transform()->lossyScale();
    float x = resSize >= 3 ? -0.5f * scale.x : 0.f;
    // One column whatever the kinds: an item stands at the height of the weight under it.
    float y = _rowOffset * 0.5f * static_cast<float>(backpackWeight);
    float z = -0.5f * scale.z;
    return {x, y, z};
}

void BackStacker::AddResource(GameObject* resource, ResourceType resourceType, bool isAddStartRotation) {
    ResourceChunk* chunk = resource ? resource->GetComponent<ResourceChunk>() : nullptr;
    if (!chunk) {
        Log::Error("BackStacker.AddResource: the object carries no ResourceChunk");
        return;
    }
    PurgeDestroyed();
    chunk->ResourceType = resourceType;
    int size = ResSize(resourceType);
    int count = static_cast<int>(_resouces.size());
    int before = SumResSizes(count);
    // The weight counts sizes only, not alignment gaps: a 3 on top of a 1 makes 4, though the
    // column reaches up to 6.
    _weightBackpack = before + size;
    int raised = RaiseToMultiple(before, size);

    int place = GetEmptyPlace(size, raised);
    int startUnit = raised;
    if (place == count) {
        _resouces.emplace_back(chunk);
    } else {
        startUnit = SumResSizes(place) + size;
        // Goes in directly below the item that leaves the gap: sizes 1, 3 and a new 1 become 1, 1,
        // 3. The 3 still starts at unit 3, so the pile needs no sorting.
        _resouces.insert(_resouces.begin() + place + 1, Ref<ResourceChunk>(chunk));
    }

    Transform* anchor = _currentBackpackPoint ? _currentBackpackPoint : transform();
    // Units from the capacity up go on the dog's pack and are counted from its bottom: with a
    // capacity of 10, unit 12 becomes 2.
    if (_isDivideStackers && startUnit >= _capacity && _dogBackpack) {
        anchor = _dogBackpack;
        startUnit -= _capacity;
    }
    Transform* node = resource->transform();
    node->SetParent(anchor, true);
    // Read after the reparenting, since Update interpolates local positions under the anchor.
    chunk->StartPosition = node->localPosition();
    chunk->FinishPosition = CalculateResourseChunckPosition(chunk, size, startUnit);

    if (isAddStartRotation) {
        chunk->StartRotation = AngleAxis(Random::Range(START_ANGLE_MIN, START_ANGLE_MAX), Vec3::up);
    } else {
        chunk->StartRotation = node->rotation();
    }
    node->SetRotation(chunk->StartRotation);
    _resoucesToMove.emplace_back(chunk);
}

void BackStacker::Update() {
    ShowMaxLabel();
    // Progress runs from 0 to 1, so a full flight lasts 1 / FLIGHT_SPEED seconds.
    float step = Time::deltaTime() * FLIGHT_SPEED;
    for (size_t i = 0; i < _resoucesToMove.size();) {
        ResourceChunk* chunk = _resoucesToMove[i].get();
        if (!chunk) {
            // The index stays, because the next flight has moved into this place.
            _resoucesToMove.erase(_resoucesToMove.begin() + static_cast<long>(i));
            continue;
        }
        chunk->t += step;
        Transform* node = chunk->transform();
        // Both ends are read anew each frame, which lets Sorting redirect an item in mid-flight.
        Vector3 position = Lerp(chunk->StartPosition, chunk->FinishPosition, chunk->t);
        node->SetLocalPosition(position + Vec3::up * (_yAnimationCurve.Evaluate(chunk->t) * _yAnimationCurvePower));
        node->SetLocalRotation(Nlerp(chunk->StartRotation, IdentityQuat(), _rotationCurve.Evaluate(chunk->t)));
        if (chunk->t >= 1.f) {
            _resoucesToMove.erase(_resoucesToMove.begin() + static_cast<long>(i));
            SoundBank::PlayAt(GameSound::Pop, node->position());
        } else {
            ++i;
        }
    }
}

// Searches from the top down and returns the highest item of a wanted type, or null when there is
// none. The item leaves the pile, the flights and the glides but keeps its parent, so placing it
// elsewhere is up to the caller.
ResourceChunk* BackStacker::PickLastResourceOfType(const std::vector<ResourceType>& resourceTypes) {
    PurgeDestroyed();
    if (_resouces.empty()) {
        return nullptr;
    }
    for (int i = static_cast<int>(_resouces.size()) - 1; i >= 0; --i) {
        ResourceChunk* chunk = _resouces[static_cast<size_t>(i)].get();
        if (std::find(resourceTypes.begin(), resourceTypes.end(), chunk->ResourceType) == resourceTypes.end()) {
            continue;
        }
        _weightBackpack -= ResSize(chunk);
        bool wasLast = i == static_cast<int>(_resouces.size()) - 1;
        // The flight or glide must not go on moving an item that is no longer ours.
        _resoucesToMove.erase(std::remove(_resoucesToMove.begin(), _resoucesToMove.end(), chunk),
                              _resoucesToMove.end());
        _resouces.erase(_resouces.begin() + i);
        StopGlide(chunk);
        // Reached only by the pick that empties the pile, so the tutorial event is not raised by a
        // search that finds nothing.
        if (_weightBackpack == 0) {
            OnTutorEvent(static_cast<int>(TutorStep::FeedCow));
        }
        // Taking the top item moves nothing else; one taken from further down leaves a hole that
        // the items above must close.
        if (!wasLast) {
            Sorting();
        }
        return chunk;
    }
    Sorting();
    return nullptr;
}

void BackStacker::ShowMaxLabel() {
    if (!_maxLabel) {
        return;
    }
    // Uses the overload that raises no tutorial event, since this runs every frame.
    const bool full = IsFull(0);
    if (_maxLabel->activeSelf() != full) {
        _maxLabel->SetActive(full);
    }
    if (!full) {
        return;
    }
    Transform* label = _maxLabel->transform();
    label->SetRotation(_maxLabelRotation);
    Vector3 at = transform()->position() + _maxLabelOffset;
    // The pile is not purged here, so destroyed items are passed over until a living one is found
    // from the top. The label takes its x and z and stays at least at the height set above.
    for (auto it = _resouces.rbegin(); it != _resouces.rend(); ++it) {
        if (const ResourceChunk* top = it->get()) {
            const Vector3 p = top->transform()->position();
            at = {p.x, std::max(at.y, p.y + MAX_LABEL_GAP), p.z};
            break;
        }
    }
    label->SetPosition(at);
}

// Unlike the overload with a weight, this one raises a tutorial event each time it finds the pile
// full, so it is more than a query.
bool BackStacker::IsFull() {
    if (_weightBackpack >= _capacity + _dogCapacity) {
        OnTutorEvent(static_cast<int>(TutorStep::CollectGrass));
        return true;
    }
    return false;
}

bool BackStacker::IsFull(int addResWeight) const {
    // Reaching the limit already counts as full: weight 9 plus 1 against a total capacity of 10
    // returns true.
    return _weightBackpack + addResWeight >= _capacity + _dogCapacity;
}

void BackStacker::MoveResourcesToNewPoint(Transform* newPoint, bool isDivideStackers) {
    _isDivideStackers = isDivideStackers;
    // When the pile is divided, newPoint is ignored and the carrier's own point is used. A null
    // newPoint falls back to this object's transform wherever the point is read.
    _currentBackpackPoint = isDivideStackers ? (_backpackPoint ? _backpackPoint : transform()) : newPoint;
    Sorting();
}

// Walks the pile from the bottom and recomputes each item's anchor and place. It can be called at
// any time, as flights are redirected and running glides are replaced.
void BackStacker::Sorting() {
    PurgeDestroyed();
    Transform* current = _currentBackpackPoint ? _currentBackpackPoint : transform();
    int sum = 0;
    for (const Ref<ResourceChunk>& ref : _resouces) {
        ResourceChunk* chunk = ref.get();
        int size = ResSize(chunk);
        sum += size;
        // The raised sum is the item's upper end. Sizes 1 and 3 give sums 1 and 4 and ends 1 and
        // 6, so they start at units 0 and 3, as in AddResource.
        int end = RaiseToMultiple(sum, size);
        Transform* node = chunk->transform();
        if (_isDivideStackers && end > _capacity && _dogBackpack) {
            Reparent(chunk, _dogBackpack);
            // With a capacity of 10, an item of size 1 ending at 11 now ends at 1 and lies at the
            // bottom of the dog's pack.
            end -= _capacity;
        } else if (node->parent() != current) {
            Reparent(chunk, current);
            node->SetLocalEulerAngles(Vec3::zero);
        }
        Vector3 place = CalculateResourseChunckPosition(chunk, size, end - size);
        bool flying = std::find(_resoucesToMove.begin(), _resoucesToMove.end(), chunk) != _resoucesToMove.end();
        if (flying) {
            // The flight lands on the new place; a glide beside it would fight over the item.
            StopGlide(chunk);
            chunk->FinishPosition = place;
        } else {
            StartGlide(chunk, place);
        }
    }
}

void BackStacker::Reparent(ResourceChunk* resource, Transform* anchor) {
    Transform* node = resource->transform();
    if (node->parent() == anchor) {
        return;
    }
    Transform* old = node->parent();
    // StartPosition is local to the old parent. Carrying it through world space into the new
    // parent's space keeps an item in flight from jumping to another path.
    Vector3 worldStart = old ? old->TransformPoint(resource->StartPosition) : resource->StartPosition;
    node->SetParent(anchor, true);
    resource->StartPosition = anchor ? anchor->InverseTransformPoint(worldStart) : worldStart;
}

void BackStacker::StartGlide(ResourceChunk* resource, const Vector3& newPos) {
    // One item must have at most one glide; two would pull it toward different places.
    StopGlide(resource);
    RoutineHandle handle = StartRoutine(MoveResourceOnNewPosition(Ref<ResourceChunk>(resource), newPos));
    // A routine that is not running after the start is not stored, so the map gains no entry that
    // has already ended.
    if (handle.IsRunning()) {
        _glides[resource] = handle;
    }
}

void BackStacker::StopGlide(const ResourceChunk* resource) {
    auto it = _glides.find(resource);
    if (it == _glides.end()) {
        return;
    }
    StopRoutine(it->second);
    _glides.erase(it);
}

bool BackStacker::IsGliding(const ResourceChunk* resource) const {
    auto it = _glides.find(resource);
    return it != _glides.end() && it->second.IsRunning();
}

void BackStacker::PurgeDestroyed() {
    auto dead = [](const Ref<ResourceChunk>& r) { return !r; };
    size_t before = _resouces.size();
    _resouces.erase(std::remove_if(_resouces.begin(), _resouces.end(), dead), _resouces.end());
    _resoucesToMove.erase(std::remove_if(_resoucesToMove.begin(), _resoucesToMove.end(), dead), _resoucesToMove.end());
    if (_resouces.size() != before) {
        // A destroyed item can no longer be asked for its size, so the weight is summed again from
        // those left instead of being reduced.
        _weightBackpack = SumResSizes(static_cast<int>(_resouces.size()));
        for (auto it = _glides.begin(); it != _glides.end();) {
            // Drops only entries whose routine has ended. The glide of a destroyed item ends by
            // itself when it next wakes, and a later purge can remove its entry.
            it = it->second.IsRunning() ? std::next(it) : _glides.erase(it);
        }
    }
}

// The parameters are taken by value because the routine goes on after the caller's variables are
// gone. The target is local to the item's parent, so a change of parent needs a new glide, which
// Sorting starts for items not in flight.
Routine BackStacker::MoveResourceOnNewPosition(Ref<ResourceChunk> resource, Vector3 newPos) {
    ResourceChunk* chunk = resource.get();
    if (!chunk) {
        co_return;
    }
    float progress = 0.f;
    Vector3 start = chunk->transform()->localPosition();
    float speed = Random::Range(GLIDE_MIN_SPEED, GLIDE_MAX_SPEED);
    // Runs until progress has passed 1: steps of 0.4 give 0.4, 0.8 and 1.2, and then the loop
    // ends.
    while (progress <= 1.f) {
        // Looked up again after each wait, since the item may have been destroyed in the meantime.
        chunk = resource.get();
        if (!chunk) {
            co_return;
        }
        float dt = Time::deltaTime();
        progress += dt * speed;
        Transform* node = chunk->transform();
        node->SetLocalPosition(Lerp(start, newPos, progress));
        // Turns from the current rotation rather than from a stored one, so the item straightens
        // by a share of what is left each frame.
        node->SetLocalRotation(Nlerp(node->localRotation(), IdentityQuat(), dt * GLIDE_ROTATION_SPEED));
        co_await NextFrame{};
    }
}

} // namespace meadow
