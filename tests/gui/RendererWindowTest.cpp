#include "WindowFixture.h"
#include "engine/render/CropMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace meadow {
namespace {

// The largest difference of the colour channels of one RGBA pixel (i its first byte) in two pictures.
int ChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t i) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) {
        d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
    }
    return d;
}

struct Rgb {
    int r, g, b;
};

class RendererWindow : public WindowFixture {
protected:
    ViewProjection GameCamera() const {
        // The game's fixed angle: above and behind, looking down at the ground ahead.
        return ViewProjection({0.f, 12.f, -10.f}, Euler(50.f, 0.f, 0.f), 60.f, 0.3f, 300.f,
                              static_cast<float>(renderer.width()), static_cast<float>(renderer.height()));
    }

    Rgb Pixel(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    void Read() { ASSERT_TRUE(renderer.ReadPixels(pixels, width, height)); }

    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

TEST_F(RendererWindow, GroundAndBoxUnderTheGameCamera) {
    Material* grass = Material::GetOrCreate("GuiGround");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    Material* crate = Material::GetOrCreate("GuiBox");
    crate->SetColor({0.9f, 0.35f, 0.25f, 1.f});

    renderer.BeginFrame(GameCamera(), 0.f);
    renderer.Submit(Mesh::Find("Plane"), grass, glm::scale(Matrix4(1.f), Vector3(4.f, 1.f, 4.f)), Colors::white);
    // A box standing on the ground to the right of the view's centre line.
    Matrix4 box = glm::translate(Matrix4(1.f), Vector3(3.f, 1.f, 2.f)) * glm::scale(Matrix4(1.f), Vector3(2.f));
    renderer.Submit(Mesh::Find("Box"), crate, box, Colors::white);
    renderer.SubmitBlobShadow({3.f, 0.f, 2.f}, 1.6f, 0.5f);
    renderer.EndFrame();
    Read();
    const char* out = std::getenv("MEADOW_SCREENSHOT_DIR");
    std::string dir = out ? out : std::filesystem::temp_directory_path().string();
    EXPECT_TRUE(renderer.SaveScreenshot(dir + "/meadow_gui_ground_box.png"));
    window.SwapBuffers();

    ASSERT_EQ(width, window.drawableWidth());
    // Not blank: the picture holds more than one colour.
    Rgb first = Pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < height && !varied; y += 17) {
        for (int x = 0; x < width && !varied; x += 13) {
            Rgb p = Pixel(x, y);
            varied = std::abs(p.r - first.r) + std::abs(p.g - first.g) + std::abs(p.b - first.b) > 30;
        }
    }
    EXPECT_TRUE(varied);
    // The ground fills the middle: green dominates there.
    Rgb middle = Pixel(width / 2, height / 2 + height / 8);
    EXPECT_GT(middle.g, middle.r + 30);
    EXPECT_GT(middle.g, middle.b + 30);
    // The sky at the top is the clear colour (blue over red).
    Rgb sky = Pixel(width / 2, 2);
    EXPECT_GT(sky.b, sky.r + 40);
    // The box is right of the centre (+X is on the right) and reddish.
    Vector3 boxOnScreen = GameCamera().WorldToScreenPoint({3.f, 1.f, 2.f});
    Rgb boxPixel = Pixel(static_cast<int>(boxOnScreen.x), static_cast<int>(boxOnScreen.y));
    EXPECT_GT(boxOnScreen.x, width / 2.f);
    EXPECT_GT(boxPixel.r, boxPixel.g + 40);
    EXPECT_EQ(renderer.stats().batches, 2u);
}

// An island as the farm stacks it, seen over its near shore: a grass slab, a wider beach layer under
// it, a rock layer wholly under it and the sea around. The layers under the slab are skipped or
// drawn in pieces around it; the picture is the one the whole layers make (drawn so by turning the
// boxes a hundredth of a degree, which keeps them from hiding anything).
TEST_F(RendererWindow, LayersUnderTheGroundAreSkippedWithoutChangingThePicture) {
    Material* grass = Material::GetOrCreate("GuiIslandGrass");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    Material* sand = Material::GetOrCreate("GuiIslandSand");
    sand->SetColor({0.93f, 0.84f, 0.6f, 1.f});
    Material* sea = Material::GetOrCreate("GuiIslandSea");
    sea->SetColor({0.2f, 0.6f, 0.9f, 1.f});
    const ViewProjection view({0.f, 10.f, -22.f}, Euler(35.f, 0.f, 0.f), 60.f, 0.3f, 300.f,
                              static_cast<float>(renderer.width()), static_cast<float>(renderer.height()));
    auto box = [](Vector3 center, Vector3 size) {
        return glm::translate(Matrix4(1.f), center) * glm::scale(Matrix4(1.f), size);
    };
    auto draw = [&](float turn) {
        auto turned = [&](Vector3 center, Vector3 size) {
            return glm::rotate(box(center, size), glm::radians(turn), Vec3::up);
        };
        renderer.BeginFrame(view, 0.f);
        renderer.Submit(Mesh::Find("Box"), grass, turned({0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f}), Colors::white);
        renderer.Submit(Mesh::Find("Box"), sand, turned({0.f, -0.5f, 0.f}, {22.f, 0.6f, 22.f}), Colors::white);
        renderer.Submit(Mesh::Find("Box"), sand, turned({0.f, -1.5f, 0.f}, {14.f, 1.f, 14.f}), Colors::white);
        renderer.Submit(Mesh::Find("Plane"), sea, box({0.f, -0.42f, 0.f}, {20.f, 1.f, 20.f}), Colors::white);
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        return pixels;
    };
    const std::vector<uint8_t> culled = draw(0.f);
    EXPECT_EQ(renderer.stats().occluded, 1u) << "the rock layer";
    EXPECT_EQ(renderer.stats().divided, 2u) << "the beach and the sea";
    const std::vector<uint8_t> whole = draw(0.01f);
    EXPECT_EQ(renderer.stats().occluded + renderer.stats().divided, 0u);
    ASSERT_EQ(culled.size(), whole.size());
    size_t differing = 0;
    size_t sandSeen = 0;
    for (size_t i = 0; i < culled.size(); i += 4) {
        differing += ChannelDifference(culled, whole, i) > 24;
        sandSeen += culled[i] > 200 && culled[i + 1] > 180 && culled[i + 2] < 180;
    }
    EXPECT_GT(sandSeen, 500u) << "the beach's rim shows";
    // Only pixels along the boxes' edges may tell the hundredth of a degree.
    EXPECT_LT(differing, culled.size() / 4 / 500);
}

// A field on the island under the game camera: a soil border box lying in the ground's top and the
// soil on it. The ground and the border keep their sides and have their tops drawn around the
// cores their covers hide: the picture is the one whole boxes make, for fewer fragments.
TEST_F(RendererWindow, GroundUnderAFieldIsDrawnAroundItWithoutChangingThePicture) {
    Material* grass = Material::GetOrCreate("GuiFieldGrass");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    Material* border = Material::GetOrCreate("GuiFieldBorder");
    border->SetColor({0.37f, 0.24f, 0.13f, 1.f});
    Material* soil = Material::GetOrCreate("GuiFieldSoil");
    soil->SetColor({0.48f, 0.32f, 0.19f, 1.f});
    auto draw = [&](float turn) {
        auto box = [&](Vector3 center, Vector3 size) {
            return glm::rotate(glm::translate(Matrix4(1.f), center) * glm::scale(Matrix4(1.f), size),
                               glm::radians(turn), Vec3::up);
        };
        renderer.BeginFrame(GameCamera(), 0.f);
        renderer.Submit(Mesh::Find("Box"), grass, box({0.f, -0.5f, 0.f}, {50.f, 1.f, 50.f}), Colors::white);
        renderer.Submit(Mesh::Find("Box"), border, box({0.f, 0.005f, 6.f}, {13.1f, 0.03f, 7.1f}), Colors::white);
        renderer.Submit(Mesh::Find("Box"), soil, box({0.f, 0.01f, 6.f}, {12.7f, 0.04f, 6.7f}), Colors::white);
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        return pixels;
    };
    const bool counting = renderer.SetCounting(true);
    const std::vector<uint8_t> divided = draw(0.f);
    EXPECT_EQ(renderer.stats().divided, 2u) << "the ground and the border";
    const uint64_t dividedFragments = renderer.stats().fragments;
    const std::vector<uint8_t> whole = draw(0.01f);
    EXPECT_EQ(renderer.stats().divided, 0u);
    if (counting) {
        // The field covers about a third of the view: its layers under the soil are not shaded.
        EXPECT_LT(dividedFragments * 10, renderer.stats().fragments * 8)
            << dividedFragments << " against " << renderer.stats().fragments;
        renderer.SetCounting(false);
    }
    ASSERT_EQ(divided.size(), whole.size());
    size_t differing = 0, borderSeen = 0;
    for (size_t i = 0; i < divided.size(); i += 4) {
        differing += ChannelDifference(divided, whole, i) > 24;
        borderSeen += divided[i] > divided[i + 1] && divided[i + 1] > divided[i + 2] && divided[i] < 110;
    }
    EXPECT_GT(borderSeen, 500u) << "the border's rim shows";
    EXPECT_LT(differing, divided.size() / 4 / 500);
}

// Spheres and cylinders small on screen are drawn with coarser meshes: the picture is the one the
// full meshes make (drawn so under a name of their own, which keeps them whole), and the rasteriser
// is given far fewer triangles.
TEST_F(RendererWindow, SmallRoundShapesLookTheSameWithFewerTriangles) {
    Material* flower = Material::GetOrCreate("GuiDetailFlower");
    flower->SetColor({0.95f, 0.5f, 0.7f, 1.f});
    Material* grass = Material::GetOrCreate("GuiDetailGrass");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    const Mesh* fullSphere = Mesh::Register("GuiDetailFullSphere", Primitives::Sphere());
    const Mesh* fullCylinder = Mesh::Register("GuiDetailFullCylinder", Primitives::Cylinder());
    auto draw = [&](const Mesh* sphere, const Mesh* cylinder, uint64_t& triangles) {
        renderer.BeginFrame(GameCamera(), 0.f);
        renderer.Submit(Mesh::Find("Plane"), grass, glm::scale(Matrix4(1.f), Vector3(10.f, 1.f, 10.f)), Colors::white);
        // Rows of flowers with a bush now and then, from near to far: from a few pixels to a
        // hundred across.
        for (int row = 0; row < 8; ++row) {
            for (int i = 0; i < 8; ++i) {
                const float size = (row + 2 * i) % 5 == 0 ? 1.2f : 0.2f;
                const Vector3 at(-7.f + 2.f * i, size * 0.5f, 2.f * row * row);
                const Matrix4 m = glm::translate(Matrix4(1.f), at) * glm::scale(Matrix4(1.f), Vector3(size));
                renderer.Submit((i + row) % 2 ? sphere : cylinder, flower, m, Colors::white);
            }
        }
        renderer.EndFrame();
        triangles = renderer.stats().triangles;
        Read();
        window.SwapBuffers();
        return pixels;
    };
    if (!renderer.SetCounting(true)) {
        GTEST_SKIP() << "the GL counts no triangles";
    }
    uint64_t coarseTriangles = 0, fullTriangles = 0;
    const std::vector<uint8_t> coarse = draw(Mesh::Find("Sphere"), Mesh::Find("Cylinder"), coarseTriangles);
    const std::vector<uint8_t> full = draw(fullSphere, fullCylinder, fullTriangles);
    renderer.SetCounting(false);
    EXPECT_LT(coarseTriangles * 2, fullTriangles) << coarseTriangles << " against " << fullTriangles;
    ASSERT_EQ(coarse.size(), full.size());
    size_t flowerPixels = 0, differing = 0;
    for (size_t i = 0; i < full.size(); i += 4) {
        differing += ChannelDifference(coarse, full, i) > 24;
        flowerPixels += full[i] > 200 && full[i + 1] < 160;
    }
    EXPECT_GT(flowerPixels, 1000u);
    // Only pixels along the outlines may differ, and few of those.
    EXPECT_LT(differing, flowerPixels / 50) << differing << " of " << flowerPixels;
}

// Bounds of the pixels where red and blue both stand well over green (the magenta test plant).
struct Blob {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    double topCentreX = 0.0; // mean x of the top tenth
    bool found() const { return maxX >= 0; }
    int height() const { return maxY - minY + 1; }
};

Blob FindMagenta(const std::vector<uint8_t>& px, int w, int h) {
    Blob b;
    auto magenta = [&](int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return p[0] > p[1] + 60 && p[2] > p[1] + 60;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (magenta(x, y)) {
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
        }
    }
    if (!b.found()) {
        return b;
    }
    int rows = std::max(1, b.height() / 10);
    double sum = 0.0;
    int n = 0;
    for (int y = b.minY; y < b.minY + rows; ++y) {
        for (int x = 0; x < w; ++x) {
            if (magenta(x, y)) {
                sum += x;
                ++n;
            }
        }
    }
    b.topCentreX = n ? sum / n : 0.0;
    return b;
}

TEST_F(RendererWindow, CropShaderGrowsFromTheBaseAndBendsAwayFromThePusher) {
    Material* crop = Material::GetOrCreate("GuiCropPlant", ShaderKind::Crop);
    crop->SetColor({0.9f, 0.1f, 0.9f, 1.f});
    ViewProjection side({0.f, 1.f, 0.f}, IdentityQuat(), 60.f, 0.3f, 100.f, static_cast<float>(renderer.width()),
                        static_cast<float>(renderer.height()));
    // A tall thin plant standing on y = 0, five units ahead.
    Matrix4 plant = glm::translate(Matrix4(1.f), Vector3(0.f, 1.f, 5.f)) * glm::scale(Matrix4(1.f), {0.2f, 2.f, 0.2f});
    auto draw = [&] {
        renderer.BeginFrame(side, 0.f);
        renderer.Submit(Mesh::Find("Box"), crop, plant, Colors::white);
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        return FindMagenta(pixels, width, height);
    };

    crop->SetFloat("_GrowthPercent", 1.f);
    crop->SetFloat("_PushForce", 0.f);
    Blob grown = draw();
    ASSERT_TRUE(grown.found());
    EXPECT_NEAR(grown.topCentreX, width / 2.0, 3.0);

    crop->SetFloat("_GrowthPercent", 0.5f);
    Blob half = draw();
    ASSERT_TRUE(half.found());
    EXPECT_NEAR(half.maxY, grown.maxY, 2); // the base stays on the ground
    EXPECT_NEAR(half.height(), grown.height() / 2.0, grown.height() * 0.1);

    crop->SetFloat("_GrowthPercent", 0.f);
    EXPECT_FALSE(draw().found()); // not grown at all: nothing shows

    // Pushed from its left (-X): the tip leans right, the base stays.
    crop->SetFloat("_GrowthPercent", 1.f);
    crop->SetVector("_PlayerPosition", {-0.6f, 0.f, 5.f, 0.f});
    crop->SetFloat("_PushForce", 35.f);
    Blob pushed = draw();
    ASSERT_TRUE(pushed.found());
    EXPECT_GT(pushed.topCentreX, grown.topCentreX + 10.0);
    EXPECT_LT(pushed.height(), grown.height() + 2);

    // Far away the push does nothing.
    crop->SetVector("_PlayerPosition", {-20.f, 0.f, 5.f, 0.f});
    EXPECT_NEAR(draw().topCentreX, grown.topCentreX, 1.5);
}

TEST_F(RendererWindow, PlantBakedFromPartsLooksAsItsPartsDrawnOneByOne) {
    Material* crop = Material::GetOrCreate("GuiBakedCrop", ShaderKind::Crop);
    crop->SetColor({0.8f, 0.9f, 0.6f, 1.f});
    crop->SetFloat("_GrowthPercent", 1.f);
    crop->SetFloat("_PushForce", 0.f);
    crop->SetFloat("_DogPushForce", 0.f);
    const Mesh* box = Mesh::Find("Box");
    // Leaning blades with tints of whole 8-bit steps, a little over two units tall.
    struct Blade {
        Vector3 position, scale;
        float roll;
        Color tint;
    };
    const Blade blades[] = {
        {{0.f, 1.f, 0.f}, {0.3f, 2.f, 0.2f}, 0.f, {1.f, 1.f, 1.f, 1.f}},
        {{-0.35f, 0.8f, 0.1f}, {0.25f, 1.6f, 0.2f}, 18.f, {230 / 255.f, 245 / 255.f, 216 / 255.f, 1.f}},
        {{0.4f, 0.7f, -0.1f}, {0.25f, 1.4f, 0.2f}, -25.f, {1.f, 0.f, 1.f, 1.f}}};
    const Matrix4 plant = glm::translate(Matrix4(1.f), Vector3(0.f, 0.f, 4.f)) *
                          glm::rotate(Matrix4(1.f), glm::radians(-70.f), Vector3(0.f, 1.f, 0.f));
    std::vector<CropMesh::Part> parts;
    for (const Blade& b : blades) {
        Matrix4 local = glm::translate(Matrix4(1.f), b.position) *
                        glm::rotate(Matrix4(1.f), glm::radians(b.roll), Vector3(0.f, 0.f, 1.f)) *
                        glm::scale(Matrix4(1.f), b.scale);
        parts.push_back({&box->data(), local, b.tint});
    }
    const Mesh* baked = Mesh::Register("GuiBakedPlant", CropMesh::Merge(parts));
    ViewProjection view({0.f, 3.f, 0.f}, Euler(30.f, 0.f, 0.f), 60.f, 0.3f, 100.f, static_cast<float>(renderer.width()),
                        static_cast<float>(renderer.height()));
    auto draw = [&](bool whole) {
        renderer.BeginFrame(view, 0.f);
        if (whole) {
            renderer.Submit(baked, crop, plant, Colors::white);
        } else {
            for (const CropMesh::Part& part : parts) {
                renderer.Submit(box, crop, plant * part.transform, part.tint);
            }
        }
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        return pixels;
    };

    const std::vector<uint8_t> apart = draw(false);
    const std::vector<uint8_t> whole = draw(true);
    ASSERT_EQ(apart.size(), whole.size());
    const Rgb sky = Pixel(2, 2);
    auto differs = [](const uint8_t* a, const uint8_t* b, int by) {
        return std::abs(a[0] - b[0]) > by || std::abs(a[1] - b[1]) > by || std::abs(a[2] - b[2]) > by;
    };
    int plantPixels = 0;
    int magenta = 0;
    int off = 0;
    for (size_t i = 0; i < apart.size(); i += 4) {
        const uint8_t skyPx[3] = {static_cast<uint8_t>(sky.r), static_cast<uint8_t>(sky.g),
                                  static_cast<uint8_t>(sky.b)};
        if (differs(&apart[i], skyPx, 2)) {
            ++plantPixels;
            magenta += apart[i] > apart[i + 1] + 40 && apart[i + 2] > apart[i + 1] + 40;
        }
        off += differs(&apart[i], &whole[i], 2);
    }
    ASSERT_GT(plantPixels, 2000);
    EXPECT_GT(magenta, 200) << "the tint of each part shows";
    // Rounding of the pre-placed corners may move an edge pixel, nothing more.
    EXPECT_LT(off, plantPixels / 100) << off << " of " << plantPixels;
}

TEST_F(RendererWindow, BeltStripesScrollWithTheTextureOffset) {
    Material* belt = Material::GetOrCreate("GuiBelt", ShaderKind::Belt);
    belt->SetColor({0.85f, 0.85f, 0.85f, 1.f});
    belt->SetColor("_StripeColor", {0.1f, 0.1f, 0.1f, 1.f});
    // Straight down onto a long belt lying along Z.
    ViewProjection top({0.f, 6.f, 0.f}, Euler(90.f, 0.f, 0.f), 60.f, 0.3f, 100.f, static_cast<float>(renderer.width()),
                       static_cast<float>(renderer.height()));
    Matrix4 model = glm::scale(Matrix4(1.f), {2.f, 0.1f, 8.f});
    auto brightnessAlong = [&](float offset) {
        belt->SetTextureOffset("_BaseMap", {0.f, offset});
        renderer.BeginFrame(top, 0.f);
        renderer.Submit(Mesh::Find("Box"), belt, model, Colors::white);
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        std::vector<int> column;
        for (int y = height / 2 - 60; y < height / 2 + 60; ++y) {
            column.push_back(Pixel(width / 2, y).g);
        }
        return column;
    };
    auto changed = [](const std::vector<int>& a, const std::vector<int>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            n += std::abs(a[i] - b[i]) > 60;
        }
        return n;
    };
    std::vector<int> still = brightnessAlong(0.f);
    int dark = 0;
    for (int v : still) {
        dark += v < 100;
    }
    EXPECT_GT(dark, 5) << "stripes show";
    EXPECT_LT(dark, static_cast<int>(still.size()) - 5);
    EXPECT_GT(changed(still, brightnessAlong(0.5f)), 20) << "half a period moves the stripes";
    EXPECT_LT(changed(still, brightnessAlong(1.f)), 4) << "a whole period looks the same";
}

