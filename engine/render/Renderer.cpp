#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"

#include <GL/glew.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

#include <cstddef>
#include <cstring>

namespace meadow {

namespace {

constexpr GLuint ATTR_POSITION = 0;
constexpr GLuint ATTR_NORMAL = 1;
constexpr GLuint ATTR_UV = 2;
constexpr GLuint ATTR_MODEL = 3; // four columns: 3..6
constexpr GLuint ATTR_COLOR = 7;

// Where a spot's soft rim begins, from its centre (0) to its edge (1).
constexpr float SHADOW_FALLOFF = 0.35f;
constexpr float PARTICLE_FALLOFF = 0.55f;

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

} // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    Shutdown();
}

bool Renderer::Init() {
    if (_initialized) {
        return true;
    }
    _initialized = true;
    _spot = std::make_unique<Shader>();
    bool ok = _spot->Build("spot", ShaderSources::SpotVertex(), ShaderSources::SpotFragment());
    for (size_t i = 0; i < _surface.size(); ++i) {
        const auto kind = static_cast<ShaderKind>(i);
        if (ProgramKind(kind) != kind) {
            continue;
        }
        // A kind with a fog-less form is built with fog only when a frame first needs it: each
        // program costs the driver memory, and the game's views never reach the fog.
        if (ShaderSources::FoglessForm(kind)) {
            _fogless[i] = std::make_unique<Shader>();
            ok = _fogless[i]->Build(std::string(ShaderKindName(kind)) + " (no fog)", ShaderSources::SurfaceVertex(kind),
                                    ShaderSources::SurfaceFragment(kind, false)) &&
                 ok;
        } else {
            ok = BuildSurface(kind) && ok;
        }
    }
    if (!ok) {
        Shutdown();
        return false;
    }
    glGenBuffers(1, &_instanceBuffer);
    // Mesa's software rasterisers name themselves in the renderer string.
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (renderer.find(software) != std::string::npos) {
            _flushTriangles = SOFTWARE_FLUSH_TRIANGLES;
            _piecesInFlight = SOFTWARE_PIECES_IN_FLIGHT;
        }
    }
    return true;
}

bool Renderer::BuildSurface(ShaderKind kind) {
    auto& program = _surface[static_cast<size_t>(kind)];
    program = std::make_unique<Shader>();
    if (!program->Build(ShaderKindName(kind), ShaderSources::SurfaceVertex(kind), ShaderSources::SurfaceFragment(kind))) {
        program.reset();
        return false;
    }
    return true;
}

ShaderKind Renderer::ProgramKind(ShaderKind kind) {
    // An unlit surface is a lit one under a light that leaves its colour as it is.
    return kind == ShaderKind::Unlit ? ShaderKind::Lit : kind;
}

