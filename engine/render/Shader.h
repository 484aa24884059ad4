#pragma once

#include "engine/math/Math.h"

#include <string>
#include <unordered_map>

namespace meadow {

// A linked GL program. Sources are written in the GLSL ES 3.0 subset; the version line is added
// here, so the same text can later be built for a phone.
class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles and links; on failure logs the GL message and returns false.
    bool Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    void Release();
    bool valid() const { return _program != 0; }
    void Use() const;

    int Location(const char* uniform);
    void SetFloat(const char* uniform, float v);
    void SetInt(const char* uniform, int v);
    void SetVector2(const char* uniform, const Vector2& v);
    void SetVector3(const char* uniform, const Vector3& v);
    void SetVector4(const char* uniform, const Vector4& v);
    void SetMatrix4(const char* uniform, const Matrix4& m);

    static const char* VERSION_HEADER;

private:
    unsigned _program = 0;
    std::string _name;
    std::unordered_map<std::string, int> _locations;
};

} // namespace meadow
