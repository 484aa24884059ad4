#pragma once

#include "engine/core/DataAsset.h"
#include "engine/math/Math.h"
#include "engine/render/ShaderKind.h"

#include <memory>
#include <string>
#include <vector>

namespace meadow {

class FieldVisitor;

// A named surface shared by every renderer that uses it: changing a property changes them all
// (a field's growth, the belt's scroll). Properties are set by name; a property that was never
// set reads as its shader's default. Works without a window, so headless runs and tests set and
// read the same values the renderer draws.
//
// Materials are data assets: assets/data/<Name>.json, {"type": "Material", "fields": {"_shader":
// "Crop", "_color": [r, g, b, a], "_floats": [{"name": "_GrowthPercent", "value": 1}]}}, reached
// from fields as "asset:<Name>"; or made in code with GetOrCreate. Both are found by name.
class Material : public DataAsset {
public:
    static constexpr const char* BASE_COLOR = "_BaseColor";

    template <class T> struct Property {
        std::string name;
        T value{};
        void Fields(FieldVisitor& f);
    };

    Material();
    explicit Material(std::string name, ShaderKind shader = ShaderKind::Lit);
    ~Material() override;

    ShaderKind shader() const { return _shader; }
    void SetShader(ShaderKind shader) { _shader = shader; }

    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property) const;
    void SetVector(const std::string& property, const Vector4& value);
    Vector4 GetVector(const std::string& property) const;
    // "_BaseColor" (or "_Color") is the main colour; other names are extra colours of the shader.
    void SetColor(const std::string& property, const Color& value);
    Color GetColor(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vector2& offset);
    Vector2 GetTextureOffset(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    const Color& color() const { return _color; }
    void SetColor(const Color& value) { _color = value; }
    bool transparent() const { return _color.a < 0.999f; }

    // Small dense id for draw ordering; stable for the run.
    uint32_t sortId() const { return _sortId; }

    void Fields(FieldVisitor& f) override;
    // A material loaded from a file becomes findable by its name.
    void OnLoaded() override;

    static Material* Find(const std::string& name);
    // The material of that name (its shader is left alone), or a new one owned for the run.
    static Material* GetOrCreate(const std::string& name, ShaderKind shader = ShaderKind::Lit);
    // White lit surface used by renderers that name no material.
    static Material* Default();

private:
    void Register();

    ShaderKind _shader = ShaderKind::Lit;
    Color _color = Colors::white;
    std::vector<Property<float>> _floats;
    std::vector<Property<Vector4>> _vectors;
    std::vector<Property<Color>> _colors;
    std::vector<Property<Vector2>> _offsets;
    uint32_t _sortId;
};

} // namespace meadow
