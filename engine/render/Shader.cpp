/*
 * Turns a pair of GLSL source strings into a linked GL program and feeds its uniforms. Build drops
 * the old program, compiles both stages, links them and keeps the result only if all of that
 * succeeds, so a failed rebuild leaves valid() false. The setters look locations up through a
 * cache that lives as long as the program, and they write to whichever program is current, so Use
 * must come before them.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"

#include <GL/glew.h>

#include <glm/gtc/type_ptr.hpp>

namespace meadow {

const char* Shader::VERSION_HEADER = "#version 330 core\nprecision highp float;\n";

namespace {

GLuint Compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    // The header goes first because GLSL wants #version ahead of the rest; the sources passed in
    // must not carry their own.
    const char* parts[] = {Shader::VERSION_HEADER, source.c_str()};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log::Error("Shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

Shader::~Shader() {
    Release();
}

bool Shader::Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource) {
    Release();
    _name = name;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!vs || !fs) {
        if (vs) {
            glDeleteShader(vs);
        }
        if (fs) {
            glDeleteShader(fs);
        }
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The attached shaders are only marked for deletion here and go away with the program, whether
    // the link succeeded or not.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        Log::Error("Shader " + name + " (link): " + info);
        glDeleteProgram(program);
        return false;
    }
    _program = program;
    return true;
}

void Shader::Release() {
    if (_program) {
        glDeleteProgram(_program);
        _program = 0;
    }
    // Locations belong to one linked program; kept across a rebuild, they could point at the wrong
    // uniforms.
    _locations.clear();
}

void Shader::Use() const {
    glUseProgram(_program);
}

int Shader::Location(const char* uniform) {
    auto it = _locations.find(uniform);
    if (it != _locations.end()) {
        return it->second;
    }
    int location = glGetUniformLocation(_program, uniform);
    // A name the program lacks yields -1, which is cached too; glUniform calls ignore -1, so
    // setting an unused uniform does nothing.
    _locations.emplace(uniform, location);
    return location;
}

void Shader::SetFloat(const char* uniform, float v) {
    glUniform1f(Location(uniform), v);
}
void Shader::SetInt(const char* uniform, int v) {
    glUniform1i(Location(uniform), v);
}
void Shader::SetVector2(const char* uniform, const Vector2& v) {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(v));
}
void Shader::SetVector3(const char* uniform, const Vector3& v) {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(v));
}
void Shader::SetVector4(const char* uniform, const Vector4& v) {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(v));
}
void Shader::SetMatrix4(const char* uniform, const Matrix4& m) {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

} // namespace meadow
