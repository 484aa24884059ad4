#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Methods.h"

#include <string>
#include <vector>

namespace meadow::test {

enum class TKind { Grass, Milk, Cake };
MEADOW_ENUM_NAMES(TKind, "Grass", "Milk", "Cake")

enum class TPlain { Zero, One }; // no names: integers only in files

// What the lifecycle hooks of the test components saw, in order.
std::vector<std::string>& Events();

// One of every value kind.
class TValues : public Behaviour {
public:
    int _int = 0;
    uint8_t _small = 0;
    float _float = 0.f;
    double _double = 0.0;
    bool _bool = false;
    std::string _string;
    Vector2 _v2{0.f};
    Vector3 _v3{0.f};
    Color _color{0.f};
    Quaternion _rotation{1.f, 0.f, 0.f, 0.f};
    TKind _kind = TKind::Grass;
    TPlain _plain = TPlain::Zero;
    AnimationCurve _curve;
    std::vector<int> _ints;
    std::vector<Vector3> _points;
    // With limits declared.
    int _count = 1;
    float _spacing = 1.f;
    Vector3 _size{1.f};
    std::vector<float> _rates;

    void Fields(FieldVisitor& f) override;
};

// Methods a button in a file may call; each call is written to calls as "Name(argument)".
class TPanel : public Behaviour {
public:
    std::vector<std::string> calls;

    void Close() { calls.push_back("Close()"); }
    void AddCoins(int amount) { calls.push_back("AddCoins(" + std::to_string(amount) + ")"); }
    void SetSpeed(float speed) { calls.push_back("SetSpeed(" + std::to_string(speed) + ")"); }
    void Show(bool shown) { calls.push_back(std::string("Show(") + (shown ? "true" : "false") + ")"); }
    void Say(const std::string& text) { calls.push_back("Say(" + text + ")"); }
    void Methods(MethodVisitor& m) override;
};

// Something a reference may ask for by interface rather than by class.
class ITarget {
public:
    virtual ~ITarget() = default;
    virtual int Capacity() const = 0;
};

class TStacker : public Behaviour, public ITarget {
public:
    int _capacity = 0;
    Transform* _point = nullptr;
    std::vector<TStacker*> _peers;

    int Capacity() const override { return _capacity; }
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
};

struct TEntry {
    TKind Type = TKind::Grass;
    Template Prefab;
    int Size = 1;
    int Price = 0;
    void Fields(FieldVisitor& f);
};

class TCatalogue : public DataAsset {
public:
    TCatalogue() { ++live; }
    ~TCatalogue() override { --live; }
    std::vector<TEntry> _maps;
    TCatalogue* _other = nullptr;
    int loadedCalls = 0;
    int runtimeValue = 0; // set by a test, not a field

    void Fields(FieldVisitor& f) override;
    void OnLoaded() override { ++loadedCalls; }
    static int live;
};

class TOtherAsset : public DataAsset {
public:
    int _value = 0;
    void Fields(FieldVisitor& f) override { f("_value", _value); }
};

// A data asset that (wrongly) tries to point at a scene object.
class TBadAsset : public DataAsset {
public:
    Transform* _node = nullptr;
    void Fields(FieldVisitor& f) override { f("_node", _node); }
};

// Every kind of reference, with what Awake saw of them.
class TRefs : public Behaviour {
public:
    Transform* _node = nullptr;
    GameObject* _object = nullptr;
    TStacker* _stacker = nullptr;
    ITarget* _target = nullptr;
    Ref<TStacker> _weak;
    Ref<GameObject> _weakObject;
    std::vector<TStacker*> _list;
    std::vector<Ref<TStacker>> _weakList;
    std::vector<Transform*> _nodes;
    TCatalogue* _catalogue = nullptr;
    Template _prefab;
    std::vector<Template> _skins;
    std::vector<TEntry> _entries;

    bool awakeSawNode = false;
    bool awakeSawStacker = false;
    int awakeSawListSize = -1;

    void Fields(FieldVisitor& f) override;
    void Awake() override;
};

} // namespace meadow::test
