#pragma once

#include "engine/math/Math.h"
#include "engine/render/BoxOccluders.h"
#include "engine/render/DrawBatcher.h"
#include "engine/render/MeshDetail.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ViewProjection.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace meadow {

class Camera;
class Mesh;
class Shader;
class Material;

struct RenderStats {
    size_t submitted = 0; // renderers offered this frame
    size_t visible = 0;   // left after culling
    size_t occluded = 0;  // in view but wholly behind a large opaque box
    size_t divided = 0;   // drawn in pieces around a core hidden under a large opaque box
    size_t batches = 0;   // instanced draws of surfaces
    size_t shadows = 0;
    size_t particles = 0;
    // False when an opaque ground's top filled the view, so that the colour was left uncleared.
    bool skyCleared = true;
    // False when no point in sight lay as far as the fog's start, so that it was not worked out.
    bool fogged = true;
    size_t flushes = 0; // times the frame's commands were handed to the GL before its end
    size_t waits = 0;   // pieces handed over that the frame made sure were drawn (waiting if not yet)
    // Counted by the GL only while Renderer::SetCounting is on (it waits for the frame's work):
    uint64_t fragments = 0; // fragment shader runs of the 3D frame
    uint64_t triangles = 0; // triangles left to rasterise after clipping
};

// Draws the 3D frame with OpenGL 3.3: surfaces in instanced batches, blob shadows and particle
// billboards. Needs a current GL context from Init to Shutdown. A frame is BeginFrame, any number
// of submissions (or SubmitScene for the components of the loaded scenes), then EndFrame.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs; false (and a log line) when the GL context cannot run them.
    bool Init();
    void Shutdown();
    bool initialized() const { return _initialized; }

    SceneLighting lighting;

    // Drawable size in pixels.
    void SetViewport(int width, int height);
    int width() const { return _width; }
    int height() const { return _height; }

    // Clears the depth for the coming frame ahead of it, where flushing is on (see
    // SetFlushTriangles), so that the rasteriser clears while the caller works out the frame; its
    // EndFrame then keeps that depth. Nothing may draw in between.
    void PrepareFrame();
    void BeginFrame(const ViewProjection& view, float time);
    // Culled against the view and, at EndFrame, against the largest opaque boxes of the frame;
    // the colour tints the material's colour.
    void Submit(const Mesh* mesh, const Material* material, const Matrix4& model, const Color& color);
    void SubmitBlobShadow(const Vector3& groundPoint, float radius, float opacity);
    void SubmitParticle(const Vector3& position, float size, const Color& color);
    // Every visible MeshRenderer, BlobShadow and ParticleEffect of the loaded scenes.
    void SubmitScene();
    void EndFrame();
    // The whole 3D frame of the scene through the camera; with no camera only the sky is drawn
    // (and false returned).
    bool RenderScene(const Camera* camera, float time);

    // Triangles after which the frame's commands so far are handed to the GL (a flush), 0 for
    // never. A software rasteriser's threads start drawing only at a flush: flushing as the frame
    // goes lets them draw while this thread works out the rest. A tiling GPU would store and reload
    // its tiles at each flush, so Init turns this on only for a software rasteriser.
    static constexpr size_t SOFTWARE_FLUSH_TRIANGLES = 1000;
    void SetFlushTriangles(size_t triangles) { _flushTriangles = triangles; }
    size_t flushTriangles() const { return _flushTriangles; }
    // Pieces handed over (at those flushes) that the rasteriser may still be drawing when the next
    // is handed over; the frame waits for the oldest beyond them, 0 for never. Each piece not yet
    // drawn keeps its binned triangles in the driver's memory: unbounded, a rasteriser that falls
    // behind (a wide view, a busy machine) lets most of a frame pile up there: up to 20 MB more
    // at the peak of a four-minute session. Two keep its threads fed while this thread works out
    // the next.
    static constexpr size_t SOFTWARE_PIECES_IN_FLIGHT = 2;
    void SetPiecesInFlight(size_t pieces) { _piecesInFlight = pieces; }
    size_t piecesInFlight() const { return _piecesInFlight; }

    const RenderStats& stats() const { return _stats; }
    // The pairs of program and blending (opaque or blended) drawn with since Init: the driver
    // compiles code for each at its first draw.
    size_t drawStates() const;
    // Has the GL count each frame's fragments and triangles into stats(), for benchmarks: reading
    // the counts waits for the frame's work. False when the GL cannot count them.
    bool SetCounting(bool on);

    // A surface offered for the frame, after the view's culling.
    struct Submission {
        const Mesh* mesh;
        const Material* material;
        Matrix4 model;
        Color color;
        Bounds bounds; // world-space box around the mesh
        float depth;   // of the bounds' centre along the view
    };
    const ViewProjection& view() const { return _view; }

    // The smallest side of a ground layer, in metres.
    static constexpr float GROUND_LAYER_SIDE = 4.f;
    // A ground layer: a flat-coloured box or plane lying flat under the eye, at least
    // GROUND_LAYER_SIDE across and a tenth as tall as wide (an island's grass, beach and sea, a field's
    // soil, a floor). Ground layers are drawn after the other opaque surfaces, which mostly stand on
    // them, so that the depth test spares the ground the pixels they cover.
    static bool GroundLayer(const Bounds& bounds, const Vector3& eye);

    // The drawn frame (read before the buffers are swapped), RGBA rows from the top.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    bool SaveScreenshot(const std::string& path) const;
    // Waits until the GPU has carried out every command given so far (for timing the frame's work).
    void Finish() const;