// Unlit surfaces share the lit program under a light that keeps their colour: an unlit box shows
// its own colour on every face, and the lit box drawn in the same frame keeps its shading.
TEST_F(RendererWindow, UnlitBoxKeepsItsColourBesideALitOne) {
    Material* lit = Material::GetOrCreate("GuiShadedBox");
    lit->SetColor({0.8f, 0.5f, 0.3f, 1.f});
    Material* flat = Material::GetOrCreate("GuiFlatBox", ShaderKind::Unlit);
    flat->SetColor({0.2f, 0.6f, 0.4f, 1.f});
    renderer.lighting.fogStart = 500.f;
    renderer.lighting.fogEnd = 600.f;
    const Matrix4 left =
        glm::translate(Matrix4(1.f), Vector3(-2.5f, 1.f, 2.f)) * glm::scale(Matrix4(1.f), Vector3(2.f));
    const Matrix4 right =
        glm::translate(Matrix4(1.f), Vector3(2.5f, 1.f, 2.f)) * glm::scale(Matrix4(1.f), Vector3(2.f));
    // The box's top face and its face toward the camera, on screen.
    auto faces = [&](float x) {
        const Vector3 top = GameCamera().WorldToScreenPoint({x, 2.f, 2.f});
        const Vector3 front = GameCamera().WorldToScreenPoint({x, 1.f, 1.f});
        return std::array<Rgb, 2>{Pixel(static_cast<int>(top.x), static_cast<int>(top.y)),
                                  Pixel(static_cast<int>(front.x), static_cast<int>(front.y))};
    };
    auto draw = [&](bool withUnlit) {
        renderer.BeginFrame(GameCamera(), 0.f);
        renderer.Submit(Mesh::Find("Box"), lit, left, Colors::white);
        if (withUnlit) {
            renderer.Submit(Mesh::Find("Box"), flat, right, Colors::white);
        }
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
    };
    draw(false);
    const std::array<Rgb, 2> litAlone = faces(-2.5f);
    draw(true);
    const std::array<Rgb, 2> litBeside = faces(-2.5f);
    const std::array<Rgb, 2> unlit = faces(2.5f);
    renderer.lighting = SceneLighting{};
    for (const Rgb& p : unlit) {
        EXPECT_NEAR(p.r, 51, 1);
        EXPECT_NEAR(p.g, 153, 1);
        EXPECT_NEAR(p.b, 102, 1);
    }
    EXPECT_GT(std::abs(litAlone[0].r - litAlone[1].r), 8) << "the lit box's faces are shaded apart";
    EXPECT_EQ(renderer.drawStates(), 1u) << "the unlit box is drawn by the lit program, in its state";
    for (size_t i = 0; i < litAlone.size(); ++i) {
        EXPECT_EQ(litBeside[i].r, litAlone[i].r);
        EXPECT_EQ(litBeside[i].g, litAlone[i].g);
        EXPECT_EQ(litBeside[i].b, litAlone[i].b);
    }
}