void Renderer::Shutdown() {
    if (!_initialized && !_instanceBuffer && _meshes.empty()) {
        return;
    }
    for (auto& [mesh, gpu] : _meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    _meshes.clear();
    SetCounting(false);
    if (_instanceBuffer) {
        glDeleteBuffers(1, &_instanceBuffer);
        _instanceBuffer = 0;
        _instanceCapacity = 0;
    }
    for (auto& s : _surface) {
        s.reset();
    }
    for (auto& s : _fogless) {
        s.reset();
    }
    _surfaceFailed = {};
    _spot.reset();
    _drawStates = 0;
    _initialized = false;
}

bool Renderer::SetCounting(bool on) {
    if (!on || !_initialized || !GLEW_ARB_pipeline_statistics_query) {
        if (_counters[0]) {
            glDeleteQueries(2, _counters.data());
            _counters = {};
        }
        return !on;
    }
    if (!_counters[0]) {
        glGenQueries(2, _counters.data());
    }
    return true;
}

void Renderer::SetViewport(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

void Renderer::PrepareFrame() {
    if (!_initialized || _flushTriangles == 0) {
        return;
    }
    glViewport(0, 0, _width, _height);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFlush();
    _preparedSize = {_width, _height};
}

void Renderer::BeginFrame(const ViewProjection& view, float time) {
    _view = view;
    _time = time;
    _batcher.Clear();
    _submissions.clear();
    _shadows.clear();
    _particles.clear();
    _stats = {};
}

void Renderer::Submit(const Mesh* mesh, const Material* material, const Matrix4& model, const Color& color) {
    if (!mesh || !material) {
        return;
    }
    ++_stats.submitted;
    Vector3 center = Vector3(model * Vector4(mesh->bounds().center, 1.f));
    float scale =
        std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    if (!_view.SphereVisible(center, mesh->boundingRadius() * scale)) {
        return;
    }
    // The world box around the mesh's box: each world axis gathers the absolute share of the
    // model's three axes.
    const glm::mat3 axes(model);
    const Vector3 e = mesh->bounds().extents;
    const Vector3 extents = glm::abs(axes[0]) * e.x + glm::abs(axes[1]) * e.y + glm::abs(axes[2]) * e.z;
    const float depth = glm::dot(center - _view.position(), _view.forward());
    const float radius = mesh->boundingRadius() * scale;
    // The crop shader's growth reads the mesh it is given; plants keep theirs.
    if (depth > radius && material->shader() != ShaderKind::Crop) {
        const float radiusPixels = radius * _view.projection()[1][1] * 0.5f * _view.pixelHeight() / depth;
        mesh = _detail.For(mesh, radiusPixels);
    }
    _submissions.push_back({mesh, material, model, color, Bounds{center, extents}, depth});
}

void Renderer::SubmitBlobShadow(const Vector3& groundPoint, float radius, float opacity) {
    if (radius <= 0.f || opacity <= 0.f || !_view.SphereVisible(groundPoint, radius)) {
        return;
    }
    // The unit quad faces -Z; a quarter turn about X lays it on the ground facing up.
    Matrix4 m = glm::translate(Matrix4(1.f), groundPoint + Vector3(0.f, lighting.shadowLift, 0.f));
    m = glm::rotate(m, glm::radians(90.f), Vec3::right);
    m = glm::scale(m, Vector3(radius * 2.f));
    m[2] = Vector4(SHADOW_FALLOFF, -1.f, 0.f, 0.f); // never left out
    _shadows.push_back({m, Color(lighting.shadowColor.r, lighting.shadowColor.g, lighting.shadowColor.b, opacity)});
}

void Renderer::SubmitParticle(const Vector3& position, float size, const Color& color) {
    if (size <= 0.f || color.a <= 0.f || !_view.SphereVisible(position, size)) {
        return;
    }
    // Facing the camera: its axes in world space are the (mirrored) view matrix's rows.
    const Matrix4& v = _view.view();
    Matrix4 m;
    m[0] = Vector4(v[0][0], v[1][0], v[2][0], 0.f) * size;
    m[1] = Vector4(v[0][1], v[1][1], v[2][1], 0.f) * size;
    // Pixels left all but transparent are not blended at all.
    m[2] = Vector4(PARTICLE_FALLOFF, 0.003f, 0.f, 0.f);
    m[3] = Vector4(position, 1.f);
    _particles.push_back({m, color});
}

void Renderer::SubmitScene() {
    for (MeshRenderer* r : MeshRenderer::Visible()) {
        if (r->isActiveAndEnabled()) {
            Submit(r->mesh(), r->sharedMaterial(), r->transform()->localToWorldMatrix(), r->color());
        }
    }
    for (BlobShadow* b : BlobShadow::Visible()) {
        if (b->isActiveAndEnabled()) {
            SubmitBlobShadow(b->transform()->position(), b->radius(), b->opacity());
        }
    }
    for (ParticleEffect* e : ParticleEffect::Live()) {
        for (const ParticleEffect::Particle& p : e->particles()) {
            SubmitParticle(p.position, e->SizeOf(p), e->ColorOf(p));
        }
    }
}

namespace {

// A model matrix that only scales and moves: the box it draws is its own world bounds.
bool AxisAligned(const Matrix4& model) {
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            if (r != c && std::fabs(model[c][r]) > 1e-5f * (std::fabs(model[c][c]) + 1e-6f)) {
                return false;
            }
        }
    }
    return true;
}

// The flat-coloured shaders whose look does not depend on where the mesh's own coordinates lie, so
// that a box or plane drawn in pieces looks as it does whole.
bool Divisible(const Renderer::Submission& s, const Mesh* box, const Mesh* plane) {
    const ShaderKind shader = s.material->shader();
    return (s.mesh == box || s.mesh == plane) &&
           (shader == ShaderKind::Lit || shader == ShaderKind::Unlit || shader == ShaderKind::Water) &&
           AxisAligned(s.model) && s.model[0][0] > 0.f && s.model[1][1] > 0.f && s.model[2][2] > 0.f;
}

} // namespace

