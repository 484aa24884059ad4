/*
 * Plants a grid of crops over a collider's area, lets registered cutters mow them and stands them
 * up again once few are left. Init builds the grid and starts a routine that runs one cutting pass
 * per frame; a pass compares plants with the cutters' points, and a hit hides the plant, feeds the
 * cutter's stack and plays the effects. Plants, standing flags and ground points sit in parallel
 * arrays that share one cell index, and a cell without a plant keeps a zero flag. Settings have to
 * be in place before Init, which reads them once.
 */
#include "game/fields/Field.h"

#include "engine/anim/Tweens.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CropMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/audio/SoundBank.h"
#include "game/fields/Grass.h"
#include "game/fields/GrassCutter.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunkFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace meadow {

MEADOW_COMPONENT(Field);

void Field::Fields(FieldVisitor& f) {
    f("_layerMask", _layerMaskNames);
    f("_outsideLayerMask", _outsideLayerMaskNames);
    f("_grassMaterial", _grassMaterial);
    f("_collider", _collider);
    f("_particleTemplate", _particleTemplate);
    f("_particlesAmount", _particlesAmount, Range(0, 100));
    f("_grassTemplate", _grassTemplate);
    f("_resourceToProduce", _resourceToProduce);
    f("_patent", _patent);
    f("_offsetX", _offsetX, Range(0.05, 100.0));
    f("_offsetZ", _offsetZ, Range(0.05, 100.0));
    f("_positionXRand", _positionXRand, Range(0.0, 10.0));
    f("_positionZRand", _positionZRand, Range(0.0, 10.0));
    f("_rotateRand", _rotateRand, Range(0.0, 360.0));
    f("_borderSize", _borderSize, Range(0.0, 100.0));
    f("_spawnRate", _spawnRate, Range(1, 1000));
    f("_searchCount", _searchCount, Range(1, 10000));
    f("_shakingCurves", _shakingCurves);
    f("_shakingPower", _shakingPower);
    f("_shakingTimer", _shakingTimer, Range(0.01, 10.0));
    f("_isShakeOnCutting", _isShakeOnCutting);
    f("_isSpawnByRows", _isSpawnByRows);
}

// The masks arrive here as bits, so the name lists are cleared; otherwise Init would resolve the
// names and overwrite these bits. Jitter and shaking keep their values and have their own setters.
void Field::Configure(const Setup& setup) {
    _collider = setup.collider;
    _grassTemplate = setup.grassTemplate;
    _particleTemplate = setup.particleTemplate;
    _grassMaterial = setup.grassMaterial;
    _patent = setup.patent;
    _layerMask = setup.layerMask;
    _outsideLayerMask = setup.outsideLayerMask;
    _layerMaskNames.clear();
    _outsideLayerMaskNames.clear();
    _resourceToProduce = setup.resourceToProduce;
    _offsetX = setup.offsetX;
    _offsetZ = setup.offsetZ;
    _spawnRate = setup.spawnRate;
    _particlesAmount = setup.particlesAmount;
}

void Field::SetJitter(float positionXRand, float positionZRand, float rotateRand) {
    _positionXRand = positionXRand;
    _positionZRand = positionZRand;
    _rotateRand = rotateRand;
}

void Field::SetShake(bool isShakeOnCutting, std::vector<AnimationCurve> curves, float power, float timer) {
    _isShakeOnCutting = isShakeOnCutting;
    _shakingCurves = std::move(curves);
    _shakingPower = power;
    _shakingTimer = timer;
}

