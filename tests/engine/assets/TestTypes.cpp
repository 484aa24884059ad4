/*
 * Registers the test components and data assets, and tells visitors by string name which members
 * they may reach. A member that its Fields method leaves out, such as runtimeValue in TCatalogue,
 * stays unseen by the visitor. The hooks leave evidence behind: TStacker appends to the list
 * shared through Events(), while TRefs notes what its references held during Awake.
 */
#include "TestTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace meadow::test {

MEADOW_COMPONENT(TValues);
MEADOW_COMPONENT(TStacker);
MEADOW_COMPONENT(TRefs);
MEADOW_COMPONENT(TPanel);
MEADOW_DATA_ASSET(TCatalogue);
MEADOW_DATA_ASSET(TOtherAsset);
MEADOW_DATA_ASSET(TBadAsset);

int TCatalogue::live = 0;

// The list is built on the first call and lasts until the program ends, so entries pile up across
// tests until a caller clears it through the returned reference.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

void TValues::Fields(FieldVisitor& f) {
    f("_int", _int);
    f("_small", _small);
    f("_float", _float);
    f("_double", _double);
    f("_bool", _bool);
    f("_string", _string);
    f("_v2", _v2);
    f("_v3", _v3);
    f("_color", _color);
    f("_rotation", _rotation);
    f("_kind", _kind);
    f("_plain", _plain);
    f("_curve", _curve);
    f("_ints", _ints);
    f("_points", _points);
    f("_count", _count, Range(0, 100));
    f("_spacing", _spacing, Range(0.05, 100.0));
    f("_size", _size, Range(0.0, 1000.0));
    f("_rates", _rates, Range(0.0, 10.0));
}

void TPanel::Methods(MethodVisitor& m) {
    m("Close", &TPanel::Close);
    m("AddCoins", &TPanel::AddCoins);
    m("SetSpeed", &TPanel::SetSpeed);
    m("Show", &TPanel::Show);
    m("Say", &TPanel::Say);
}

void TStacker::Fields(FieldVisitor& f) {
    f("_capacity", _capacity);
    f("_point", _point);
    f("_peers", _peers);
}

void TStacker::Awake() {
    Events().push_back("Awake " + gameObject()->name());
}
void TStacker::OnEnable() {
    Events().push_back("OnEnable " + gameObject()->name());
}

void TEntry::Fields(FieldVisitor& f) {
    f("Type", Type);
    f("Prefab", Prefab);
    f("Size", Size);
    f("Price", Price);
}

void TCatalogue::Fields(FieldVisitor& f) {
    f("_maps", _maps);
    f("_other", _other);
}

void TRefs::Fields(FieldVisitor& f) {
    f("_node", _node);
    f("_object", _object);
    f("_stacker", _stacker);
    f("_target", _target);
    f("_weak", _weak);
    f("_weakObject", _weakObject);
    f("_list", _list);
    f("_weakList", _weakList);
    f("_nodes", _nodes);
    f("_catalogue", _catalogue);
    f("_prefab", _prefab);
    f("_skins", _skins);
    f("_entries", _entries);
}

// The results are stored at this moment because the references could change later. The size starts
// at -1 in the class, so 0 means Awake ran and found an empty list.
void TRefs::Awake() {
    awakeSawNode = _node != nullptr;
    awakeSawStacker = _stacker != nullptr;
    awakeSawListSize = static_cast<int>(_list.size());
}

} // namespace meadow::test
