/*
 * Draws a frame of Dear ImGui output with two programs: one samples a texture, the other writes
 * the vertex colour alone. Draw does nothing until Init has succeeded. It saves the GL state,
 * packs the lists into one vertex and one index buffer, then walks the commands in order, cutting
 * them into textured and solid runs by the font texture and white texel given to SetFontTexture.
 * The current program and texture are tracked to skip repeated binds, so they must agree with what
 * SetState leaves.
 */
#include "engine/render/UiDrawPass.h"

#include "engine/core/Log.h"

#include <GL/glew.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace meadow {

namespace {

const char* const VERTEX_SOURCE = R"(
uniform mat4 projection;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
out vec2 fragUv;
out vec4 fragColor;
void main() {
    fragUv = uv;
    fragColor = color;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

const char* const TEXTURED_FRAGMENT = R"(
uniform sampler2D image;
in vec2 fragUv;
in vec4 fragColor;
out vec4 outColor;
void main() {
    outColor = fragColor * texture(image, fragUv);
}
)";

// Colour stays at location 2 so that both programs can read the same vertex array; the uv at
// location 1 is simply not consumed.
const char* const SOLID_VERTEX_SOURCE = R"(
uniform mat4 projection;
layout(location = 0) in vec2 position;
layout(location = 2) in vec4 color;
out vec4 fragColor;
void main() {
    fragColor = color;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

const char* const SOLID_FRAGMENT = R"(
in vec4 fragColor;
out vec4 outColor;
void main() {
    outColor = fragColor;
}
)";

constexpr GLenum INDEX_TYPE = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

// What the pass changes, read before and put back after.
struct SavedState {
    GLint program = 0, vao = 0, arrayBuffer = 0, activeTexture = 0, texture = 0;
    GLint viewport[4] = {}, scissorBox[4] = {};
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint blendEquationRgb = 0, blendEquationAlpha = 0;
    GLboolean blend = GL_FALSE, cull = GL_FALSE, depth = GL_FALSE, scissor = GL_FALSE;

    void Read() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // Texture bindings are per unit, so unit 0, which the pass draws with, is selected once
        // the caller's unit has been read.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquationRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }

    void Restore() const {
        auto enable = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        glUseProgram(static_cast<GLuint>(program));
        // Must precede glActiveTexture: the saved texture was read from unit 0, not from the
        // caller's active unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb), static_cast<GLenum>(blendEquationAlpha));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        enable(GL_BLEND, blend);
        enable(GL_CULL_FACE, cull);
        enable(GL_DEPTH_TEST, depth);
        enable(GL_SCISSOR_TEST, scissor);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    }
};

// Room for at least `bytes`, grown in steps so that a UI that changes a little keeps its buffer.
size_t Grown(size_t capacity, size_t bytes) {
    if (capacity >= bytes) {
        return capacity;
    }
    // From empty, 10000 bytes give the minimum of 65536; 100000 bytes give 150000, which then
    // serves until a frame needs more. The capacity never shrinks.
    return std::max(bytes + bytes / 2, size_t{64} * 1024);
}

} // namespace

UiDrawPass::~UiDrawPass() {
    Release();
}

bool UiDrawPass::Init() {
    // The vertex array is created only after both programs link, so a nonzero handle means the
    // programs are ready and a repeated call has nothing to do.
    if (_vao) {
        return true;
    }
    if (!_textured.Build("ui textured", VERTEX_SOURCE, TEXTURED_FRAGMENT) ||
        !_solid.Build("ui solid", SOLID_VERTEX_SOURCE, SOLID_FRAGMENT)) {
        Release();
        return false;
    }
    GLint boundVao = 0, boundBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // The element buffer binding is stored in the bound vertex array, so later uploads and draws
    // reach this index buffer by binding _vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), offset(IM_OFFSETOF(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), offset(IM_OFFSETOF(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), offset(IM_OFFSETOF(ImDrawVert, col)));
    glBindVertexArray(static_cast<GLuint>(boundVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(boundBuffer));
    // SetInt writes to the current program, hence Use first. The sampler's unit stays with the
    // program, so once is enough.
    _textured.Use();
    _textured.SetInt("image", 0);
    glUseProgram(0);
    return true;
}

// Can be called repeatedly or after a failed Init, since the handles are zeroed. The font texture
// is only referenced and is not deleted here.
void UiDrawPass::Release() {
    if (_vao) {
        glDeleteVertexArrays(1, &_vao);
        glDeleteBuffers(1, &_vertexBuffer);
        glDeleteBuffers(1, &_indexBuffer);
    }
    _vao = _vertexBuffer = _indexBuffer = 0;
    _vertexCapacity = _indexCapacity = 0;
    _textured.Release();
    _solid.Release();
}

void UiDrawPass::SetFontTexture(unsigned int texture, float whitePixelU, float whitePixelV) {
    _fontTexture = texture;
    _whiteU = whitePixelU;
    _whiteV = whitePixelV;
}

// Cuts a command into runs of neighbouring triangles that need the same program. Triangles are not
// reordered, since blending depends on draw order. With IdxOffset 30 and triangles solid, solid,
// textured, the runs are {30, 6, false} and {36, 3, true}.
void UiDrawPass::SplitRuns(const ImDrawList& list, const ImDrawCmd& cmd, std::vector<Run>& runs) const {
    runs.clear();
    const unsigned int count = cmd.ElemCount - cmd.ElemCount % 3;
    if (count == 0) {
        return;
    }
    // White texel coordinates mean something only in the font texture, so a command with another
    // image stays one textured run.
    if (!_splitSolid || static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId)) != _fontTexture) {
        runs.push_back({cmd.IdxOffset, count, true});
        return;
    }
    const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
    const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
    const auto white = [&](ImDrawIdx i) { return vertices[i].uv.x == _whiteU && vertices[i].uv.y == _whiteV; };
    for (unsigned int t = 0; t < count; t += 3) {
        // All three corners must sit on the white texel; with one elsewhere, the uv would vary
        // across the triangle.
        const bool textured = !(white(indices[t]) && white(indices[t + 1]) && white(indices[t + 2]));
        if (!runs.empty() && runs.back().textured == textured) {
            runs.back().count += 3;
        } else {
            runs.push_back({cmd.IdxOffset + t, 3, textured});
        }
    }
}

