#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/resources/BackpackType.h"
#include "game/resources/ResourceType.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <unordered_map>
#include <vector>

namespace meadow {

class ResourceChunk;
class ResourceChunkFactory;
class ResourcePrefabsContainer;
class UpgradeDataContainer;
class UpgradeUpdater;

// The stack of items carried on a character's back. Items stand in one column behind the anchor
// (their front against it), each at the height of the weight under it (_rowOffset per two
// units), so a mix of kinds reads as one pile. They fly onto their place along an arc, and are
// laid out again when one is taken from the middle or the capacity changes. With the dog owned, the part beyond the
// stack's own capacity hangs on the dog's back; while the player drives, everything hangs on the tractor. Raises 1
// (CollectGrass) whenever IsFull() finds it full and 3 (FeedCow) when a take empties it.
class BackStacker : public Behaviour, public ITutorEventsExecutor {
public:
    static constexpr float FLIGHT_SPEED = 1.5f; // a flight onto the stack lasts two thirds of a second
    static constexpr float GLIDE_MIN_SPEED = 2.f;
    static constexpr float GLIDE_MAX_SPEED = 4.f;
    static constexpr float GLIDE_ROTATION_SPEED = 10.f;
    static constexpr float START_ANGLE_MIN = 45.f;
    static constexpr float START_ANGLE_MAX = 90.f;
    // Height of the full-stack label above the top item.
    static constexpr float MAX_LABEL_GAP = 0.6f;

    void Init(ResourcePrefabsContainer* resourcePrefabsContainer, ResourceChunkFactory* resourceChunkFactory,
              UpgradeUpdater* upgradeUpdater, UpgradeDataContainer* upgradeDataContainer);
    // Marks the dog as owned; does not lay the stack out again.
    void InitDog(Transform* dogBackpack, int dogCapacity);

    // Puts the item on the stack and starts its flight. The caller checks room first with IsFull.
    void AddResource(GameObject* resource, meadow::ResourceType resourceType, bool isAddStartRotation);
    // Takes the topmost item of one of the kinds off the stack; it stays a child of its anchor
    // for the caller to re-parent. Null when none matches (the stack is then laid out again).
    ResourceChunk* PickLastResourceOfType(const std::vector<meadow::ResourceType>& resourceTypes);
    // Raises 1 each time it finds the stack full.
    bool IsFull();
    // Whether adding that much weight would bring the stack to its limit or past it.
    bool IsFull(int addResWeight) const;
    int GetWeightBackpack() const { return _weightBackpack; }
    // The tractor's cargo point carries everything (no dog split) while isDivideStackers is false.
    void MoveResourcesToNewPoint(Transform* newPoint, bool isDivideStackers);

    // For scenes built in code; files set it through Fields.
    void SetBackpackPoint(Transform* point) { _backpackPoint = point; }
    void SetBackpackType(BackpackType type) { _backpackType = type; }
    // The full-stack label; a file sets it through Fields. Hidden until the stack is full.
    void SetMaxLabel(GameObject* label);
    GameObject* maxLabel() const { return _maxLabel; }

    // State for the inspector and tests.
    const std::vector<Ref<ResourceChunk>>& resources() const { return _resouces; }
    const std::vector<Ref<ResourceChunk>>& resourcesToMove() const { return _resoucesToMove; }
    int capacity() const { return _capacity; }
    int dogCapacity() const { return _dogCapacity; }
    bool isDivideStackers() const { return _isDivideStackers; }
    Transform* backpackPoint() const { return _backpackPoint; }
    Transform* currentBackpackPoint() const { return _currentBackpackPoint; }
    Transform* dogBackpack() const { return _dogBackpack; }
    BackpackType backpackType() const { return _backpackType; }
    // Whether a re-layout glide is moving the item now.
    bool IsGliding(const ResourceChunk* resource) const;

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void Update() override;

private:
    void UpdateCapacity();
    int ResSize(const ResourceChunk* resource) const;
    int ResSize(meadow::ResourceType type) const;
    int SumResSizes(int index) const;
    int GetEmptyPlace(int resSize, int weightBackpack) const;
    Vector3 CalculateResourseChunckPosition(const ResourceChunk* resourceChunk, int resSize, int backpackWeight) const;
    void Sorting();
    // Re-parents keeping the world position; a flight in progress keeps its start in the new space.
    void Reparent(ResourceChunk* resource, Transform* anchor);
    void ShowMaxLabel();
    void StartGlide(ResourceChunk* resource, const Vector3& newPos);
    void StopGlide(const ResourceChunk* resource);
    // Items destroyed by someone else are dropped from the lists.
    void PurgeDestroyed();
    Routine MoveResourceOnNewPosition(Ref<ResourceChunk> resource, Vector3 newPos);

    BackpackType _backpackType = BackpackType::Player;
    Transform* _backpackPoint = nullptr;
    AnimationCurve _yAnimationCurve;
    AnimationCurve _rotationCurve;
    float _yAnimationCurvePower = 2.f;
    float _rowOffset = 0.5f;
    int _capacity = 40;
    // Shown while the stack is full, above its top item (at least as high above the carrier as
    // the file places it); optional. It keeps the rotation it has in the file as its rotation in
    // the world, facing the camera however the carrier turns.
    GameObject* _maxLabel = nullptr;
    Quaternion _maxLabelRotation = IdentityQuat();
    Vector3 _maxLabelOffset{0.f};

    Transform* _currentBackpackPoint = nullptr;
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    ResourcePrefabsContainer* _resourcePrefabsContainer = nullptr;
    ResourceChunkFactory* _resourceChunkFactory = nullptr;
    UpgradeUpdater* _upgradeUpdater = nullptr;
    Subscription _upgradeSubscription;

    std::vector<Ref<ResourceChunk>> _resouces;
    std::vector<Ref<ResourceChunk>> _resoucesToMove;
    int _weightBackpack = 0;
    Transform* _dogBackpack = nullptr;
    int _dogCapacity = 0;
    bool _isDivideStackers = true;
    // One glide per item: a new re-layout replaces the glide of the one before.
    std::unordered_map<const ResourceChunk*, RoutineHandle> _glides;
};

} // namespace meadow