private:
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vbo = 0;
        unsigned ibo = 0;
        int indexCount = 0;
        uint32_t version = 0;
    };

    GpuMesh& Upload(const Mesh* mesh);
    void BindInstances(size_t firstInstance);
    // count instances of the bound mesh from firstInstance on, in draws of at most _flushTriangles
    // triangles (one instance at least) with a flush after each that brings the count to it.
    void DrawInstances(const GpuMesh& gpu, size_t firstInstance, size_t count);
    // Flushes the frame's commands so far, as one piece, keeping at most _piecesInFlight of them
    // undrawn.
    void HandOver();
    void ForgetHandedOver();
    // The kind whose program draws surfaces of this kind. Each program the driver holds costs
    // memory (its compiled variants, one per state it is drawn with), so kinds share one where
    // uniforms can tell them apart.
    static ShaderKind ProgramKind(ShaderKind kind);
    bool BuildSurface(ShaderKind kind);
    void SetFrameUniforms(Shader& shader, bool unlit = false);
    void SetMaterialUniforms(Shader& shader, const Material& material, const Mesh& mesh);
    void DrawBatches(bool transparent);
    void CountDrawState(size_t program, bool blended);
    void CullOccluded();
    // farthest: the largest distance along the view at which anything can be seen.
    bool GroundFillsView(float& farthest) const;
    Shader& Program(ShaderKind kind, bool blended);
    static constexpr int MAX_DIVISIONS = 3;
    void AddOpenTop(const Submission& s, const Bounds& core, bool ground, float groundDepth);
    void AddAround(const Submission& s, const Bounds& part, const Bounds& core, bool ground, float groundDepth,
                   int division);

    bool _initialized = false;
    int _width = 1;
    int _height = 1;
    float _time = 0.f;
    ViewProjection _view;
    std::vector<Submission> _submissions;
    BoxOccluders _occluders;
    DrawBatcher _batcher;
    MeshDetail _detail;
    std::vector<InstanceData> _shadows;
    std::vector<InstanceData> _particles;
    std::vector<InstanceData> _upload;
    RenderStats _stats;

    std::array<std::unique_ptr<Shader>, static_cast<size_t>(ShaderKind::Count)> _surface;
    std::array<std::unique_ptr<Shader>, static_cast<size_t>(ShaderKind::Count)> _fogless; // FoglessForm
    std::array<bool, static_cast<size_t>(ShaderKind::Count)> _surfaceFailed{};
    bool _fogged = true; // of the frame being drawn
    std::unique_ptr<Shader> _spot; // blob shadows and particles
    uint32_t _drawStates = 0;      // a bit per program (surface kinds, then the spots) and blending
    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    unsigned _instanceBuffer = 0;
    std::array<unsigned, 2> _counters{}; // fragment and triangle queries while counting
    size_t _instanceCapacity = 0;
    size_t _flushTriangles = 0;
    size_t _unflushedTriangles = 0;
    size_t _piecesInFlight = 0;
    std::deque<void*> _handedOver; // the GL's fences of the pieces, oldest first
    std::array<int, 2> _preparedSize{}; // of the depth PrepareFrame cleared, while unused
};

} // namespace meadow
