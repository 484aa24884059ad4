#include "engine/render/Material.h"

#include <cstring>
#include <unordered_map>

namespace meadow {

namespace {

std::unordered_map<std::string, std::unique_ptr<Material>>& Registry() {
    static std::unordered_map<std::string, std::unique_ptr<Material>> registry;
    return registry;
}

uint32_t NextSortId() {
    static uint32_t next = 0;
    return next++;
}

// Values the shaders assume for properties no one has set.
float DefaultFloat(ShaderKind shader, const std::string& property) {
    if (shader == ShaderKind::Crop) {
        if (property == "_GrowthPercent") {
            return 1.f;
        }
        if (property == "_PushRadius") {
            return 1.5f;
        }
    }
    if (shader == ShaderKind::Belt && property == "_StripesPerUnit") {
        return 2.f;
    }
    return 0.f;
}

Color DefaultColor(ShaderKind shader, const std::string& property) {
    if (property == Material::BASE_COLOR) {
        return shader == ShaderKind::Water ? Color(0.25f, 0.62f, 0.85f, 1.f) : Colors::white;
    }
    if (property == "_StripeColor") {
        return {0.25f, 0.25f, 0.28f, 1.f};
    }
    if (property == "_TipColor") {
        return {1.f, 1.f, 1.f, 1.f};
    }
    return Colors::white;
}

} // namespace

Material::Material(std::string name, ShaderKind shader) : _shader(shader), _sortId(NextSortId()) {
    SetName(std::move(name));
}

void Material::SetFloat(const std::string& property, float value) { _floats[property] = value; }

float Material::GetFloat(const std::string& property) const {
    auto it = _floats.find(property);
    return it != _floats.end() ? it->second : DefaultFloat(_shader, property);
}

void Material::SetVector(const std::string& property, const Vector4& value) { _vectors[property] = value; }

Vector4 Material::GetVector(const std::string& property) const {
    auto it = _vectors.find(property);
    return it != _vectors.end() ? it->second : Vector4(0.f);
}

void Material::SetColor(const std::string& property, const Color& value) { _colors[property] = value; }

Color Material::GetColor(const std::string& property) const {
    auto it = _colors.find(property);
    return it != _colors.end() ? it->second : DefaultColor(_shader, property);
}

void Material::SetTextureOffset(const std::string& property, const Vector2& offset) { _offsets[property] = offset; }

Vector2 Material::GetTextureOffset(const std::string& property) const {
    auto it = _offsets.find(property);
    return it != _offsets.end() ? it->second : Vector2(0.f);
}

bool Material::HasProperty(const std::string& property) const {
    return _floats.count(property) || _vectors.count(property) || _colors.count(property) ||
           _offsets.count(property);
}

Material* Material::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it != Registry().end() ? it->second.get() : nullptr;
}

Material* Material::GetOrCreate(const std::string& name, ShaderKind shader) {
    auto& slot = Registry()[name];
    if (!slot) {
        slot = std::make_unique<Material>(name, shader);
    }
    return slot.get();
}

Material* Material::Default() { return GetOrCreate("Default", ShaderKind::Lit); }

} // namespace meadow
