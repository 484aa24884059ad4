#pragma once

#include "engine/render/Shader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ImDrawData;
struct ImDrawList;
struct ImDrawCmd;

namespace meadow {

// Draws a frame of ImGui draw lists. The frame's vertices and indices go up in one upload and the
// state is set once; each command's triangles are split into runs, in the list's order: solid
// fills (every vertex at the atlas' white pixel on the font texture) are drawn by an untextured
// program, only glyphs and images sample their texture. The picture is the one a single textured
// pass gives. The GL state the pass changes is put back as it found it.
class UiDrawPass {
public:
    UiDrawPass() = default;
    ~UiDrawPass();
    UiDrawPass(const UiDrawPass&) = delete;
    UiDrawPass& operator=(const UiDrawPass&) = delete;

    // Needs a current GL context; false (and a logged error) when a program does not build.
    bool Init();
    void Release();
    bool initialized() const { return _vao != 0; }

    // The font texture whose white pixel (at whitePixelUv) marks solid fills.
    void SetFontTexture(unsigned int texture, float whitePixelU, float whitePixelV);
    void Draw(const ImDrawData& data);

    // Off, every triangle samples its texture (one textured run per command): for comparisons.
    void SetSplitSolid(bool split) { _splitSolid = split; }

    struct Run {
        unsigned int firstIndex; // into the command's list
        unsigned int count;
        bool textured;
    };
    // The runs of one command of a list, in order; solid runs only on the font texture.
    void SplitRuns(const ImDrawList& list, const ImDrawCmd& cmd, std::vector<Run>& runs) const;

    struct Stats {
        size_t draws = 0;
        size_t solidTriangles = 0;
        size_t texturedTriangles = 0;
    };
    const Stats& stats() const { return _stats; }

private:
    bool UploadFrame(const ImDrawData& data);
    // The pass' state, with no texture bound and the textured program in use.
    void SetState(const ImDrawData& data, int framebufferWidth);

    Shader _textured;
    Shader _solid;
    unsigned int _vao = 0;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
    size_t _vertexCapacity = 0; // bytes
    size_t _indexCapacity = 0;
    unsigned int _fontTexture = 0;
    float _whiteU = -1.f, _whiteV = -1.f;
    bool _splitSolid = true;
    std::vector<Run> _runs;
    Stats _stats;
};

} // namespace meadow