void Renderer::CullOccluded() {
    const Mesh* box = Mesh::Find("Box");
    const Mesh* plane = Mesh::Find("Plane");
    _occluders.Begin(_view.position(), _view.nearPlane());
    for (const Submission& s : _submissions) {
        if (s.mesh == box && !s.material->transparent() && s.color.a * s.material->color().a >= 0.999f &&
            s.material->shader() != ShaderKind::Crop && AxisAligned(s.model)) {
            _occluders.Offer(s.bounds);
        }
    }
    for (const Submission& s : _submissions) {
        // The crop shader moves vertices beyond the mesh's box.
        if (s.material->shader() == ShaderKind::Crop) {
            _batcher.Add(s.mesh, s.material, s.model, s.color, s.depth);
            continue;
        }
        if (_occluders.size() > 0 && _occluders.Hides(s.bounds)) {
            ++_stats.occluded;
            continue;
        }
        const bool divisible = Divisible(s, box, plane);
        const bool ground = divisible && GroundLayer(s.bounds, _view.position());
        // Seen from above, the higher of two ground layers is the nearer one.
        const float depth = ground ? _view.position().y - s.bounds.max().y : s.depth;
        Bounds core;
        if (divisible && _occluders.size() > 0 && _occluders.HiddenCore(s.bounds, core)) {
            ++_stats.divided;
            if (s.mesh == box && _occluders.SeenFromAbove(s.bounds, core)) {
                AddOpenTop(s, core, ground, depth);
            } else {
                AddAround(s, s.bounds, core, ground, depth, 0);
            }
            continue;
        }
        _batcher.Add(s.mesh, s.material, s.model, s.color, depth, ground);
    }
}

// The clear's colour would be drawn over everywhere when one opaque flat top fills the view: culling
// only ever leaves out what something drawn covers. A software rasteriser pays a whole pass over
// the colour buffer for a clear. Nothing can be seen beyond such a top, so its farthest point in
// view bounds the depth of everything in the picture.
bool Renderer::GroundFillsView(float& farthest) const {
    const Mesh* box = Mesh::Find("Box");
    const Mesh* plane = Mesh::Find("Plane");
    bool filled = false;
    for (const Submission& s : _submissions) {
        float depth = 0.f;
        if (Divisible(s, box, plane) && !s.material->transparent() &&
            s.color.a * s.material->color().a >= 0.999f && _view.TopFillsView(s.bounds, &depth)) {
            farthest = filled ? std::min(farthest, depth) : depth;
            filled = true;
        }
    }
    return filled;
}

bool Renderer::GroundLayer(const Bounds& bounds, const Vector3& eye) {
    const float side = 2.f * std::min(bounds.extents.x, bounds.extents.z);
    return side >= GROUND_LAYER_SIDE && 2.f * bounds.extents.y * 10.f <= side && bounds.max().y < eye.y;
}

// A layer with a hidden core is drawn as the eight pieces around it (a 3 x 3 grid without its
// middle, so that neighbouring pieces share whole edges and leave no cracks), each the same
// mesh scaled to its piece. A piece with a hidden core of its own (the ground between a field and
// a floor) is divided again, up to MAX_DIVISIONS deep.
void Renderer::AddAround(const Submission& s, const Bounds& part, const Bounds& core, bool ground, float groundDepth,
                         int division) {
    const Vector3 lo = part.min();
    const Vector3 hi = part.max();
    const float xs[4] = {lo.x, core.min().x, core.max().x, hi.x};
    const float zs[4] = {lo.z, core.min().z, core.max().z, hi.z};
    const Vector3 meshLo = s.mesh->bounds().min();
    const Vector3 meshSize = s.mesh->bounds().size();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if ((i == 1 && j == 1) || xs[i + 1] <= xs[i] || zs[j + 1] <= zs[j]) {
                continue;
            }
            const Bounds piece = Bounds::FromMinMax({xs[i], lo.y, zs[j]}, {xs[i + 1], hi.y, zs[j + 1]});
            Bounds inner;
            if (division + 1 < MAX_DIVISIONS && _occluders.HiddenCore(piece, inner, &s.bounds)) {
                AddAround(s, piece, inner, ground, groundDepth, division + 1);
                continue;
            }
            Matrix4 model = s.model;
            model[0][0] = (xs[i + 1] - xs[i]) / meshSize.x;
            model[3][0] = xs[i] - model[0][0] * meshLo.x;
            model[2][2] = (zs[j + 1] - zs[j]) / meshSize.z;
            model[3][2] = zs[j] - model[2][2] * meshLo.z;
            const float depth = ground ? groundDepth : glm::dot(piece.center - _view.position(), _view.forward());
            _batcher.Add(s.mesh, s.material, model, s.color, depth, ground);
        }
    }
}

