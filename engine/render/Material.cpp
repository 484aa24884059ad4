/*
 * Stores shader properties by name and keeps a process-wide registry through which materials are
 * found by name. Getters look in the list for their type and fall back to a default when nothing
 * was set; the base colour has a field of its own. Loaded materials enter the registry through
 * OnLoaded and those made in code through GetOrCreate, while the destructor takes them out again.
 */
#include "engine/render/Material.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

#include <unordered_map>

namespace meadow {

MEADOW_DATA_ASSET(Material);

namespace {

// Every live material by name; the ones made in code are also owned here.
struct Registry {
    std::unordered_map<std::string, Material*> byName;
    std::vector<std::unique_ptr<Material>> owned;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry(); // outlives the materials destroyed at exit
    return *registry;
}

// Ids follow the order of creation and are not reused; the draw batcher puts them in its sort key
// to bring equal materials together.
uint32_t NextSortId() {
    static uint32_t next = 0;
    return next++;
}

// The pointer leads into the vector, so it holds only until the list next changes.
template <class T> const T* FindIn(const std::vector<Material::Property<T>>& list, const std::string& name) {
    for (const auto& p : list) {
        if (p.name == name) {
            return &p.value;
        }
    }
    return nullptr;
}

template <class T> void SetIn(std::vector<Material::Property<T>>& list, const std::string& name, const T& value) {
    for (auto& p : list) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    list.push_back({name, value});
}

// Both names lead to the one _color field, so a value set under either is read back under the
// other.
bool IsBaseColor(const std::string& property) {
    return property == Material::BASE_COLOR || property == "_Color";
}

// Values the shaders assume for properties no one has set.
float DefaultFloat(ShaderKind shader, const std::string& property) {
    // The same name can default differently by shader: an unset "_PushRadius" is 1.5 for Crop and
    // 0 for the rest.
    if (shader == ShaderKind::Crop) {
        if (property == "_GrowthPercent") {
            return 1.f;
        }
        if (property == "_PushRadius") {
            return 1.5f;
        }
        if (property == "_DogPushForce") {
            return 10.f;
        }
    }
    if (shader == ShaderKind::Belt && property == "_StripesPerUnit") {
        return 2.f;
    }
    return 0.f;
}

Color DefaultColor(const std::string& property) {
    if (property == "_StripeColor") {
        return {0.25f, 0.25f, 0.28f, 1.f};
    }
    return Colors::white;
}

} // namespace

template <class T> void Material::Property<T>::Fields(FieldVisitor& f) {
    f("name", name);
    f("value", value);
}

Material::Material() : _sortId(NextSortId()) {}

// Constructing a material does not register it, so Find cannot see it until Register runs.
Material::Material(std::string name, ShaderKind shader) : _shader(shader), _sortId(NextSortId()) {
    SetName(std::move(name));
    if (shader == ShaderKind::Water) {
        _color = {0.25f, 0.62f, 0.85f, 1.f};
    }
}

Material::~Material() {
    auto& byName = TheRegistry().byName;
    auto it = byName.find(name());
    // A later material of the same name may have taken over the entry, and that one must stay. The
    // lookup uses the current name, so a registered material must keep its name, or its entry
    // would outlive it.
    if (it != byName.end() && it->second == this) {
        byName.erase(it);
    }
}

void Material::SetFloat(const std::string& property, float value) {
    SetIn(_floats, property, value);
}

float Material::GetFloat(const std::string& property) const {
    const float* v = FindIn(_floats, property);
    return v ? *v : DefaultFloat(_shader, property);
}

void Material::SetVector(const std::string& property, const Vector4& value) {
    SetIn(_vectors, property, value);
}

Vector4 Material::GetVector(const std::string& property) const {
    const Vector4* v = FindIn(_vectors, property);
    return v ? *v : Vector4(0.f);
}

void Material::SetColor(const std::string& property, const Color& value) {
    if (IsBaseColor(property)) {
        _color = value;
    } else {
        SetIn(_colors, property, value);
    }
}

Color Material::GetColor(const std::string& property) const {
    if (IsBaseColor(property)) {
        return _color;
    }
    const Color* v = FindIn(_colors, property);
    return v ? *v : DefaultColor(property);
}

void Material::SetTextureOffset(const std::string& property, const Vector2& offset) {
    SetIn(_offsets, property, offset);
}

Vector2 Material::GetTextureOffset(const std::string& property) const {
    const Vector2* v = FindIn(_offsets, property);
    return v ? *v : Vector2(0.f);
}

// Tells whether a value is stored in one of the lists. Defaults do not count, and the base
// colour's own field is not consulted, although GetColor answers for both.
bool Material::HasProperty(const std::string& property) const {
    return FindIn(_floats, property) || FindIn(_vectors, property) || FindIn(_colors, property) ||
           FindIn(_offsets, property);
}

void Material::Fields(FieldVisitor& f) {
    f("_shader", _shader);
    f("_color", _color);
    f("_floats", _floats);
    f("_vectors", _vectors);
    f("_colors", _colors);
    f("_offsets", _offsets);
}

void Material::OnLoaded() {
    Register();
}

// The newest material of a name wins: registering a second one redirects Find to it, and the first
// lives on unlisted. Unnamed materials stay out, so they cannot replace one another.
void Material::Register() {
    if (!name().empty()) {
        TheRegistry().byName[name()] = this;
    }
}

Material* Material::Find(const std::string& name) {
    auto& byName = TheRegistry().byName;
    auto it = byName.find(name);
    return it != byName.end() ? it->second : nullptr;
}

// The shader matters only when the material is created; an existing one is returned as it is, even
// with a different shader.
Material* Material::GetOrCreate(const std::string& name, ShaderKind shader) {
    if (Material* existing = Find(name)) {
        return existing;
    }
    auto& registry = TheRegistry();
    // Nothing removes entries from owned and the registry is never destroyed, so pointers to
    // materials made here stay valid until the program ends. Growth of the vector moves only the
    // unique_ptrs, not the materials.
    registry.owned.push_back(std::make_unique<Material>(name, shader));
    Material* m = registry.owned.back().get();
    m->Register();
    return m;
}

Material* Material::Default() {
    return GetOrCreate("Default", ShaderKind::Lit);
}

} // namespace meadow