// Expects _vao to be bound, as the index uploads go to the element buffer it holds. Returns false
// before touching a buffer when there are no vertices or no indices.
bool UiDrawPass::UploadFrame(const ImDrawData& data) {
    const size_t vertexBytes = static_cast<size_t>(data.TotalVtxCount) * sizeof(ImDrawVert);
    const size_t indexBytes = static_cast<size_t>(data.TotalIdxCount) * sizeof(ImDrawIdx);
    if (vertexBytes == 0 || indexBytes == 0) {
        return false;
    }
    _vertexCapacity = Grown(_vertexCapacity, vertexBytes);
    _indexCapacity = Grown(_indexCapacity, indexBytes);
    // Fresh storage each frame: the rasteriser may still be reading the last frame's.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacity), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indexCapacity), nullptr, GL_STREAM_DRAW);
    size_t vertexAt = 0, indexAt = 0;
    // Lists are packed back to back in the order Draw walks them; its listVertex and listIndex
    // offsets rely on this layout.
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const size_t v = static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert);
        const size_t i = static_cast<size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexAt), static_cast<GLsizeiptr>(v),
                        list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indexAt), static_cast<GLsizeiptr>(i),
                        list.IdxBuffer.Data);
        vertexAt += v;
        indexAt += i;
    }
    return true;
}

void UiDrawPass::SetState(const ImDrawData& data, int framebufferWidth) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour uses straight alpha, while the alpha channel accumulates coverage: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    const int framebufferHeight = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    // Maps display coordinates, y down, to clip space. For position 0,0 and size 800 by 600, the
    // corner 0,0 goes to -1,1 and 800,600 goes to 1,-1.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    const Matrix4 projection(Vector4(2.f / (r - l), 0.f, 0.f, 0.f), Vector4(0.f, 2.f / (t - b), 0.f, 0.f),
                             Vector4(0.f, 0.f, -1.f, 0.f), Vector4((r + l) / (l - r), (t + b) / (b - t), 0.f, 1.f));
    // Both programs get the matrix because a frame can switch between them. The textured one comes
    // last and stays current, which Draw's program variable assumes.
    _solid.Use();
    _solid.SetMatrix4("projection", projection);
    _textured.Use();
    _textured.SetMatrix4("projection", projection);
    glBindVertexArray(_vao);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void UiDrawPass::Draw(const ImDrawData& data) {
    _stats = {};
    const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (!_vao || width <= 0 || height <= 0 || data.CmdListsCount == 0) {
        return;
    }
    SavedState saved;
    saved.Read();
    glBindVertexArray(_vao);
    if (!UploadFrame(data)) {
        saved.Restore();
        return;
    }
    SetState(data, width);
    const Shader* program = &_textured;
    GLuint texture = 0;
    const ImVec2 origin = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    unsigned int listVertex = 0, listIndex = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset callback is a marker value, not a callable function; the SetState call
                // below is what fulfils it.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
                    cmd.UserCallback(&list, &cmd);
                }
                // Whatever the callback changed, the next command starts from the pass' state.
                SetState(data, width);
                // Must mirror what SetState leaves bound, or a needed program switch or texture
                // bind would be skipped.
                program = &_textured;
                texture = 0;
                continue;
            }
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            // GL measures the scissor box from the bottom, ImGui from the top: at height 600, y0 =
            // 100 and y1 = 300 give a bottom of 300 and a height of 200.
            glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(height) - y1),
                      static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            SplitRuns(list, cmd, _runs);
            for (const Run& run : _runs) {
                const Shader* wanted = run.textured ? &_textured : &_solid;
                if (wanted != program) {
                    wanted->Use();
                    program = wanted;
                }
                const auto image = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId));
                if (run.textured && image != texture) {
                    glBindTexture(GL_TEXTURE_2D, image);
                    texture = image;
                }
                // Indices count from the list's own vertices, so the base vertex shifts them. If
                // the first list holds 100 vertices and 150 indices, a run at index 6 of the
                // second starts at 156, byte 312 with 2-byte indices, and has base 100 plus
                // VtxOffset.
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(run.count), INDEX_TYPE,
                                         reinterpret_cast<const void*>(
                                             static_cast<uintptr_t>(listIndex + run.firstIndex) * sizeof(ImDrawIdx)),
                                         static_cast<GLint>(listVertex + cmd.VtxOffset));
                ++_stats.draws;
                (run.textured ? _stats.texturedTriangles : _stats.solidTriangles) += run.count / 3;
            }
        }
        // Advances by the whole list, whether or not its commands were drawn, to match the packing
        // in UploadFrame.
        listVertex += static_cast<unsigned int>(list.VtxBuffer.Size);
        listIndex += static_cast<unsigned int>(list.IdxBuffer.Size);
    }
    saved.Restore();
}

} // namespace meadow