// Blob shadows and particles are soft round spots of one program: a shadow darkens the ground
// under its centre toward the shadow colour and leaves it as it is beyond its radius; a particle
// faces the camera, shows its own colour at its centre and nothing beyond its rim.
TEST_F(RendererWindow, ShadowsAndParticlesAreSoftRoundSpots) {
    Material* grass = Material::GetOrCreate("GuiSpotGround");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    const Vector3 shadowAt(-2.f, 0.f, 2.f);
    const Vector3 particleAt(2.5f, 1.5f, 2.f);
    const float shadowRadius = 1.2f;
    const float particleSize = 1.f;
    auto draw = [&](bool spots) {
        renderer.BeginFrame(GameCamera(), 0.f);
        renderer.Submit(Mesh::Find("Plane"), grass, glm::scale(Matrix4(1.f), Vector3(4.f, 1.f, 4.f)), Colors::white);
        if (spots) {
            renderer.SubmitBlobShadow(shadowAt, shadowRadius, 1.f);
            renderer.SubmitParticle(particleAt, particleSize, {0.9f, 0.2f, 0.8f, 1.f});
        }
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        return pixels;
    };
    const std::vector<uint8_t> ground = draw(false);
    draw(true);
    EXPECT_EQ(renderer.stats().shadows, 1u);
    EXPECT_EQ(renderer.stats().particles, 1u);
    EXPECT_EQ(renderer.drawStates(), 2u) << "the ground's, and one for both spots";
    auto at = [&](const std::vector<uint8_t>& px, const Vector3& world) {
        const Vector3 s = GameCamera().WorldToScreenPoint(world);
        const size_t i = (static_cast<size_t>(s.y) * width + static_cast<size_t>(s.x)) * 4;
        return Rgb{px[i], px[i + 1], px[i + 2]};
    };
    const Rgb shadowCentre = at(pixels, shadowAt);
    const Rgb groundThere = at(ground, shadowAt);
    EXPECT_LT(shadowCentre.g, groundThere.g / 3) << "the full shadow's core is dark";
    EXPECT_GT(shadowCentre.g, shadowCentre.r) << "toward the shadow colour, not black";
    const Vector3 beyondShadow = shadowAt + Vector3(shadowRadius * 1.1f, 0.f, 0.f);
    EXPECT_EQ(at(pixels, beyondShadow).g, at(ground, beyondShadow).g);

    const Rgb particleCentre = at(pixels, particleAt);
    EXPECT_NEAR(particleCentre.r, 230, 1);
    EXPECT_NEAR(particleCentre.g, 51, 1);
    EXPECT_NEAR(particleCentre.b, 204, 1);
    // Half the size to the camera's right and up is the quad's edge, past the soft rim.
    const Matrix4 v = GameCamera().view();
    const Vector3 right(v[0][0], v[1][0], v[2][0]);
    const Vector3 up(v[0][1], v[1][1], v[2][1]);
    for (const Vector3& edge :
         {particleAt + right * (particleSize * 0.52f), particleAt + up * (particleSize * 0.52f)}) {
        const Rgb seen = at(pixels, edge);
        const Rgb bare = at(ground, edge);
        EXPECT_EQ(seen.r, bare.r);
        EXPECT_EQ(seen.g, bare.g);
    }
    // Inside the rim's start the particle is whole, also along the camera's up.
    const Rgb high = at(pixels, particleAt + up * (particleSize * 0.2f));
    EXPECT_NEAR(high.r, 230, 1);
}

