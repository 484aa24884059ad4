/*
 * Reads scene depth at the pixels each label asks about and turns it into a visibility some frames
 * later, using a ring of fenced pixel buffers. A frame runs BeginFrame, then Visibility for each
 * label, then EndFrame. Visibility records requests and pixels, EndFrame moves them into a slot
 * and starts the copies, and a later BeginFrame resolves that slot into _known. Each request keeps
 * its own matrix and corners, so old depth is judged by the view it was sampled with.
 */
#include "engine/render/LabelOcclusionReadback.h"

#include "engine/render/WorldLabelOcclusion.h"

#include <GL/glew.h>

#include <algorithm>

namespace meadow {

LabelOcclusionReadback::~LabelOcclusionReadback() {
    Shutdown();
}

void LabelOcclusionReadback::Shutdown() {
    for (Slot& slot : _slots) {
        if (slot.fence) {
            glDeleteSync(static_cast<GLsync>(slot.fence));
        }
        if (slot.buffer) {
            glDeleteBuffers(1, &slot.buffer);
        }
        slot = Slot{};
    }
    _requests.clear();
    _pixels.clear();
    _known.clear();
    _frame = 0;
}

// With three slots, frame 5 resolves slot 6 % 3 = 0, filled by frame 3, and its EndFrame writes
// slot 5 % 3 = 2.
void LabelOcclusionReadback::BeginFrame(int width, int height) {
    // At least 1, so that the upper bound of the pixel clamps never falls below 0.
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _requests.clear();
    _pixels.clear();
    // The slot filled LATENCY frames ago; this frame fills the one answered at the last.
    Resolve(_slots[(_frame + 1) % _slots.size()]);
}

void LabelOcclusionReadback::Resolve(Slot& slot) {
    if (!slot.fence) {
        return;
    }
    // A timeout of zero only polls. The fence is deleted whatever the result, so a slot is
    // answered at most once.
    const GLenum state = glClientWaitSync(static_cast<GLsync>(slot.fence), 0, 0);
    glDeleteSync(static_cast<GLsync>(slot.fence));
    slot.fence = nullptr;
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) {
        // Not written yet (a slow GPU): drop the answers rather than wait; the last ones stay.
        return;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const auto* depth = static_cast<const float*>(glMapBufferRange(
        GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(slot.samples * sizeof(float)), GL_MAP_READ_BIT));
    if (depth) {
        std::unordered_map<const void*, float> known;
        for (const Request& r : slot.requests) {
            // Replays the recorded sampling: the same matrix and corners ask for the same points,
            // and next hands out their depths in that order. The choice of points must not depend
            // on the depths returned, as the recording pass was given only 1.
            size_t next = r.first;
            known[r.key] = WorldLabelOcclusion::Visibility(r.viewProjection, r.corners,
                                                           [&](float, float) { return depth[next++]; });
        }
        // The whole map is replaced, so a label not requested in that frame is forgotten and
        // starts again at full visibility. If mapping fails, the earlier answers stay.
        _known = std::move(known);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

float LabelOcclusionReadback::Visibility(const void* key, const Matrix4& viewProjection,
                                         const std::array<Vector3, 4>& corners) {
    // The points this label samples, in the order Visibility asks for them again at the answer.
    const size_t first = _pixels.size();
    WorldLabelOcclusion::Visibility(viewProjection, corners, [this](float u, float v) {
        // The clamp catches the far edge: u = 1 at width 800 gives 800, which becomes 799.
        _pixels.push_back({std::clamp(static_cast<int>(u * static_cast<float>(_width)), 0, _width - 1),
                           std::clamp(static_cast<int>(v * static_cast<float>(_height)), 0, _height - 1)});
        return 1.f;
    });
    _requests.push_back({key, viewProjection, corners, first});
    auto it = _known.find(key);
    return it != _known.end() ? it->second : 1.f;
}

void LabelOcclusionReadback::EndFrame() {
    Slot& slot = _slots[_frame % _slots.size()];
    ++_frame;
    // Still set only if no BeginFrame has resolved this slot since it was filled; its answers are
    // given up.
    if (slot.fence) {
        glDeleteSync(static_cast<GLsync>(slot.fence));
        slot.fence = nullptr;
    }
    slot.requests = std::move(_requests);
    _requests.clear();
    slot.samples = _pixels.size();
    if (slot.samples == 0) {
        slot.requests.clear();
        return;
    }
    if (!slot.buffer) {
        glGenBuffers(1, &slot.buffer);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    if (slot.samples > slot.capacity) {
        // Doubling keeps reallocations rare: 50 samples against a capacity of 40 allocate 80
        // floats.
        slot.capacity = std::max(slot.samples, slot.capacity * 2);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(slot.capacity * sizeof(float)), nullptr,
                     GL_STREAM_READ);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (size_t i = 0; i < _pixels.size(); ++i) {
        // With a pack buffer bound, the last argument is a byte offset into it, and the copy is
        // queued on the GPU instead of being waited for.
        glReadPixels(_pixels[i][0], _pixels[i][1], 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                     reinterpret_cast<void*>(i * sizeof(float)));
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

} // namespace meadow
