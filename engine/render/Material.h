#pragma once

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/render/ShaderKind.h"

#include <map>
#include <memory>
#include <string>

namespace meadow {

// A named surface shared by every renderer that uses it: changing a property changes them all
// (a field's growth, the belt's scroll). Properties are set by name; a property that was never
// set reads as its shader's default. Works without a window, so headless runs and tests set and
// read the same values the renderer draws.
class Material : public Object {
public:
    static constexpr const char* BASE_COLOR = "_BaseColor";

    Material(std::string name, ShaderKind shader = ShaderKind::Lit);

    ShaderKind shader() const { return _shader; }
    void SetShader(ShaderKind shader) { _shader = shader; }

    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property) const;
    void SetVector(const std::string& property, const Vector4& value);
    Vector4 GetVector(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value);
    Color GetColor(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vector2& offset);
    Vector2 GetTextureOffset(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    // The main colour ("_BaseColor").
    Color color() const { return GetColor(BASE_COLOR); }
    void SetColor(const Color& value) { SetColor(BASE_COLOR, value); }
    bool transparent() const { return color().a < 0.999f; }

    // Small dense id for draw ordering; stable for the run.
    uint32_t sortId() const { return _sortId; }

    // Shared assets, by name, for the whole run.
    static Material* Find(const std::string& name);
    // The existing material of that name (its shader is left alone), or a new one.
    static Material* GetOrCreate(const std::string& name, ShaderKind shader = ShaderKind::Lit);
    // White lit surface used by renderers that name no material.
    static Material* Default();

private:
    ShaderKind _shader;
    uint32_t _sortId;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Vector4, std::less<>> _vectors;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, Vector2, std::less<>> _offsets;
};

} // namespace meadow