// Under a ground that fills the view the frame's colour is not cleared: every pixel is drawn over.
// The frame before fills the buffer with a colour of its own; none of it may show, and the picture
// is the one a cleared frame gives (the ground turned a hundredth of a degree is no flat top, which
// keeps the clear). A view over the ground's edge is cleared as before.
TEST_F(RendererWindow, AGroundFillingTheViewLeavesNothingOfTheFrameBefore) {
    Material* grass = Material::GetOrCreate("GuiFillGround");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    Material* crate = Material::GetOrCreate("GuiFillBox");
    crate->SetColor({0.9f, 0.35f, 0.25f, 1.f});
    const Color sky = renderer.lighting.skyColor;
    const Color magenta(1.f, 0.f, 1.f, 1.f);
    auto magentaPixels = [&] {
        size_t n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            n += pixels[i] > 240 && pixels[i + 1] < 20 && pixels[i + 2] > 240;
        }
        return n;
    };
    // Drawn without a swap, so that the frame starts on the buffer the last one left.
    auto draw = [&](const ViewProjection& view, float turn) {
        renderer.lighting.skyColor = magenta;
        renderer.BeginFrame(view, 0.f);
        renderer.EndFrame();
        EXPECT_TRUE(renderer.stats().skyCleared);
        Read();
        EXPECT_EQ(magentaPixels(), pixels.size() / 4) << "the frame before is all magenta";
        renderer.lighting.skyColor = sky;
        renderer.BeginFrame(view, 0.f);
        const Matrix4 ground = glm::rotate(glm::translate(Matrix4(1.f), Vector3(0.f, -0.5f, 20.f)) *
                                               glm::scale(Matrix4(1.f), Vector3(120.f, 1.f, 120.f)),
                                           glm::radians(turn), Vec3::up);
        renderer.Submit(Mesh::Find("Box"), grass, ground, Colors::white);
        renderer.Submit(Mesh::Find("Box"), crate,
                        glm::translate(Matrix4(1.f), Vector3(3.f, 1.f, 2.f)) * glm::scale(Matrix4(1.f), Vector3(2.f)),
                        Colors::white);
        renderer.EndFrame();
        Read();
        return pixels;
    };
    const std::vector<uint8_t> uncleared = draw(GameCamera(), 0.f);
    EXPECT_FALSE(renderer.stats().skyCleared);
    EXPECT_EQ(magentaPixels(), 0u);
    const std::vector<uint8_t> cleared = draw(GameCamera(), 0.01f);
    EXPECT_TRUE(renderer.stats().skyCleared);
    ASSERT_EQ(uncleared.size(), cleared.size());
    size_t differing = 0;
    for (size_t i = 0; i < cleared.size(); i += 4) {
        differing += ChannelDifference(uncleared, cleared, i) > 0;
    }
    EXPECT_EQ(differing, 0u);

    // Looking up over the ground's far edge: the sky shows, in its own colour.
    const ViewProjection horizon({0.f, 3.f, -10.f}, Euler(5.f, 0.f, 0.f), 60.f, 0.3f, 300.f,
                                 static_cast<float>(renderer.width()), static_cast<float>(renderer.height()));
    draw(horizon, 0.f);
    EXPECT_TRUE(renderer.stats().skyCleared);
    EXPECT_EQ(magentaPixels(), 0u);
    const Rgb top = Pixel(width / 2, 2);
    EXPECT_NEAR(top.r, static_cast<int>(std::lround(sky.r * 255.f)), 2);
    EXPECT_NEAR(top.b, static_cast<int>(std::lround(sky.b * 255.f)), 2);
    window.SwapBuffers();
}

