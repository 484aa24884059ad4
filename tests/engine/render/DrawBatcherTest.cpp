/*
 * Checks how single draws become sorted batches. Draws go in through Add, Build sorts and groups
 * them, and each resulting batch names a range of the shared instance array by first and count;
 * Clear empties the batcher for the next frame. The tests give each instance its own x position
 * and read it back from the matrix, which shows where sorting has put it. Materials are shared by
 * name for the whole run, so the tests use names of their own where they set a colour or shader.
 */
#include "engine/render/DrawBatcher.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <set>

namespace meadow {
namespace {

// The translation sits in column 3 of the matrix, so model[3].x returns x. Small whole numbers are
// exact in a float, which allows plain equality and casts back to int.
Matrix4 At(float x) {
    return glm::translate(Matrix4(1.f), Vector3(x, 0.f, 0.f));
}

TEST(DrawBatcher, GroupsByMeshAndMaterial) {
    const Mesh* meshes[2] = {Mesh::Find("Box"), Mesh::Find("Sphere")};
    Material* red = Material::GetOrCreate("TestBatchRed");
    Material* blue = Material::GetOrCreate("TestBatchBlue");
    red->SetColor({1.f, 0.f, 0.f, 1.f});
    const Material* materials[2] = {red, blue};
    DrawBatcher batcher;
    const int n = 40;
    for (int i = 0; i < n; ++i) {
        // The pairs repeat every four draws: 0 is box and red, 1 sphere and red, 2 box and blue, 3
        // sphere and blue. Forty draws thus give four pairs of ten.
        batcher.Add(meshes[i % 2], materials[(i / 2) % 2], At(static_cast<float>(i)), Colors::white);
    }
    batcher.Build();

    ASSERT_EQ(batcher.batches().size(), 4u);
    ASSERT_EQ(batcher.instances().size(), static_cast<size_t>(n));
    std::set<std::pair<const Mesh*, const Material*>> seen;
    // Where the next batch has to begin. Four batches of 10 bring it to 40, the size of the
    // instance array, so no instance is left out.
    uint32_t next = 0;
    for (const DrawBatch& b : batcher.batches()) {
        EXPECT_EQ(b.first, next) << "batches cover the instances in order, without gaps";
        EXPECT_EQ(b.count, 10u);
        next += b.count;
        EXPECT_TRUE(seen.insert({b.mesh, b.material}).second) << "a pair appears in one batch only";
        for (uint32_t k = b.first; k < b.first + b.count; ++k) {
            // The instance at x = i was added with mesh i % 2 and material (i / 2) % 2.
            int i = static_cast<int>(batcher.instances()[k].model[3].x);
            EXPECT_EQ(meshes[i % 2], b.mesh);
            EXPECT_EQ(materials[(i / 2) % 2], b.material);
        }
    }
    // The instance colour carries the material's colour.
    for (const DrawBatch& b : batcher.batches()) {
        // The draws were added with a white tint, which leaves the material's colour unchanged.
        // One instance per batch is enough, as a batch has a single material.
        EXPECT_EQ(batcher.instances()[b.first].color, b.material->color());
    }
}

TEST(DrawBatcher, ShadersStayTogetherAndTransparentComesLast) {
    const Mesh* box = Mesh::Find("Box");
    const Mesh* cone = Mesh::Find("Cone");
    Material* crop = Material::GetOrCreate("TestBatchCrop", ShaderKind::Crop);
    Material* lit = Material::GetOrCreate("TestBatchLit");
    Material* litB = Material::GetOrCreate("TestBatchLitB");
    Material* ghost = Material::GetOrCreate("TestBatchGhost");
    ghost->SetColor({1.f, 1.f, 1.f, 0.4f});
    DrawBatcher batcher;
    batcher.Add(box, ghost, At(0), Colors::white);
    batcher.Add(cone, crop, At(1), Colors::white);
    batcher.Add(box, lit, At(2), Colors::white);
    batcher.Add(box, lit, At(3), {1.f, 1.f, 1.f, 0.5f}); // a see-through tint moves it to the last pass
    batcher.Add(box, litB, At(4), Colors::white);
    batcher.Add(cone, crop, At(5), Colors::white);
    batcher.Add(cone, lit, At(6), Colors::white);
    batcher.Build();

    const auto& b = batcher.batches();
    // Four opaque batches: the two crop cones together, the lit box at 2, the litB box at 4 and
    // the lit cone at 6. Two transparent ones: the ghost box and the tinted lit box at 3, which
    // cannot join the opaque box at 2 although mesh and material match.
    ASSERT_EQ(b.size(), 6u);
    bool inTransparent = false;
    std::set<ShaderKind> finishedShaders;
    ShaderKind current = b[0].shader;
    for (const DrawBatch& batch : b) {
        if (batch.transparent) {
            inTransparent = true;
        }
        // The flag stays set once a transparent batch has been met, so a later opaque batch would
        // compare false with true and fail.
        EXPECT_EQ(batch.transparent, inTransparent) << "no opaque batch after a transparent one";
        if (!batch.transparent && batch.shader != current) {
            // A shader is finished when the next opaque batch uses another one. In an order such
            // as lit, crop, lit the third batch would find its shader already in the set.
            finishedShaders.insert(current);
            EXPECT_EQ(finishedShaders.count(batch.shader), 0u) << "a shader's batches are contiguous";
            current = batch.shader;
        }
    }
    EXPECT_TRUE(b[4].transparent);
    EXPECT_TRUE(b[5].transparent);
    size_t cropCount = 0;
    for (const DrawBatch& batch : b) {
        if (batch.material == crop) {
            cropCount += batch.count;
            EXPECT_EQ(batch.count, 2u);
        }
    }
    // Together with the count of 2 asked of each crop batch, this sum proves there is exactly one:
    // none would give 0, two would give 4.
    EXPECT_EQ(cropCount, 2u);
}

// Opaque surfaces nearest first, so the depth test spares what they cover; blended ones farthest
// first, so the nearer blend over them.
TEST(DrawBatcher, OpaqueComesNearestFirstAndTransparentFarthestFirst) {
    Material* glass = Material::GetOrCreate("TestBatchGlass");
    glass->SetColor({1.f, 1.f, 1.f, 0.5f});
    const float depths[] = {7.f, 2.f, 9.f, 4.f};
    for (const Material* material :
         {static_cast<const Material*>(Material::Default()), static_cast<const Material*>(glass)}) {
        SCOPED_TRACE(material->transparent() ? "transparent" : "opaque");
        DrawBatcher batcher;
        for (float depth : depths) {
            // The depth doubles as the x position, so the instance order below reads directly as a
            // list of depths.
            batcher.Add(Mesh::Find("Box"), material, At(depth), Colors::white, depth);
        }
        batcher.Build();
        // Mesh and material are the same throughout, so what is tested here is the order of
        // instances inside one batch.
        ASSERT_EQ(batcher.batches().size(), 1u);
        std::vector<float> order;
        for (const InstanceData& instance : batcher.instances()) {
            order.push_back(instance.model[3].x);
        }
        const std::vector<float> expected =
            material->transparent() ? std::vector<float>{9.f, 7.f, 4.f, 2.f} : std::vector<float>{2.f, 4.f, 7.f, 9.f};
        EXPECT_EQ(order, expected);
    }
}

// Ground layers follow every other opaque surface, whatever their shader, so that what stands on
// them is drawn first; among themselves the nearest come first. A blended surface stays blended.
TEST(DrawBatcher, GroundLayersComeAfterTheOtherOpaqueSurfaces) {
    Material* lit = Material::GetOrCreate("TestBatchGroundLit");
    Material* water = Material::GetOrCreate("TestBatchGroundWater", ShaderKind::Water);
    Material* crop = Material::GetOrCreate("TestBatchGroundCrop", ShaderKind::Crop);
    Material* glass = Material::GetOrCreate("TestBatchGroundGlass");
    glass->SetColor({1.f, 1.f, 1.f, 0.5f});
    const Mesh* box = Mesh::Find("Box");
    const Mesh* plane = Mesh::Find("Plane");
    struct Case {
        float x; // names the instance
        const Mesh* mesh;
        const Material* material;
        float depth;
        bool ground;
    };
    const Case cases[] = {
        {1.f, plane, water, 0.9f, true}, {2.f, box, lit, 0.2f, true}, {3.f, box, lit, 5.f, false},
        {4.f, box, crop, 6.f, false},    {5.f, box, lit, 0.1f, true}, {6.f, box, glass, 1.f, true},
        {7.f, box, lit, 4.f, false},
    };
    DrawBatcher batcher;
    for (const Case& c : cases) {
        batcher.Add(c.mesh, c.material, At(c.x), Colors::white, c.depth, c.ground);
    }
    batcher.Build();
    std::vector<float> order;
    for (const InstanceData& instance : batcher.instances()) {
        order.push_back(instance.model[3].x);
    }
    // Lit boxes 7 and 3 lead at depths 4 and 5, then crop box 4 at depth 6. Ground boxes 5 and 2
    // follow although 0.1 and 0.2 are nearer, then the water plane at 0.9. Glass box 6 ends the
    // list.
    EXPECT_EQ(order, (std::vector<float>{7.f, 3.f, 4.f, 5.f, 2.f, 1.f, 6.f}));
    std::vector<std::pair<bool, bool>> kinds; // (ground, transparent) per batch
    for (const DrawBatch& b : batcher.batches()) {
        kinds.push_back({b.ground, b.transparent});
    }
    // Seven draws make five batches, as boxes 7 and 3 share one and so do 5 and 2. The glass was
    // added as ground but its batch reports ground as false: transparency wins.
    EXPECT_EQ(kinds, (std::vector<std::pair<bool, bool>>{
                         {false, false}, {false, false}, {true, false}, {true, false}, {false, true}}));
}

TEST(DrawBatcher, ClearStartsAnEmptyFrame) {
    DrawBatcher batcher;
    batcher.Add(Mesh::Find("Box"), Material::Default(), Matrix4(1.f), Colors::white);
    // A draw without a mesh is dropped, so the count below stays at one batch.
    batcher.Add(nullptr, Material::Default(), Matrix4(1.f), Colors::white);
    batcher.Build();
    EXPECT_EQ(batcher.batches().size(), 1u);
    batcher.Clear();
    // Building again after Clear shows that the added draws are gone too; had they been kept, the
    // batches would come back here.
    batcher.Build();
    EXPECT_TRUE(batcher.batches().empty());
    EXPECT_TRUE(batcher.instances().empty());
}

} // namespace
} // namespace meadow
