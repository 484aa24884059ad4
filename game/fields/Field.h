#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/resources/ResourceType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace meadow {

class BoxCollider;
class GrassCutter;
class Material;
class ParticleEffect;
class ResourceChunkFactory;

// A rectangle planted with a grid of plants. Cutters inside its trigger volume cut the plants
// near their cut points; every _spawnRate-th cut by one cutter makes an item of the field's crop
// that flies onto the cutter's carried stack. When few plants stand, the whole field grows back.
class Field : public Behaviour {
public:
    static constexpr int PASS_COUNT = 3;
    // The field grows back once no more than this many counted plants stand.
    static constexpr int REGROW_STANDING = 100;
    // The most plants a field plants; Init throws std::length_error for a larger grid.
    static constexpr int MAX_CELLS = 250000;
    static constexpr float GROUND_RAY_HEIGHT = 10.f;
    static constexpr float GROUND_RAY_LENGTH = 12.f;
    static constexpr float OUTSIDE_RAY_HEIGHT = 20.f;
    static constexpr float OUTSIDE_RAY_LENGTH = 22.f;
    static constexpr float REGROW_DURATION = 0.5f;
    static constexpr const char* GROWTH_PERCENT = "_GrowthPercent";

    // Builds the grid and starts the cutting routine; once per field.
    void Init(ResourceChunkFactory* resourceChunkFactory);
    void CharacterEnter(GrassCutter* grassCutter);
    void CharacterExit(GrassCutter* grassCutter);
    // A standing plant near the ground position, sampling about _searchCount of them; -1 for none.
    // Plants listed in skip (ascending) count as cut.
    int GetNearestGrass(Vector2 workerPosition, const std::vector<int>& skip = {}) const;
    bool CheckGrassInActivationMapByIndex(int index) const;
    Vector3 GetGrassPositionV3ByIndex(int index) const;

    // For scenes built in code; files set them through Fields.
    struct Setup {
        BoxCollider* collider = nullptr;
        Template grassTemplate;
        Template particleTemplate;
        Material* grassMaterial = nullptr;
        Transform* patent = nullptr;
        uint32_t layerMask = 0;
        uint32_t outsideLayerMask = 0;
        meadow::ResourceType resourceToProduce = meadow::ResourceType::GreenGrass;
        float offsetX = 1.f;
        float offsetZ = 1.f;
        int spawnRate = 1;
        int particlesAmount = 10;
    };
    void Configure(const Setup& setup);
    void SetJitter(float positionXRand, float positionZRand, float rotateRand);
    void SetShake(bool isShakeOnCutting, std::vector<AnimationCurve> curves, float power, float timer);
    void SetSpawnByRows(bool value) { _isSpawnByRows = value; }
    void SetBorderSize(float value) { _borderSize = value; }
    void SetSearchCount(int value) { _searchCount = value; }

    // State for the inspector and tests.
    int height() const { return _height; }
    int width() const { return _width; }
    int cellCount() const { return static_cast<int>(_activationMap.size()); }
    GameObject* GetGrass(int index) const;
    Vector2 GetGrassPointV2(int index) const { return _grassesPointsVec2.at(static_cast<size_t>(index)); }
    int grassesAmount() const { return _grassesAmount; }
    int destroyCount() const { return _destroyCount; }
    bool isHaveCharacterWithin() const { return _isHaveCharacterWithin; }
    const std::vector<Ref<GrassCutter>>& grassCutters() const { return _grassCutters; }
    const std::vector<ParticleEffect*>& particles() const { return _particles; }
    int regrowCount() const { return _regrowCount; }
    int standingCount() const;
    int spawnRate() const { return _spawnRate; }

    void Fields(FieldVisitor& f) override;
    void Update() override;

private:
    void Create();
    void CreateParticles();
    GameObject* MakeBakedPlant(Transform* parent) const;
    Routine CuttingRoutine();
    void CuttingPass();
    // True when the cutter cut the plant.
    bool TryCut(int index, GrassCutter* cutter);
    void CutGrass(int index, GrassCutter* cutter);
    void PlayCutEffect(const Vector3& position);
    void ResetField();
    Routine ShakeGrass(int index);
    uint32_t ResolveMask(const std::vector<std::string>& names, uint32_t fallback) const;

    std::vector<std::string> _layerMaskNames;
    std::vector<std::string> _outsideLayerMaskNames;
    uint32_t _layerMask = 0;
    uint32_t _outsideLayerMask = 0;
    Material* _grassMaterial = nullptr;
    BoxCollider* _collider = nullptr;
    Template _particleTemplate;
    int _particlesAmount = 10;
    Template _grassTemplate;
    meadow::ResourceType _resourceToProduce = meadow::ResourceType::GreenGrass;
    Transform* _patent = nullptr;
    float _offsetX = 1.f;
    float _offsetZ = 1.f;
    float _positionXRand = 0.f;
    float _positionZRand = 0.f;
    float _rotateRand = 0.f;
    float _borderSize = 0.f;
    int _spawnRate = 1;
    int _searchCount = 100;
    std::vector<AnimationCurve> _shakingCurves;
    float _shakingPower = 10.f;
    float _shakingTimer = 0.2f;
    bool _isShakeOnCutting = false;
    bool _isSpawnByRows = false;

    int _height = 0;
    int _width = 0;
    std::vector<Ref<GameObject>> _grasses;
    std::vector<uint8_t> _activationMap;
    std::vector<Vector2> _grassesPointsVec2;
    std::vector<ParticleEffect*> _particles;
    std::vector<Ref<GrassCutter>> _grassCutters;
    ResourceChunkFactory* _resourceChunkFactory = nullptr;
    int _grassesAmount = 0;
    int _destroyCount = 0;
    bool _isHaveCharacterWithin = false;
    int _passCounter = 0;
    int _regrowCount = 0;
    bool _initialised = false;
    Tween _growthTween;
};

} // namespace meadow