// Handing the frame to the GL as it goes (a flush every few triangles, batches drawn in pieces)
// changes nothing in the picture, nor does waiting for the rasteriser to draw the pieces.
TEST_F(RendererWindow, FlushingAsTheFrameGoesKeepsThePicture) {
    Material* grass = Material::GetOrCreate("GuiFlushGround");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    Material* crate = Material::GetOrCreate("GuiFlushBox");
    crate->SetColor({0.9f, 0.35f, 0.25f, 1.f});
    Material* ball = Material::GetOrCreate("GuiFlushBall");
    ball->SetColor({0.3f, 0.4f, 0.95f, 1.f});
    auto draw = [&](size_t flushTriangles, size_t inFlight) {
        renderer.SetFlushTriangles(flushTriangles);
        renderer.SetPiecesInFlight(inFlight);
        renderer.BeginFrame(GameCamera(), 0.f);
        renderer.Submit(Mesh::Find("Plane"), grass, glm::scale(Matrix4(1.f), Vector3(4.f, 1.f, 4.f)), Colors::white);
        // Overlapping rows, so that the order of drawing shows wherever it would change.
        for (int i = 0; i < 40; ++i) {
            const Vector3 at(-8.f + 0.4f * static_cast<float>(i), 0.5f + 0.02f * static_cast<float>(i % 3),
                             2.f + 0.3f * static_cast<float>(i % 5));
            renderer.Submit(Mesh::Find("Box"), crate,
                            glm::translate(Matrix4(1.f), at) * glm::scale(Matrix4(1.f), Vector3(0.8f)), Colors::white);
            renderer.Submit(Mesh::Find("Sphere"), ball,
                            glm::translate(Matrix4(1.f), at + Vector3(0.2f, 0.5f, 0.1f)) *
                                glm::scale(Matrix4(1.f), Vector3(0.7f)),
                            Colors::white);
            renderer.SubmitBlobShadow(at * Vector3(1.f, 0.f, 1.f), 0.5f, 0.4f);
        }
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        return pixels;
    };
    const size_t before = renderer.flushTriangles(), beforeInFlight = renderer.piecesInFlight();
    const std::vector<uint8_t> whole = draw(0, 2);
    EXPECT_EQ(renderer.stats().flushes, 0u);
    EXPECT_EQ(renderer.stats().waits, 0u);
    // A flush after every triangle, or every 100; with the rasteriser let as far behind as it
    // likes, or waited for so that at most one or two pieces are left to draw.
    struct Case {
        size_t every, inFlight;
    };
    for (const Case& c : {Case{1, 0}, Case{100, 0}, Case{1, 1}, Case{100, 2}}) {
        const std::vector<uint8_t> flushed = draw(c.every, c.inFlight);
        const RenderStats& stats = renderer.stats();
        EXPECT_GT(stats.flushes, c.every == 1 ? 80u : 2u) << c.every;
        EXPECT_EQ(stats.waits, c.inFlight ? stats.flushes - c.inFlight : 0u) << c.every << " " << c.inFlight;
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); i += 4) {
            differing += ChannelDifference(whole, flushed, i) > 0;
        }
        EXPECT_EQ(differing, 0u) << "a flush every " << c.every << " triangles, " << c.inFlight << " in flight";
    }
    renderer.SetFlushTriangles(before);
    renderer.SetPiecesInFlight(beforeInFlight);
}