// Each known name sets one bit: layers 3 and 5 give 8 + 32 = 40. An empty list keeps the fallback,
// but a list holding only unknown names gives 0, not the fallback.
uint32_t Field::ResolveMask(const std::vector<std::string>& names, uint32_t fallback) const {
    if (names.empty()) {
        return fallback;
    }
    uint32_t mask = 0;
    for (const std::string& name : names) {
        int layer = LayerMask::NameToLayer(name);
        if (layer < 0) {
            Log::Error("Field " + gameObject()->name() + ": unknown layer " + name);
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

// A second call replaces the factory and stops there, so the grid is not planted twice and a
// second cutting routine does not run beside the first.
void Field::Init(ResourceChunkFactory* resourceChunkFactory) {
    _resourceChunkFactory = resourceChunkFactory;
    if (_initialised) {
        return;
    }
    _initialised = true;
    if (!_collider) {
        _collider = GetComponent<BoxCollider>();
    }
    // CutGrass takes a remainder by _spawnRate, so a zero must not get past this point. The limits
    // in Fields do not cover values given through Configure.
    if (_spawnRate < 1 || _particlesAmount < 0) {
        Log::Error("Field " + gameObject()->name() + ": _spawnRate must be at least 1");
        _spawnRate = std::max(_spawnRate, 1);
        _particlesAmount = std::max(_particlesAmount, 0);
    }
    _layerMask = ResolveMask(_layerMaskNames, _layerMask);
    _outsideLayerMask = ResolveMask(_outsideLayerMaskNames, _outsideLayerMask);
    Create();
    StartRoutine(CuttingRoutine());
}

void Field::Create() {
    if (!_collider) {
        Log::Error("Field " + gameObject()->name() + ": no _collider");
        return;
    }
    // The area is drawn only while editing.
    if (auto* renderer = _collider->gameObject()->GetComponent<MeshRenderer>()) {
        renderer->SetEnabled(false);
    }
    // The bounds and the ground rays below are answered by the physics world, which has to know
    // where the transforms stand now.
    Physics::SyncTransforms();
    Bounds bounds = _collider->bounds();
    Vector3 lo = bounds.min();
    Vector3 hi = bounds.max();
    // Whole steps that fit in the area: a depth of 10.5 at a spacing of 1 gives 10 rows. The count
    // stays a double until the limit is checked, since converting a huge value to int first would
    // be undefined. A spacing of zero gives no rows.
    const double rows = _offsetZ > 0.f ? std::floor(std::fabs(static_cast<double>(hi.z - lo.z)) / _offsetZ) : 0.0;
    const double columns = _offsetX > 0.f ? std::floor(std::fabs(static_cast<double>(hi.x - lo.x)) / _offsetX) : 0.0;
    // Each file value is within its limits, but their product may still ask for more than a phone
    // holds: the field refuses, and the start fails with the reason.
    if (!(rows * columns <= static_cast<double>(MAX_CELLS))) {
        char grid[96];
        std::snprintf(grid, sizeof grid, "%.0f x %.0f", columns, rows);
        throw std::length_error("Field " + gameObject()->name() + ": a grid of " + grid +
                                " plants is over the limit of " + std::to_string(MAX_CELLS) +
                                " (the area's size and scale over the spacing)");
    }
    _height = static_cast<int>(rows);
    _width = static_cast<int>(columns);
    size_t cells = static_cast<size_t>(_height) * static_cast<size_t>(_width);
    _grasses.assign(cells, Ref<GameObject>());
    _activationMap.assign(cells, 0);
    _grassesPointsVec2.assign(cells, Vector2{0.f});

    CreateParticles();

    Transform* parent = _patent ? _patent : transform();
    // Plants left under the parent from before are removed, recognised by their Grass component;
    // other children stay. This runs before the baked plant is made, so that one is not caught by
    // it.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        GameObject* old = parent->GetChild(i)->gameObject();
        if (old->GetComponent<Grass>()) {
            Destroy(old);
        }
    }

    GameObject* baked = MakeBakedPlant(parent);
    Camera* camera = Camera::main();
    float cameraYaw = camera ? camera->transform()->eulerAngles().y : 0.f;
    _grassesAmount = 0;
    for (int c = 0; c < _width; ++c) {
        for (int r = 0; r < _height; ++r) {
            float x = lo.x + _offsetX * static_cast<float>(c) + Random::Range(-_positionXRand, _positionXRand);
            float z = lo.z + _offsetZ * static_cast<float>(r) + Random::Range(-_positionZRand, _positionZRand);
            // Leaves bare stripes that run along z: x = 1 gives sin(1.1) = 0.89 and is skipped, x
            // = 4 gives sin(4.4) = -0.95 and is planted. The pattern repeats about every 5.7
            // units. The jittered x is tested, so the stripe edges come out ragged.
            if (_isSpawnByRows && std::sin(1.1f * x) >= 0.01f) {
                continue;
            }
            // Plants are turned relative to the camera's yaw at load: with a yaw of 45 and a
            // _rotateRand of 10 the heading lies between -55 and -35 degrees.
            float heading = cameraYaw - 90.f + Random::Range(-_rotateRand, _rotateRand);
            // Without ground of the wanted layers below it the cell stays empty: a null plant and
            // a zero flag, which the cutting and the search pass over.
            if (!Physics::Raycast({x, GROUND_RAY_HEIGHT, z}, Vec3::down, GROUND_RAY_LENGTH, _layerMask)) {
                continue;
            }
            // A plant over an outside layer is still created, but starts hidden with a zero flag
            // and is left out of _grassesAmount, the number the regrowth threshold is measured
            // against.
            bool outside =
                Physics::Raycast({x, OUTSIDE_RAY_HEIGHT, z}, Vec3::down, OUTSIDE_RAY_LENGTH, _outsideLayerMask);
            if (!outside) {
                _grassesAmount += 1;
            }
            const Quaternion rotation = AngleAxis(heading, Vec3::up);
            GameObject* plant = baked ? Instantiate(baked, {x, 0.f, z}, rotation, parent)
                                      : Instantiate(_grassTemplate, {x, 0.f, z}, rotation, parent);
            if (!plant) {
                continue;
            }
            // Cells run along z first: with a height of 10, row 3 of column 2 is cell 23.
            size_t index = static_cast<size_t>(r) + static_cast<size_t>(c) * static_cast<size_t>(_height);
            _grasses[index] = Ref<GameObject>(plant);
            // Also needed for plants inside the area, because clones of the baked plant start
            // inactive.
            plant->SetActive(!outside);
            _activationMap[index] = outside ? 0 : 1;
            _grassesPointsVec2[index] = {x, z};
        }
    }

    if (baked) {
        Destroy(baked);
    }

    Vector3 scale = _collider->transform()->localScale();
    // Widens the collider by _borderSize in world units, half on each side: a scale of 20 and a
    // border of 2 give a local size of 1.1, so 22 units, if no parent scales it. It has to follow
    // the planting, since the grid is measured from the same collider's bounds.
    _collider->SetSize({_borderSize / scale.x + 1.f, 2.f, _borderSize / scale.z + 1.f});
    if (_grassMaterial) {
        _grassMaterial->SetFloat(GROWTH_PERCENT, 1.f);
    }
}

// The plant template with its crop parts (objects holding nothing but an enabled, opaque renderer
// of one crop material) baked into one renderer on its root, so that a plant is one instance to
// draw; inactive, to be cloned. Null when the template has no such parts.
GameObject* Field::MakeBakedPlant(Transform* parent) const {
    GameObject* source = _grassTemplate.prototype();
    // The merged renderer goes onto the root, so a template whose root already has one is left as
    // it is and cloned unbaked.
    if (!source || source->GetComponent<MeshRenderer>()) {
        return nullptr;
    }
    const Matrix4 toRoot = glm::inverse(source->transform()->localToWorldMatrix());
    Material* material = nullptr;
    std::vector<CropMesh::Part> parts;
    std::vector<std::vector<int>> paths;
    for (MeshRenderer* renderer : source->GetComponentsInChildren<MeshRenderer>(true)) {
        GameObject* go = renderer->gameObject();
        Mesh* mesh = renderer->mesh();
        Material* partMaterial = renderer->sharedMaterial();
        // The first part accepted fixes the material; parts with another material, children,
        // further components or a translucent colour stay separate objects in the plant.
        if (go->transform()->childCount() > 0 || go->components().size() != 1 || !renderer->enabled() || !mesh ||
            partMaterial->shader() != ShaderKind::Crop || (material && partMaterial != material) ||
            renderer->color().a < 1.f) {
            continue;
        }
        // The sibling indices from the root down to the part: {1, 0} is the first child of the
        // root's second child. The same path finds the matching object in a fresh copy.
        std::vector<int> path;
        bool active = true;
        // Reads each object's own flag and stops below the root, so the active state of the
        // template's root does not count. A part under a switched-off parent is not merged, as it
        // would become visible.
        for (Transform* t = go->transform(); t != source->transform(); t = t->parent()) {
            active = active && t->gameObject()->activeSelf();
            path.insert(path.begin(), t->GetSiblingIndex());
        }
        if (!active) {
            continue;
        }
        material = partMaterial;
        parts.push_back({&mesh->data(), toRoot * go->transform()->localToWorldMatrix(), renderer->color()});
        paths.push_back(std::move(path));
    }
    if (parts.empty()) {
        return nullptr;
    }
    Mesh* mesh = Mesh::Register(_grassTemplate.name() + " (baked)", CropMesh::Merge(parts));

    GameObject* plant = Instantiate(_grassTemplate, parent);
    if (!plant) {
        return nullptr;
    }
    plant->SetActive(false);
    // All matching objects are looked up before the first is detached, because removing a child
    // shifts the indices of its later siblings and the remaining paths would lead elsewhere.
    std::vector<GameObject*> merged;
    for (const std::vector<int>& path : paths) {
        Transform* t = plant->transform();
        for (int index : path) {
            t = t->GetChild(index);
        }
        merged.push_back(t->gameObject());
    }
    // Out of the plant at once, so that its clones do not copy them; destroyed with the frame.
    for (GameObject* go : merged) {
        go->SetActive(false);
        go->transform()->SetParent(nullptr);
        Destroy(go);
    }
    plant->AddComponent<MeshRenderer>(mesh->name(), Colors::white, material);
    return plant;
}

// Fills a pool that the cuts reuse in turn. The first instance without an effect ends the filling,
// since the others come from the same template; cutting then works with the effects pooled so far,
// or none.
void Field::CreateParticles() {
    _particles.clear();
    if (!_particleTemplate) {
        return;
    }
    for (int i = 0; i < _particlesAmount; ++i) {
        GameObject* go = Instantiate(_particleTemplate, transform()->position(), IdentityQuat(), transform());
        ParticleEffect* effect = go ? go->GetComponentInChildren<ParticleEffect>(true) : nullptr;
        if (!effect) {
            Log::Error("Field " + gameObject()->name() + ": the cut effect template has no ParticleEffect");
            return;
        }
        // A pooled effect plays only when a plant is cut.
        effect->Clear();
        _particles.push_back(effect);
    }
}

Routine Field::CuttingRoutine() {
    // Startup initialises its components within one frame, so waiting for the next one keeps the
    // first pass from meeting a half-initialised scene.
    co_await NextFrame{};
    _passCounter = 0;
    _destroyCount = 0;
    while (true) {
        CuttingPass();
        co_await NextFrame{};
    }
}

void Field::Update() {
    if (!_isHaveCharacterWithin) {
        return;
    }
    for (const Ref<GrassCutter>& ref : _grassCutters) {
        if (GrassCutter* cutter = ref.get()) {
            cutter->CalculationPointPosition();
        }
    }
}

// Spreads the grid over PASS_COUNT passes. If that were 4, successive passes would test cells 0,
// 4, 8..., then 1, 5, 9..., so a plant can wait a few frames before it is tested. The counter
// stands still while no cutter is inside.
void Field::CuttingPass() {
    if (_isHaveCharacterWithin) {
        if (_passCounter >= PASS_COUNT) {
            _passCounter = 0;
        }
        int cells = static_cast<int>(_activationMap.size());
        // CharacterExit can remove the last cutter in the middle of a pass, hence the second
        // condition.
        for (int i = _passCounter; i < cells && _isHaveCharacterWithin; i += PASS_COUNT) {
            if (!_activationMap[static_cast<size_t>(i)]) {
                continue;
            }
            // Goes by index because CharacterExit erases from this list, which would invalidate
            // iterators. Each path that may erase leaves this loop straight afterwards.
            for (size_t k = 0; k < _grassCutters.size(); ++k) {
                GrassCutter* cutter = _grassCutters[k].get();
                if (!cutter || !cutter->BackStacker) {
                    continue;
                }
                if (cutter->BackStacker->IsFull()) {
                    CharacterExit(cutter);
                    break;
                }
                if (!cutter->IsCanCut()) {
                    continue;
                }
                if (TryCut(i, cutter)) {
                    break;
                }
            }
        }
        _passCounter += 1;
    }
    // Checked also while the field is empty of cutters. With 100 plants and a REGROW_STANDING of
    // 5, the 95th cut would trigger it. A field with no more plants than REGROW_STANDING passes
    // the test every time, and ResetField then decides whether there is anything to do.
    if (_destroyCount + REGROW_STANDING >= _grassesAmount) {
        ResetField();
        _destroyCount = 0;
    }
}

// SawSize is compared with a squared distance, so a value of 4 reaches plants less than 2 units
// away. The y of these 2D points is world z. The first point in reach settles it, so one cutter
// cuts a plant once.
bool Field::TryCut(int index, GrassCutter* cutter) {
    const Vector2& plant = _grassesPointsVec2[static_cast<size_t>(index)];
    for (const Vector2& point : cutter->GetCutPositionsV2()) {
        Vector2 d = point - plant;
        if (d.x * d.x + d.y * d.y < cutter->SawSize) {
            CutGrass(index, cutter);
            return true;
        }
    }
    return false;
}

void Field::CutGrass(int index, GrassCutter* cutter) {
    size_t cell = static_cast<size_t>(index);
    cutter->SetWorking();
    GameObject* plant = _grasses[cell].get();
    Vector3 position = GetGrassPositionV3ByIndex(index);
    if (plant) {
        if (_isShakeOnCutting && !_shakingCurves.empty()) {
            StartRoutine(ShakeGrass(index));
        } else {
            plant->SetActive(false);
        }
    }
    // Cleared at once even if the plant is still shaking in view, so that neither another cutter
    // nor a later pass can cut it again.
    _activationMap[cell] = 0;
    _destroyCount += 1;
    cutter->DestroyCount += 1;
    // Each cutter has its own count: at a _spawnRate of 3 its cuts number 3, 6 and 9 yield an
    // item. A full stack ends the cut here without item, effect or sound, though the plant remains
    // cut and counted.
    if (cutter->DestroyCount % _spawnRate == 0) {
        if (cutter->BackStacker->IsFull()) {
            CharacterExit(cutter);
            return;
        }
        GameObject* item = _resourceChunkFactory ? _resourceChunkFactory->Spawn(position, _resourceToProduce) : nullptr;
        if (item) {
            cutter->BackStacker->AddResource(item, _resourceToProduce, true);
        }
    }
    PlayCutEffect(position);
    SoundBank::PlayAt(GameSound::Cut, position);
}

void Field::PlayCutEffect(const Vector3& position) {
    if (_particles.empty()) {
        return;
    }
    // Takes the pool in turn: with 4 effects, cut 9 uses number 1. An effect still playing from
    // four cuts earlier is moved to the new place.
    ParticleEffect* effect = _particles[static_cast<size_t>(_destroyCount) % _particles.size()];
    effect->transform()->SetPosition(position);
    effect->Play();
}

Routine Field::ShakeGrass(int index) {
    size_t cell = static_cast<size_t>(index);
    // The routine lasts many frames and the plant may be destroyed meanwhile, so it holds a
    // checked reference and tests it again after each wait.
    Ref<GameObject> plant = _grasses[cell];
    if (!plant) {
        co_return;
    }
    int count = static_cast<int>(_shakingCurves.size());
    int xCurve = Random::Range(0, count);
    int zCurve = Random::Range(0, count);
    Quaternion original = plant->transform()->rotation();
    Vector3 euler = EulerAngles(original);
    float t = 0.f;
    while (t <= 1.f) {
        if (!plant) {
            co_return;
        }
        // t is the share of the shake done: at a _shakingTimer of 0.5 s and frames of 0.02 s it
        // grows by 0.04, about 25 frames. The last step may evaluate the curves slightly beyond 1.
        t += Time::deltaTime() / _shakingTimer;
        float dx = _shakingPower * _shakingCurves[static_cast<size_t>(xCurve)].Evaluate(t);
        float dz = _shakingPower * _shakingCurves[static_cast<size_t>(zCurve)].Evaluate(t);
        // The offsets are added to the starting angles, not the current ones, so they do not pile
        // up from frame to frame.
        plant->transform()->SetRotation(Euler(euler.x + dx, euler.y, euler.z + dz));
        co_await NextFrame{};
    }
    if (!plant) {
        co_return;
    }
    plant->transform()->SetRotation(original);
    // A regrowth during the shake has stood the plant up again: it stays.
    if (!_activationMap[cell]) {
        plant->SetActive(false);
    }
}

// Stands every existing plant up and flags it as standing. The caller zeroes _destroyCount
// afterwards, so the count and the flags start the next round together.
void Field::ResetField() {
    bool anyHidden = false;
    for (size_t i = 0; i < _grasses.size(); ++i) {
        GameObject* plant = _grasses[i].get();
        if (!plant) {
            continue;
        }
        // The flag alone catches a plant that is cut but still shaking in view; the object's state
        // catches one hidden by other means.
        if (!_activationMap[i] || !plant->activeSelf()) {
            anyHidden = true;
        }
        plant->SetActive(true);
        _activationMap[i] = 1;
    }
    if (!anyHidden) {
        // Nothing to grow back: restarting the growth each pass would keep a small field unseen.
        return;
    }
    _regrowCount += 1;
    if (_grassMaterial) {
        // Two growth tweens would write the same material value in turn, so the old one ends
        // before the value drops to 0. OutBack overshoots: the plants grow a little past full size
        // and settle at 1.
        _growthTween.Kill();
        _grassMaterial->SetFloat(GROWTH_PERCENT, 0.f);
        Material* material = _grassMaterial;
        _growthTween =
            Tweens::DoFloat([material] { return material->GetFloat(GROWTH_PERCENT); },
                            [material](float v) { material->SetFloat(GROWTH_PERCENT, v); }, 1.f, REGROW_DURATION, this)
                .SetEase(Ease::OutBack);
    }
}

void Field::CharacterEnter(GrassCutter* grassCutter) {
    if (!grassCutter || !grassCutter->BackStacker || grassCutter->BackStacker->IsFull()) {
        return;
    }
    // A cutter listed twice would keep one entry after a single exit, and the field would go on
    // cutting for it.
    if (std::find(_grassCutters.begin(), _grassCutters.end(), grassCutter) != _grassCutters.end()) {
        return;
    }
    if (!grassCutter->IsCanEnterToField()) {
        return;
    }
    grassCutter->Cutting(true);
    _grassCutters.emplace_back(grassCutter);
    _isHaveCharacterWithin = true;
}

void Field::CharacterExit(GrassCutter* grassCutter) {
    auto it = std::find(_grassCutters.begin(), _grassCutters.end(), grassCutter);
    // An unknown cutter is ignored, which lets a full one be removed by a pass and then leave the
    // area itself. While IsCanEnterToField is false the cutter stays listed, mirroring the refusal
    // in CharacterEnter.
    if (!grassCutter || it == _grassCutters.end() || !grassCutter->IsCanEnterToField()) {
        return;
    }
    grassCutter->Cutting(false);
    _grassCutters.erase(it);
    // Entries of destroyed cutters go too; otherwise the list would not become empty and the
    // passes would keep running for nobody.
    _grassCutters.erase(
        std::remove_if(_grassCutters.begin(), _grassCutters.end(), [](const Ref<GrassCutter>& r) { return !r; }),
        _grassCutters.end());
    if (_grassCutters.empty()) {
        _isHaveCharacterWithin = false;
    }
}

// Samples the standing plants instead of comparing them all, so the result is near but not surely
// the nearest. It is -1 when no candidate stands. skip has to be sorted ascending, as it is
// searched by bisection.
int Field::GetNearestGrass(Vector2 workerPosition, const std::vector<int>& skip) const {
    int count = static_cast<int>(_activationMap.size());
    if (count == 0) {
        return -1;
    }
    auto standing = [&](int index) {
        return _activationMap[static_cast<size_t>(index)] && !std::binary_search(skip.begin(), skip.end(), index);
    };
    // 1000 standing plants and a _searchCount of 100 give a step of 10. With no more plants than
    // _searchCount the step is 1, every candidate is compared and the answer is exact.
    int step = std::max((_grassesAmount - _destroyCount) / std::max(_searchCount, 1), 1);
    int best = -1;
    float bestDistance = 0.f;
    for (int index = 0; index < count; index += step) {
        // Moves a sample on to the next standing plant, stopping at the last cell, which may
        // itself be cut; hence the second test below. The next step counts from where the sample
        // ended up.
        while (!standing(index) && index != count - 1) {
            ++index;
        }
        if (standing(index)) {
            Vector2 d = _grassesPointsVec2[static_cast<size_t>(index)] - workerPosition;
            float distance = d.x * d.x + d.y * d.y;
            if (best < 0 || distance < bestDistance) {
                best = index;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// An index out of range counts as not standing, so the -1 of GetNearestGrass can be passed
// straight in.
bool Field::CheckGrassInActivationMapByIndex(int index) const {
    return index >= 0 && index < static_cast<int>(_activationMap.size()) && _activationMap[static_cast<size_t>(index)];
}

// A missing plant falls back to its recorded ground point. A cell that was never planted, like an
// index out of range, gives the origin, so the result alone does not prove that a plant exists.
Vector3 Field::GetGrassPositionV3ByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_grasses.size())) {
        return Vec3::zero;
    }
    if (GameObject* plant = _grasses[static_cast<size_t>(index)].get()) {
        return plant->transform()->position();
    }
    Vector2 p = _grassesPointsVec2[static_cast<size_t>(index)];
    return {p.x, 0.f, p.y};
}

GameObject* Field::GetGrass(int index) const {
    // Unlike the two lookups above, this throws std::out_of_range on a bad index; -1 becomes a
    // huge size and throws too. An unplanted cell gives null.
    return _grasses.at(static_cast<size_t>(index)).get();
}

int Field::standingCount() const {
    return static_cast<int>(std::count(_activationMap.begin(), _activationMap.end(), uint8_t{1}));
}

} // namespace meadow