// A box seen from above with a core hidden under its top keeps its sides and bottom whole and has
// its top drawn as planes around the core: boxes for pieces would add a wall along every cut, and
// the software rasteriser pays for their pixels under the top.
void Renderer::AddOpenTop(const Submission& s, const Bounds& core, bool ground, float groundDepth) {
    static const Mesh* const open = Mesh::Register("Box (open top)", Primitives::OpenBox());
    _batcher.Add(open, s.material, s.model, s.color, ground ? groundDepth : s.depth, ground);
    Submission top = s;
    top.mesh = Mesh::Find("Plane");
    top.bounds = Bounds::FromMinMax({s.bounds.min().x, s.bounds.max().y, s.bounds.min().z}, s.bounds.max());
    top.model = Matrix4(1.f);
    top.model[3][1] = top.bounds.max().y;
    AddAround(top, top.bounds, core, ground, groundDepth, 0);
}

bool Renderer::RenderScene(const Camera* camera, float time) {
    if (!camera) {
        BeginFrame(ViewProjection({0.f, 0.f, 0.f}, IdentityQuat(), 60.f, 0.3f, 100.f, static_cast<float>(_width),
                                  static_cast<float>(_height)),
                   time);
        EndFrame();
        return false;
    }
    if (const Light* sun = Light::sun()) {
        sun->ApplyTo(lighting);
    }
    BeginFrame(ViewProjection(camera->transform()->position(), camera->transform()->rotation(), camera->fieldOfView(),
                              camera->nearClipPlane(), camera->farClipPlane(), static_cast<float>(_width),
                              static_cast<float>(_height)),
               time);
    SubmitScene();
    EndFrame();
    return true;
}

Renderer::GpuMesh& Renderer::Upload(const Mesh* mesh) {
    GpuMesh& gpu = _meshes[mesh];
    if (gpu.vao && gpu.version == mesh->version()) {
        return gpu;
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    const MeshData& data = mesh->data();
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(Vertex), data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(ATTR_POSITION);
    glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(ATTR_NORMAL);
    glVertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(ATTR_UV);
    glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(ATTR_MODEL + i);
        glVertexAttribDivisor(ATTR_MODEL + i, 1);
    }
    glEnableVertexAttribArray(ATTR_COLOR);
    glVertexAttribDivisor(ATTR_COLOR, 1);
    gpu.indexCount = static_cast<int>(data.indices.size());
    gpu.version = mesh->version();
    return gpu;
}

// GL 3.3 has no base instance, so each batch points the instance attributes at its own slice.
void Renderer::BindInstances(size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    size_t base = firstInstance * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(ATTR_MODEL + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(base + offsetof(InstanceData, model) + i * sizeof(Vector4)));
    }
    glVertexAttribPointer(ATTR_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          Offset(base + offsetof(InstanceData, color)));
}

void Renderer::DrawInstances(const GpuMesh& gpu, size_t firstInstance, size_t count) {
    const size_t triangles = static_cast<size_t>(gpu.indexCount / 3);
    const size_t chunk = _flushTriangles > 0 ? std::max<size_t>(1, _flushTriangles / std::max<size_t>(triangles, 1))
                                             : count;
    for (size_t done = 0; done < count; done += chunk) {
        const size_t n = std::min(chunk, count - done);
        BindInstances(firstInstance + done);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
        _unflushedTriangles += triangles * n;
        if (_flushTriangles > 0 && _unflushedTriangles >= _flushTriangles) {
            HandOver();
        }
    }
}