// The depth cleared ahead of a frame is the frame's clear: a box drawn near the eye in the frame
// before hides nothing of the next one, which looks as one whose depth its EndFrame cleared.
TEST_F(RendererWindow, DepthClearedAheadOfTheFrameIsItsClear) {
    Material* grass = Material::GetOrCreate("GuiAheadGround");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    Material* crate = Material::GetOrCreate("GuiAheadBox");
    crate->SetColor({0.9f, 0.35f, 0.25f, 1.f});
    const ViewProjection view = GameCamera();
    auto draw = [&](bool ahead) {
        renderer.BeginFrame(view, 0.f);
        renderer.Submit(Mesh::Find("Box"), crate,
                        glm::translate(Matrix4(1.f), view.position() + view.forward() * 2.f) *
                            glm::scale(Matrix4(1.f), Vector3(1.5f)),
                        Colors::white);
        renderer.EndFrame();
        if (ahead) {
            renderer.PrepareFrame();
        }
        renderer.BeginFrame(view, 0.f);
        renderer.Submit(Mesh::Find("Plane"), grass, glm::scale(Matrix4(1.f), Vector3(4.f, 1.f, 4.f)), Colors::white);
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        return pixels;
    };
    const size_t before = renderer.flushTriangles();
    renderer.SetFlushTriangles(Renderer::SOFTWARE_FLUSH_TRIANGLES);
    const std::vector<uint8_t> cleared = draw(false);
    const std::vector<uint8_t> ahead = draw(true);
    renderer.SetFlushTriangles(before);
    size_t differing = 0;
    for (size_t i = 0; i < cleared.size(); i += 4) {
        differing += ChannelDifference(cleared, ahead, i) > 0;
    }
    EXPECT_EQ(differing, 0u);
    const Rgb middle = Pixel(width / 2, height / 2 + height / 8);
    EXPECT_GT(middle.g, middle.r + 30) << "the ground, not the box of the frame before";
}

