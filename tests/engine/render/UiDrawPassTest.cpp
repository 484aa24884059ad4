/*
 * Checks how UiDrawPass::SplitRuns cuts a draw command's indices into solid and textured runs. The
 * fixture gives the pass the atlas texture and its white pixel; a test then fills the background
 * draw list by hand, and Split turns the runs into a short string to compare. Triangles with all
 * corners on the white pixel are expected to be solid. Before drawing, a list has to be reset and
 * given a clip rectangle and a texture.
 */
#include "engine/render/UiDrawPass.h"
#include "engine/render/UiFonts.h"
#include "support/UiTestContext.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

namespace meadow {
namespace {

// Splits the commands of hand-made draw lists, with no GL: the atlas is built, not uploaded.
class UiDrawPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = test::CreateUiTestContext(fonts);
        ImGuiIO& io = ImGui::GetIO();
        // The atlas and the pass must hold the same ID, so that commands on the atlas can be told
        // from those on another texture.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(FONT));
        pass.SetFontTexture(FONT, io.Fonts->TexUvWhitePixel.x, io.Fonts->TexUvWhitePixel.y);
        // A frame has to be open before the background list is asked for. TearDown ends it.
        ImGui::NewFrame();
        list = ImGui::GetBackgroundDrawList();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext(context);
    }

    // The kinds of the runs of every drawing command, in order: 's' solid, 't' textured, '|' between
    // commands. The runs must tile each command's indices in order.
    std::string Split() {
        std::string kinds;
        std::vector<UiDrawPass::Run> runs;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // ImGui can leave empty commands behind; they draw nothing and must not add a '|'.
            if (cmd.ElemCount == 0) {
                continue;
            }
            // The vector is reused, so SplitRuns has to replace its contents: a run left from the
            // command before would fail the check of the first index.
            pass.SplitRuns(*list, cmd, runs);
            unsigned int next = cmd.IdxOffset;
            for (const UiDrawPass::Run& run : runs) {
                EXPECT_EQ(run.firstIndex, next);
                EXPECT_GT(run.count, 0u);
                next += run.count;
                kinds += run.textured ? 't' : 's';
            }
            // With the check of each start, this shows that no index is lost or repeated: runs of
            // 6, 24 and 6 must end 36 past the offset.
            EXPECT_EQ(next, cmd.IdxOffset + cmd.ElemCount);
            kinds += '|';
        }
        return kinds;
    }

    static constexpr unsigned int FONT = 7;
    ImGuiContext* context = nullptr;
    UiFonts fonts;
    UiDrawPass pass;
    ImDrawList* list = nullptr;
};

TEST_F(UiDrawPassTest, RunsFollowThePaintersOrderOfFillsGlyphsAndImages) {
    const ImU32 red = IM_COL32(220, 40, 40, 255);
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    struct Case {
        const char* name;
        std::function<void(ImDrawList&)> draw;
        std::string runs;
    };
    const std::vector<Case> cases = {
        {"plain and rounded fills, a circle",
         [&](ImDrawList& l) {
             l.AddRectFilled({10, 10}, {100, 60}, red);
             l.AddRectFilled({10, 70}, {100, 120}, red, 12.f); // anti-aliased fringe: still solid
             l.AddCircleFilled({200, 200}, 30.f, red);
         },
         "s|"},
        {"a label between two panels",
         [&](ImDrawList& l) {
             // All three share one clip rectangle and texture, so they make one command, and the
             // label splits it into three runs.
             l.AddRectFilled({10, 10}, {200, 60}, red, 8.f);
             l.AddText({20, 20}, white, "Coins 120");
             l.AddRectFilled({10, 80}, {200, 120}, red);
         },
         "sts|"},
        {"glyphs only",
         [&](ImDrawList& l) {
             l.AddText({20, 20}, white, "Hay");
         },
         "t|"},
        {"an image on its own texture is sampled whole",
         [&](ImDrawList& l) {
             l.AddRectFilled({0, 0}, {50, 50}, red);
             // A texture ID other than FONT, so the command is textured whatever its coordinates
             // are.
             l.AddImage(reinterpret_cast<ImTextureID>(intptr_t{9}), {60, 0}, {110, 50});
             l.AddRectFilled({0, 60}, {50, 110}, red);
         },
         "s|t|s|"},
        {"a fill under a clip rectangle of its own",
         [&](ImDrawList& l) {
             l.AddText({20, 20}, white, "A");
             // A change of clip rectangle starts a new command, and another starts on the pop,
             // hence three commands on one texture.
             l.PushClipRect({0, 0}, {40, 40}, true);
             l.AddRectFilled({0, 0}, {100, 100}, red);
             l.PopClipRect();
             l.AddText({20, 60}, white, "B");
         },
         "t|s|t|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset also empties the clip and texture stacks, so both are pushed again before
        // anything is drawn.
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        c.draw(*list);
        EXPECT_EQ(Split(), c.runs);
    }
}

TEST_F(UiDrawPassTest, ATriangleWithOneSampledCornerIsTextured) {
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    // Six indices and six vertices: PrimVtx writes one of each, so the two triangles share no
    // corner and the moved one below affects the second alone.
    list->PrimReserve(6, 6);
    const ImU32 c = IM_COL32_WHITE;
    list->PrimVtx({0, 0}, white, c);
    list->PrimVtx({10, 0}, white, c);
    list->PrimVtx({10, 10}, white, c);
    list->PrimVtx({0, 0}, white, c);
    list->PrimVtx({10, 10}, white, c);
    list->PrimVtx({0, 10}, {white.x + 0.01f, white.y}, c);
    EXPECT_EQ(Split(), "st|");
}

TEST_F(UiDrawPassTest, WithoutTheSplitEveryCommandIsOneTexturedRun) {
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    list->AddRectFilled({10, 10}, {200, 60}, IM_COL32(0, 0, 255, 255));
    list->AddText({20, 20}, IM_COL32_WHITE, "Milk");
    // The same fill and label would otherwise split into "st|".
    pass.SetSplitSolid(false);
    EXPECT_EQ(Split(), "t|");
}

} // namespace
} // namespace meadow