void Renderer::HandOver() {
    GLsync fence = _piecesInFlight > 0 ? glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0) : nullptr;
    glFlush();
    _unflushedTriangles = 0;
    ++_stats.flushes;
    if (!fence) {
        return;
    }
    _handedOver.push_back(fence);
    while (_handedOver.size() > _piecesInFlight) {
        // A second at most: should the driver never signal, the frame goes on after that rather
        // than hang (its swap waits for the work in any case).
        glClientWaitSync(static_cast<GLsync>(_handedOver.front()), 0, 1'000'000'000);
        glDeleteSync(static_cast<GLsync>(_handedOver.front()));
        _handedOver.pop_front();
        ++_stats.waits;
    }
}

void Renderer::ForgetHandedOver() {
    for (void* fence : _handedOver) {
        glDeleteSync(static_cast<GLsync>(fence));
    }
    _handedOver.clear();
}

void Renderer::SetFrameUniforms(Shader& shader, bool unlit) {
    shader.Use();
    shader.SetMatrix4("u_viewProj", _view.viewProjection());
    shader.SetVector3("u_cameraPos", _view.position());
    shader.SetFloat("u_time", _time);
    shader.SetVector3("u_lightDir", -Normalized(lighting.sunDirection));
    shader.SetVector3("u_lightColor", unlit ? Vector3(0.f) : Vector3(lighting.sunColor));
    shader.SetVector3("u_skyColor", unlit ? Vector3(1.f) : Vector3(lighting.skyAmbient));
    shader.SetVector3("u_groundColor", unlit ? Vector3(1.f) : Vector3(lighting.groundAmbient));
    shader.SetVector3("u_fogColor", Vector3(lighting.skyColor));
    shader.SetVector2("u_fogRange", Vector2(lighting.fogStart, lighting.fogEnd));
}

void Renderer::SetMaterialUniforms(Shader& shader, const Material& material, const Mesh& mesh) {
    switch (material.shader()) {
    case ShaderKind::Crop: {
        shader.SetFloat("u_growth", material.GetFloat("_GrowthPercent"));
        shader.SetVector2("u_meshRangeY", Vector2(mesh.bounds().min().y, mesh.bounds().max().y));
        shader.SetVector4("u_push0",
                          Vector4(Vector3(material.GetVector("_PlayerPosition")), material.GetFloat("_PushForce")));
        float dogForce = material.HasProperty("_DogPosition") ? material.GetFloat("_DogPushForce") : 0.f;
        shader.SetVector4("u_push1", Vector4(Vector3(material.GetVector("_DogPosition")), dogForce));
        shader.SetFloat("u_pushRadius", material.GetFloat("_PushRadius"));
        break;
    }
    case ShaderKind::Belt:
        shader.SetVector2("u_offset", material.GetTextureOffset("_BaseMap"));
        shader.SetVector3("u_stripeColor", Vector3(material.GetColor("_StripeColor")));
        shader.SetFloat("u_stripesPerUnit", material.GetFloat("_StripesPerUnit"));
        break;
    default:
        break;
    }
}

void Renderer::CountDrawState(size_t program, bool blended) {
    static_assert((static_cast<size_t>(ShaderKind::Count) * 2 + 1) * 2 <= 32, "a bit per program and blending");
    _drawStates |= 1u << (program * 2 + (blended ? 1 : 0));
}

size_t Renderer::drawStates() const {
    return static_cast<size_t>(std::popcount(_drawStates));
}

// Fog-less programs count after the surface kinds' own.
Shader& Renderer::Program(ShaderKind kind, bool blended) {
    const auto k = static_cast<size_t>(ProgramKind(kind));
    // A program with fog that cannot be built leaves the fog out (the build logs why, once).
    if (_fogged && !_surface[k] && !_surfaceFailed[k]) {
        _surfaceFailed[k] = !BuildSurface(ProgramKind(kind));
    }
    const bool fogless = _fogless[k] && (!_fogged || !_surface[k]);
    CountDrawState(fogless ? _surface.size() + 1 + k : k, blended);
    return fogless ? *_fogless[k] : *_surface[k];
}

void Renderer::DrawBatches(bool transparent) {
    int current = -1;
    for (const DrawBatch& batch : _batcher.batches()) {
        if (batch.transparent != transparent) {
            continue;
        }
        Shader& shader = Program(batch.shader, transparent);
        if (static_cast<int>(batch.shader) != current) {
            current = static_cast<int>(batch.shader);
            SetFrameUniforms(shader, batch.shader == ShaderKind::Unlit);
        }
        SetMaterialUniforms(shader, *batch.material, *batch.mesh);
        GpuMesh& gpu = Upload(batch.mesh);
        glBindVertexArray(gpu.vao);
        DrawInstances(gpu, batch.first, batch.count);
        ++_stats.batches;
    }
}