// Where nothing in sight lies as far as the fog's start, the frame is drawn without working out
// the fog, and looks as it does with it (the ground turned a hundredth of a degree fills no view,
// which keeps the fog). With the fog's start nearer, the fog shows toward the top of the view.
TEST_F(RendererWindow, NoFogIsWorkedOutWhereNoneCanShow) {
    Material* grass = Material::GetOrCreate("GuiFogGround");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    Material* crate = Material::GetOrCreate("GuiFogBox");
    crate->SetColor({0.9f, 0.35f, 0.25f, 1.f});
    auto draw = [&](float turn) {
        renderer.BeginFrame(GameCamera(), 0.f);
        renderer.Submit(Mesh::Find("Box"), grass,
                        glm::rotate(glm::translate(Matrix4(1.f), Vector3(0.f, -0.5f, 20.f)) *
                                        glm::scale(Matrix4(1.f), Vector3(120.f, 1.f, 120.f)),
                                    glm::radians(turn), Vec3::up),
                        Colors::white);
        renderer.Submit(Mesh::Find("Box"), crate,
                        glm::translate(Matrix4(1.f), Vector3(3.f, 1.f, 2.f)) * glm::scale(Matrix4(1.f), Vector3(2.f)),
                        Colors::white);
        renderer.EndFrame();
        Read();
        window.SwapBuffers();
        return pixels;
    };
    const std::vector<uint8_t> fogless = draw(0.f);
    EXPECT_FALSE(renderer.stats().fogged);
    const std::vector<uint8_t> fogged = draw(0.01f);
    EXPECT_TRUE(renderer.stats().fogged);
    size_t differing = 0;
    for (size_t i = 0; i < fogged.size(); i += 4) {
        differing += ChannelDifference(fogless, fogged, i) > 1;
    }
    EXPECT_EQ(differing, 0u);

    renderer.lighting.fogStart = 10.f;
    renderer.lighting.fogEnd = 20.f;
    draw(0.f);
    renderer.lighting = SceneLighting{};
    EXPECT_TRUE(renderer.stats().fogged);
    const Rgb top = Pixel(width / 2, 2);
    EXPECT_GT(top.b, top.g) << "the far ground takes the fog's sky colour";
}

} // namespace
} // namespace meadow
