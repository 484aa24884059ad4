#pragma once

#include "engine/math/Math.h"

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace meadow {

// The fade of world labels behind the drawn scene (WorldLabelOcclusion) from depth read back
// without stalling the pipeline: a frame's samples are copied into a pixel buffer on the GPU and
// taken up LATENCY frames later, once the GPU has long written them. A label therefore fades a
// couple of frames after something steps in front of it, and a label seen for the first time is
// in full sight until its first answer. Needs a current GL context between the first BeginFrame
// and Shutdown.
class LabelOcclusionReadback {
public:
    // Frames between a sample being asked for and its answer.
    static constexpr size_t LATENCY = 2;

    LabelOcclusionReadback() = default;
    ~LabelOcclusionReadback();
    LabelOcclusionReadback(const LabelOcclusionReadback&) = delete;
    LabelOcclusionReadback& operator=(const LabelOcclusionReadback&) = delete;

    void Shutdown();

    // After the scene is drawn: takes up the answers that are due. width and height: the drawable.
    void BeginFrame(int width, int height);
    // The last known visibility (0..1) of the graphic identified by key, and asks for this frame's.
    // corners as WorldLabelOcclusion::Visibility takes them.
    float Visibility(const void* key, const Matrix4& viewProjection, const std::array<Vector3, 4>& corners);
    // Issues this frame's reads; before the buffers are swapped.
    void EndFrame();

private:
    struct Request {
        const void* key;
        Matrix4 viewProjection;
        std::array<Vector3, 4> corners;
        size_t first; // of its samples in the frame's list
    };
    struct Slot {
        unsigned buffer = 0;
        size_t capacity = 0; // floats
        void* fence = nullptr;
        std::vector<Request> requests;
        size_t samples = 0;
    };

    void Resolve(Slot& slot);

    std::array<Slot, LATENCY + 1> _slots;
    size_t _frame = 0;
    int _width = 1;
    int _height = 1;
    std::vector<Request> _requests;
    std::vector<std::array<int, 2>> _pixels;
    std::unordered_map<const void*, float> _known;
};

} // namespace meadow