void Renderer::EndFrame() {
    if (!_initialized) {
        return;
    }
    CullOccluded();
    _batcher.Build();
    _stats.visible = _batcher.instances().size();
    _stats.shadows = _shadows.size();
    _stats.particles = _particles.size();

    _upload.clear();
    _upload.reserve(_batcher.instances().size() + _shadows.size() + _particles.size());
    _upload.insert(_upload.end(), _batcher.instances().begin(), _batcher.instances().end());
    size_t shadowFirst = _upload.size();
    _upload.insert(_upload.end(), _shadows.begin(), _shadows.end());
    size_t particleFirst = _upload.size();
    _upload.insert(_upload.end(), _particles.begin(), _particles.end());

    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    size_t bytes = _upload.size() * sizeof(InstanceData);
    if (bytes > _instanceCapacity) {
        _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
    }
    // Orphaning the old storage lets the driver keep drawing last frame's data while we write.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    if (bytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _upload.data());
    }

    if (_counters[0]) {
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, _counters[0]);
        glBeginQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, _counters[1]);
    }
    glViewport(0, 0, _width, _height);
    glClearColor(lighting.skyColor.r, lighting.skyColor.g, lighting.skyColor.b, 1.f);
    float farthest = 0.f;
    _stats.skyCleared = !GroundFillsView(farthest);
    // The fog grows from its start on: nearer than that, every pixel keeps its colour.
    _fogged = _stats.skyCleared || farthest > lighting.fogStart;
    _stats.fogged = _fogged;
    const bool prepared = _preparedSize == std::array<int, 2>{_width, _height};
    _preparedSize = {};
    // The stencil shares the depth buffer's words: cleared with it, the rasteriser fills whole
    // words; depth alone is a read-modify-write of every pixel that keeps the stencil bits.
    const GLbitfield clear = (_stats.skyCleared ? GL_COLOR_BUFFER_BIT : 0) |
                             (prepared ? 0 : GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (clear) {
        glClear(clear);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind outward counter-clockwise in world space; the Z mirror of the view matrix
    // (ViewProjection::View) makes them clockwise on screen.
    glFrontFace(GL_CW);
    DrawBatches(false);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const Mesh* quad = Mesh::Find("Quad");
    if (!_shadows.empty()) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.f, -1.f);
        SetFrameUniforms(*_spot);
        CountDrawState(_surface.size(), true);
        GpuMesh& gpu = Upload(quad);
        glBindVertexArray(gpu.vao);
        DrawInstances(gpu, shadowFirst, _shadows.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }

    DrawBatches(true);

    if (!_particles.empty()) {
        glDisable(GL_CULL_FACE);
        SetFrameUniforms(*_spot);
        CountDrawState(_surface.size(), true);
        GpuMesh& gpu = Upload(quad);
        glBindVertexArray(gpu.vao);
        DrawInstances(gpu, particleFirst, _particles.size());
        glEnable(GL_CULL_FACE);
    }

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // The rest of the frame is drawn while the caller goes on (to the UI, say).
    if (_flushTriangles > 0 && _unflushedTriangles > 0) {
        HandOver();
    }
    _unflushedTriangles = 0;
    // The pieces left are drawn by the swap at the latest; their fences are not needed for that.
    ForgetHandedOver();
    if (_counters[0]) {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB);
        GLuint64 fragments = 0, triangles = 0;
        glGetQueryObjectui64v(_counters[0], GL_QUERY_RESULT, &fragments);
        glGetQueryObjectui64v(_counters[1], GL_QUERY_RESULT, &triangles);
        _stats.fragments = fragments;
        _stats.triangles = triangles;
    }
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!_initialized) {
        return false;
    }
    width = _width;
    height = _height;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run from the bottom up.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
    }
    // The window's alpha channel holds whatever blending left there; a picture is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return glGetError() == GL_NO_ERROR;
}

void Renderer::Finish() const {
    if (_initialized) {
        glFinish();
    }
}

bool Renderer::SaveScreenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("Screenshot: cannot read the frame");
        return false;
    }
    return PngWriter::Write(path, w, h, rgba);
}

} // namespace meadow
