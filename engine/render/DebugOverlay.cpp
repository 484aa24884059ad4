/*
 * Draws the ImGui debug window and, over the scene, the navigation surfaces and agent paths.
 * RecordFrame feeds a ring of frame times that Draw averages. Draw also holds the checkbox that
 * switches DrawNavigation on, and passes from the object tree, where a click selects, to the
 * inspector of the selected object. Closing the window clears _visible, which stops both drawings.
 */
#include "engine/render/DebugOverlay.h"

#include "engine/assets/FieldInspector.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewProjection.h"

#include <imgui.h>

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace meadow {

namespace {

std::string TypeName(const Component& c) {
    std::string name = ComponentRegistry::NameOf(c);
    if (!name.empty()) {
        return name;
    }
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                     std::free);
    name = status == 0 && demangled ? demangled.get() : typeid(c).name();
    // The prefix is 8 characters long: meadow::Door becomes Door.
    if (name.rfind("meadow::", 0) == 0) {
        name = name.substr(8);
    }
    return name;
}

// Draws world segments seen through a view; a segment with an end behind the near plane is left out.
class WorldLines {
public:
    // Keeps references to the list and the view, so it must not outlive either. The scale turns
    // the view's pixels into ImGui's points: at 0.5, pixel 800 is drawn at 400.
    WorldLines(ImDrawList& list, const ViewProjection& view, float pixelToPoint)
        : _list(list), _view(view), _scale(pixelToPoint) {}

    void Line(const Vector3& a, const Vector3& b, ImU32 colour, float thickness) {
        Vector3 sa = _view.WorldToScreenPoint(a);
        Vector3 sb = _view.WorldToScreenPoint(b);
        // z is the distance in front of the camera. A point behind it would project to a
        // misleading place on the screen, so the whole segment goes rather than being clipped.
        if (sa.z < NEAR || sb.z < NEAR) {
            return;
        }
        _list.AddLine(ImVec2(sa.x * _scale, sa.y * _scale), ImVec2(sb.x * _scale, sb.y * _scale), colour, thickness);
    }

    void Circle(const Vector3& centre, float radius, ImU32 colour) {
        constexpr int SIDES = 12;
        // Twelve chords of 30 degrees in the horizontal plane; the last ends at a full turn and
        // closes the ring.
        for (int i = 0; i < SIDES; ++i) {
            float a0 = 2.f * Mathf::PI * static_cast<float>(i) / SIDES;
            float a1 = 2.f * Mathf::PI * static_cast<float>(i + 1) / SIDES;
            Line(centre + radius * Vector3(std::cos(a0), 0.f, std::sin(a0)),
                 centre + radius * Vector3(std::cos(a1), 0.f, std::sin(a1)), colour, 1.5f);
        }
    }

private:
    static constexpr float NEAR = 0.05f;
    ImDrawList& _list;
    const ViewProjection& _view;
    float _scale;
};

} // namespace

void DebugOverlay::DrawNavigation(ImDrawList& list, const ViewProjection& view, float pixelToPoint) {
    Runtime* runtime = Runtime::Current();
    NavSystem* nav = runtime ? runtime->GetSystem<NavSystem>() : nullptr;
    if (!_visible || !_showNavigation || !nav) {
        return;
    }
    WorldLines lines(list, view, pixelToPoint);
    // Lifted a little so the outlines are not lost in the ground they lie on.
    const Vector3 lift(0.f, 0.03f, 0.f);
    const ImU32 mesh = IM_COL32(40, 200, 255, 110);
    std::vector<Vector3> triangles;
    nav->CollectTriangles(triangles);
    // Three corners make a triangle. An edge shared by two triangles is drawn twice and so looks
    // denser than an outer one.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        lines.Line(triangles[i] + lift, triangles[i + 1] + lift, mesh, 1.f);
        lines.Line(triangles[i + 1] + lift, triangles[i + 2] + lift, mesh, 1.f);
        lines.Line(triangles[i + 2] + lift, triangles[i] + lift, mesh, 1.f);
    }
    const ImU32 way = IM_COL32(255, 220, 40, 230);
    std::vector<NavAgentPath> paths;
    nav->CollectPaths(paths);
    for (const NavAgentPath& path : paths) {
        lines.Circle(path.position + lift, path.radius, way);
        // The first segment runs from the agent itself to its first corner. An agent without
        // corners gets just its circle.
        Vector3 from = path.position;
        for (const Vector3& corner : path.corners) {
            lines.Line(from + lift, corner + lift, way, 2.f);
            from = corner;
        }
    }
}

void DebugOverlay::RecordFrame(float milliseconds) {
    // Once the ring is full, the slot written here holds the oldest frame, so the average covers
    // the latest FRAME_WINDOW frames.
    _frames[_next] = milliseconds;
    _next = (_next + 1) % FRAME_WINDOW;
    _frameCount = std::min(_frameCount + 1, FRAME_WINDOW);
}

float DebugOverlay::averageFrameMs() const {
    // Before the first recorded frame there is nothing to divide by.
    if (_frameCount == 0) {
        return 0.f;
    }
    float sum = 0.f;
    for (size_t i = 0; i < _frameCount; ++i) {
        sum += _frames[i];
    }
    return sum / static_cast<float>(_frameCount);
}

void DebugOverlay::Draw(const RenderStats& stats) {
    if (!_visible) {
        return;
    }
    // Applies the first time the window appears; afterwards the user's own placement and size
    // stand.
    ImGui::SetNextWindowPos(ImVec2(8.f, 8.f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360.f, 520.f), ImGuiCond_FirstUseEver);
    // Begin returns false for a collapsed window, yet ImGui still requires the matching End.
    // Passing _visible adds a close button that clears it.
    if (!ImGui::Begin("meadow debug (F1)", &_visible)) {
        ImGui::End();
        return;
    }
    Runtime* runtime = Runtime::Current();
    size_t objects = 0;
    if (runtime) {
        for (Scene* scene : runtime->loadedScenes()) {
            objects += scene->objectCount();
        }
    }
    float ms = averageFrameMs();
    // The work of a frame, without the wait for the next one: what a slower device would feel.
    ImGui::Text("frame %.2f ms of work (average of %zu)", ms, _frameCount);
    ImGui::Text("objects %zu", objects);
    ImGui::Text("drawn %zu of %zu renderers in %zu batches", stats.visible, stats.submitted, stats.batches);
    ImGui::Text("shadows %zu, particles %zu", stats.shadows, stats.particles);
    if (NavSystem* nav = runtime ? runtime->GetSystem<NavSystem>() : nullptr) {
        ImGui::Checkbox("navigation", &_showNavigation);
        ImGui::SameLine();
        ImGui::Text("%zu surfaces, %zu agents", nav->surfaceCount(), nav->agentCount());
    }
    ImGui::Separator();

    if (runtime && ImGui::BeginChild("tree", ImVec2(0.f, ImGui::GetContentRegionAvail().y * 0.45f), true)) {
        for (Scene* scene : runtime->loadedScenes()) {
            // The scene's address is the node's id, so scenes with equal names open and close
            // separately. TreePop belongs to an open node alone.
            if (ImGui::TreeNodeEx(scene, ImGuiTreeNodeFlags_DefaultOpen, "%s", scene->name().c_str())) {
                for (GameObject* root : scene->rootObjects()) {
                    DrawTree(root);
                }
                ImGui::TreePop();
            }
        }
    }
    ImGui::EndChild();
    if (GameObject* go = _selected.get()) {
        DrawInspector(go);
    } else {
        ImGui::TextDisabled("select an object");
    }
    ImGui::End();
}

// Draws an object's row and then, if it is open, its children by recursion.
void DebugOverlay::DrawTree(GameObject* go) {
    const auto& children = go->transform()->children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty()) {
        // A leaf pushes nothing on the tree stack, so the TreePop below is skipped for an object
        // without children even when its node reports open.
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    }
    if (_selected.get() == go) {
        flags |= ImGuiTreeNodeFlags_Selected;
    }
    // The push and the pop test the same condition around a single item; they must agree, or the
    // colour stack is left unbalanced.
    if (!go->activeInHierarchy()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    }
    // The name goes through "%s" so that a percent sign in it is not read as a format.
    bool open = ImGui::TreeNodeEx(go, flags, "%s", go->name().c_str());
    if (!go->activeInHierarchy()) {
        ImGui::PopStyleColor();
    }
    // Refers to the item drawn last, so it has to come before the children's rows.
    if (ImGui::IsItemClicked()) {
        Select(go);
    }
    if (open && !children.empty()) {
        for (Transform* child : children) {
            DrawTree(child->gameObject());
        }
        ImGui::TreePop();
    }
}

void DebugOverlay::DrawInspector(GameObject* go) {
    // Unlike most ImGui pairs, a child needs its EndChild even when BeginChild returns false.
    if (!ImGui::BeginChild("inspector", ImVec2(0.f, 0.f), true)) {
        ImGui::EndChild();
        return;
    }
    ImGui::Text("%s%s", FieldInspector::PathOf(go).c_str(), go->activeInHierarchy() ? "" : " (inactive)");
    Transform* t = go->transform();
    // The position is in world space, while the rotation and scale are relative to the parent.
    Vector3 p = t->position();
    Vector3 e = t->localEulerAngles();
    Vector3 s = t->localScale();
    ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
    ImGui::Text("rotation %.1f %.1f %.1f", e.x, e.y, e.z);
    ImGui::Text("scale    %.2f %.2f %.2f", s.x, s.y, s.z);
    for (const auto& component : go->components()) {
        std::string title = TypeName(*component);
        // Components that are not Behaviours have no enabled flag and keep their plain title.
        if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && !b->enabled()) {
            title += " (disabled)";
        }
        // Two components of one type share a title; the address as id keeps their headers from
        // opening and closing together.
        ImGui::PushID(component.get());
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            for (const FieldText& line : FieldInspector::Describe(*component)) {
                // Depth 0 is indented by 12 and depth 2 by 36. The same amount is taken back after
                // the line, so indents do not add up.
                ImGui::Indent(12.f * static_cast<float>(line.depth + 1));
                ImGui::TextWrapped("%s = %s", line.name.c_str(), line.value.c_str());
                ImGui::Unindent(12.f * static_cast<float>(line.depth + 1));
            }
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

} // namespace meadow
