/*
 * Checks a field of cuttable plants from the building of its grid to cutting, item making,
 * regrowth and the search for the nearest plant. A test lays ground before the field is
 * initialised, because plants are placed only over ground, then lets a cutter enter, moves it onto
 * a cell and runs frames. A pass examines one cell in three, so a cut can take up to three frames.
 * Cuts feed the cutter's stack, and a full stack gets the cutter dropped. Once a cut leaves 100 or
 * fewer counted plants standing, the whole field grows back and its cut count restarts, so field
 * sizes and cut counts here are chosen around that threshold.
 */
#include "FieldFixture.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/CropMesh.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/fields/Grass.h"
#include "game/resources/ResourceChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace meadow::test {
namespace {

using FieldTest = FieldFixture;

TEST_F(FieldTest, GridComesFromTheBoundsAndPlantsStandOnlyOverGround) {
    // Ground under the western columns only (x up to 0.95).
    MakeGround({-2.05f, 0.f, 0.f}, {6.f, 0.f, 10.f});
    // MakeReadyField would lay ground under the whole area, so the field is made and initialised
    // by hand. 6 / 0.5 gives 12 columns and 3 / 0.5 gives 6 rows. Column 7 stands at x = 0.5, over
    // the ground, and column 8 at x = 1, just past its edge at 0.95.
    Field* field = MakeField({0.f, 0.f, 0.f}, {6.f, 3.f});
    field->Init(&factory);

    EXPECT_EQ(field->width(), 12);
    EXPECT_EQ(field->height(), 6);
    ASSERT_EQ(field->cellCount(), 72);
    EXPECT_EQ(field->grassesAmount(), 8 * 6) << "columns at x = -3 .. 0.5";
    for (int c = 0; c < field->width(); ++c) {
        for (int r = 0; r < field->height(); ++r) {
            // Cells are numbered column by column, with the rows running fastest: column 2, row 1
            // is 1 + 2 * 6 = 13.
            int i = r + c * field->height();
            GameObject* plant = field->GetGrass(i);
            if (c < 8) {
                ASSERT_NE(plant, nullptr) << c << "," << r;
                EXPECT_NEAR(field->GetGrassPointV2(i).x, -3.f + SPACING * static_cast<float>(c), 1e-4f);
                EXPECT_NEAR(field->GetGrassPointV2(i).y, -1.5f + SPACING * static_cast<float>(r), 1e-4f);
                EXPECT_NEAR(plant->transform()->position().y, 0.f, 1e-5f);
                EXPECT_NE(plant->GetComponent<Grass>(), nullptr);
                EXPECT_TRUE(field->CheckGrassInActivationMapByIndex(i));
            } else {
                EXPECT_EQ(plant, nullptr) << "no ground at column " << c;
                EXPECT_FALSE(field->CheckGrassInActivationMapByIndex(i));
            }
        }
    }
    // The trigger volume grows by the border in world units; the crop is fully grown.
    EXPECT_NEAR(areaCollider->size().x, 1.f / 6.f + 1.f, 1e-5f);
    // The collider's size is local to an object scaled by (6, 1, 3), so one world unit of border
    // is divided by the scale on each axis. In world units the volume becomes 7 by 2 by 4.
    EXPECT_NEAR(areaCollider->size().y, 2.f, 1e-5f);
    EXPECT_NEAR(areaCollider->size().z, 1.f / 3.f + 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(material->GetFloat(Field::GROWTH_PERCENT), 1.f);
    EXPECT_EQ(field->particles().size(), 4u);
    for (ParticleEffect* effect : field->particles()) {
        EXPECT_FALSE(effect->isPlaying()) << "pooled effects wait for a cut";
    }
    // Searching from the empty side still finds a planted cell.
    int nearest = field->GetNearestGrass({3.f, 0.f});
    // A result of -1 would mean that no plant was found, and the division below needs a real index
    // to give a column.
    ASSERT_GE(nearest, 0);
    EXPECT_TRUE(field->CheckGrassInActivationMapByIndex(nearest));
    EXPECT_EQ(nearest / field->height(), 7) << "the easternmost planted column";
}

TEST_F(FieldTest, EachPlantIsOneRendererWithItsTemplatesPartsBakedIn) {
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {2.f, 1.f});
    Frames(1);
    GameObject* source = Template::Find("GrassPlant").prototype();
    const std::vector<MeshRenderer*> parts = source->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_GE(parts.size(), 2u);
    Material* crop = parts[0]->sharedMaterial();
    size_t partTriangles = 0;
    std::set<uint32_t> partTints;
    // Rounds each channel to 8 bits and packs the three into one integer, so that tints unpacked
    // from the mesh compare equal to the source colours despite small float differences.
    auto key = [](const Color& c) {
        return static_cast<uint32_t>(std::lround(c.r * 255.f)) << 16 |
               static_cast<uint32_t>(std::lround(c.g * 255.f)) << 8 | static_cast<uint32_t>(std::lround(c.b * 255.f));
    };
    for (MeshRenderer* part : parts) {
        partTriangles += part->mesh()->data().triangleCount();
        partTints.insert(key(part->color()));
    }

    ASSERT_EQ(field->grassesAmount(), 8);
    const Mesh* baked = field->GetGrass(0)->GetComponent<MeshRenderer>()->mesh();
    ASSERT_NE(baked, nullptr);
    for (int i = 0; i < field->cellCount(); ++i) {
        GameObject* plant = field->GetGrass(i);
        ASSERT_NE(plant, nullptr);
        const std::vector<MeshRenderer*> renderers = plant->GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_EQ(renderers.size(), 1u) << i;
        EXPECT_EQ(renderers[0]->gameObject(), plant);
        // The same mesh pointer for each plant shows that the parts are baked once and shared, not
        // once per plant.
        EXPECT_EQ(renderers[0]->mesh(), baked);
        EXPECT_EQ(renderers[0]->sharedMaterial(), crop);
        EXPECT_TRUE(renderers[0]->isActiveAndEnabled());
        EXPECT_NE(plant->GetComponent<Grass>(), nullptr);
    }
    EXPECT_LT(baked->data().triangleCount(), partTriangles) << "the buried bottoms are left out";
    // A box has 12 triangles, 2 of them in its bottom, so leaving out bottoms may cost at most a
    // sixth. Losing more would mean that visible faces had gone too.
    EXPECT_GE(baked->data().triangleCount(), partTriangles * 5 / 6);
    std::set<uint32_t> bakedTints;
    for (const Vertex& v : baked->data().vertices) {
        // The baked vertices carry the tint of their part packed into the texture coordinates,
        // which is how one renderer can show several colours.
        bakedTints.insert(key(CropMesh::UnpackTint(v.uv)));
    }
    EXPECT_EQ(bakedTints, partTints);

    // The template is read, not changed, and nothing made on the way is left in the scene.
    EXPECT_EQ(source->transform()->childCount(), static_cast<int>(parts.size()));
    // Inactive objects are counted as well, so a leftover plant that was merely switched off would
    // show up here.
    EXPECT_EQ(FindObjectsOfType<Grass>(true).size(), 8u);
    int cropRenderers = 0;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
        // The comparison adds 1 for a renderer that uses the crop material and 0 for another.
        cropRenderers += r->sharedMaterial() == crop;
    }
    EXPECT_EQ(cropRenderers, 8);
}

TEST_F(FieldTest, PartsThatAreNotPlainCropRenderersStayAsTheyAre) {
    // A plant of two crop blades, a flower of the default material, a blade that is switched off and
    // a see-through one.
    auto blade = [](const char* name, bool active, const char* material, const char* color = "#FFFFFFFF") {
        // A null material leaves the field out of the text altogether, so the renderer keeps its
        // default material.
        return std::string("{\"name\":\"") + name + "\",\"active\":" + (active ? "true" : "false") +
               ",\"transform\":{\"position\":[0,0.3,0],\"scale\":[0.1,0.6,0.05]},\"components\":[{\"type\":"
               "\"MeshRenderer\",\"fields\":{\"_mesh\":\"Box\",\"_color\":\"" +
               color + "\"" + (material ? std::string(",\"_material\":\"") + material + "\"" : std::string()) + "}}]}";
    };
    // The two blades that can be baked, A and B, stand on either side of the flower, so the test
    // also shows that the remaining children keep their order.
    const std::string text = "{\"name\":\"MixedPlant\",\"components\":[{\"type\":\"Grass\"}],\"children\":[" +
                             blade("A", true, "asset:GrassCrop") + "," + blade("Flower", true, nullptr) + "," +
                             blade("B", true, "asset:GrassCrop") + "," + blade("Off", false, "asset:GrassCrop") + "," +
                             blade("Glass", true, "asset:GrassCrop", "#FFFFFF80") + "]}";
    // The asset root is shared by the whole process, so it is remembered here and put back once
    // the template has been loaded.
    const std::string original = Assets::Root();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "meadow-mixed-plant";
    std::filesystem::create_directories(root / "templates");
    std::filesystem::create_directories(root / "data");
    // Assets::Path still resolves against the original root here, so this copy has to come before
    // SetRoot. The blades refer to GrassCrop, which must be found under the temporary root as
    // well.
    std::filesystem::copy_file(Assets::Path("data/GrassCrop.json"), root / "data/GrassCrop.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Find reads it.
    std::ofstream(root / "templates/MixedPlant.json") << text;
    Assets::SetRoot(root.string());
    std::string error;
    Template mixed = Template::Find("MixedPlant", &error);
    // The root is restored and the files are removed before the assertion, because a failing
    // ASSERT leaves the test at once and later tests would then run with the temporary root.
    Assets::SetRoot(original);
    std::filesystem::remove_all(root);
    ASSERT_TRUE(mixed) << error;

    MakeGround({0.f, 0.f, 0.f}, {5.f, 0.f, 5.f});
    // 1 / 0.5 by 0.5 / 0.5 gives two columns of one cell, hence two plants.
    Field* field = MakeField({0.f, 0.f, 0.f}, {1.f, 0.5f}, 1, mixed);
    field->Init(&factory);
    Frames(1);
    ASSERT_EQ(field->grassesAmount(), 2);
    for (int i = 0; i < 2; ++i) {
        GameObject* plant = field->GetGrass(i);
        MeshRenderer* baked = plant->GetComponent<MeshRenderer>();
        ASSERT_NE(baked, nullptr);
        // Each box keeps 12 - 2 = 10 triangles, which makes 20 for the two baked blades.
        EXPECT_EQ(baked->mesh()->data().triangleCount(), 20u) << "two boxes without their bottoms";
        // Of the five children, A and B went into the plant's own mesh. The other three stay
        // behind as separate objects.
        ASSERT_EQ(plant->transform()->childCount(), 3);
        EXPECT_EQ(plant->transform()->GetChild(0)->gameObject()->name(), "Flower");
        EXPECT_TRUE(plant->transform()->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()->isActiveAndEnabled());
        EXPECT_EQ(plant->transform()->GetChild(1)->gameObject()->name(), "Off");
        EXPECT_FALSE(plant->transform()->GetChild(1)->gameObject()->activeSelf());
        EXPECT_EQ(plant->transform()->GetChild(2)->gameObject()->name(), "Glass");
        EXPECT_TRUE(plant->transform()->GetChild(2)->gameObject()->GetComponent<MeshRenderer>()->isActiveAndEnabled());
    }
}

TEST_F(FieldTest, FieldsWithoutCellsOrGroundFindNothing) {
    // 0.3 is less than one spacing of 0.5, so not a single cell fits.
    Field* tiny = MakeField({0.f, 0.f, 0.f}, {0.3f, 0.3f});
    tiny->Init(&factory);
    EXPECT_EQ(tiny->cellCount(), 0);
    EXPECT_EQ(tiny->GetNearestGrass({0.f, 0.f}), -1);

    // This field has its 6 x 6 cells but no ground below them, so they stay without plants.
    Field* bare = MakeField({30.f, 0.f, 0.f}, {3.f, 3.f});
    bare->Init(&factory);
    EXPECT_EQ(bare->cellCount(), 36);
    EXPECT_EQ(bare->grassesAmount(), 0);
    EXPECT_EQ(bare->GetNearestGrass({30.f, 0.f}), -1);
    // Runs the cutting passes over a field without cells and over one whose cells hold no plant;
    // neither may trip them.
    Frames(5);
}

TEST_F(FieldTest, EverySpawnRateCutsOfAVisitMakeOneItemForTheCutter) {
    // One item per three cuts. The 144 plants stay well above the regrowth threshold: the 11 cuts
    // of this test leave 133, so the cut count is not reset on the way.
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {6.f, 6.f}, 3);
    GrassCutter* cutter = MakeCutter();
    BackStacker* stack = cutter->BackStacker;
    Frames(1);
    field->CharacterEnter(cutter);
    EXPECT_EQ(worker->calls, (std::vector<bool>{true}));

    // Items carried after each cut: the third and the sixth make one, and cuts seven and eight are
    // left over.
    const int expected[] = {0, 0, 1, 1, 1, 2, 2, 2};
    for (int cut = 0; cut < 8; ++cut) {
        int cell = cut * 7;
        CutAt(field, cutter, cell);
        ASSERT_FALSE(field->CheckGrassInActivationMapByIndex(cell)) << "cut " << cut;
        EXPECT_FALSE(field->GetGrass(cell)->activeSelf());
        EXPECT_EQ(cutter->DestroyCount, cut + 1);
        EXPECT_EQ(stack->GetWeightBackpack(), expected[cut]) << "after cut " << cut + 1;
        if (cut % 3 == 2) {
            // The item starts its flight at the plant that made it.
            ResourceChunk* item = stack->resources().back().get();
            // StartPosition is local to the backpack point, so it is turned into world space
            // before it is compared. The y of a grass point is the world z.
            Vector3 start = stack->currentBackpackPoint()->TransformPoint(item->StartPosition);
            EXPECT_NEAR(start.x, field->GetGrassPointV2(cell).x, 1e-4f);
            EXPECT_NEAR(start.z, field->GetGrassPointV2(cell).y, 1e-4f);
        }
    }
    EXPECT_EQ(field->destroyCount(), 8);
    // The effect of the last cut plays at its plant.
    ParticleEffect* effect = field->particles()[8 % 4];
    // The pool holds four effects that are used in turn, so the eighth cut gets index 8 % 4 = 0.
    EXPECT_TRUE(effect->isPlaying());
    Vector2 eighth = field->GetGrassPointV2(7 * 7);
    EXPECT_NEAR(effect->transform()->position().x, eighth.x, 1e-4f);
    EXPECT_NEAR(effect->transform()->position().z, eighth.y, 1e-4f);

    // Leaving and coming back restarts the count: two cuts left over make nothing.
    field->CharacterExit(cutter);
    EXPECT_FALSE(field->isHaveCharacterWithin());
    field->CharacterEnter(cutter);
    // With the two leftover cuts still counted, this one would complete an item. Since the count
    // starts over on entering, cells 60, 61 and 62 are all needed for the third.
    CutAt(field, cutter, 60);
    CutAt(field, cutter, 61);
    EXPECT_EQ(stack->GetWeightBackpack(), 2);
    CutAt(field, cutter, 62);
    EXPECT_EQ(stack->GetWeightBackpack(), 3);
    EXPECT_EQ(worker->calls, (std::vector<bool>{true, false, true}));
}

TEST_F(FieldTest, EachPlantIsExaminedOnEveryThirdFrame) {
    // 400 plants: two thirds cut still leave more than a hundred standing.
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {10.f, 10.f});
    // At a spawn rate of 1 each cut makes an item, so the usual capacity of 40 would fill up
    // during the first pass and get the cutter dropped.
    GrassCutter* cutter = MakeCutter(1000);
    cutter->SawSize = 100.f; // reaches every plant
    Frames(1);
    field->CharacterEnter(cutter);
    cutter->transform()->SetPosition({0.f, 0.f, 0.f});
    Frames(1);
    // 400 does not divide by 3, so a pass covers 133 or 134 cells, depending on which third it
    // takes.
    EXPECT_NEAR(field->destroyCount(), field->grassesAmount() / 3, 1);
    // Collects the remainders of the cut cells. A single one shows that the pass took every third
    // index, not an arbitrary third of the field.
    std::set<int> residues;
    for (int i = 0; i < field->cellCount(); ++i) {
        if (!field->CheckGrassInActivationMapByIndex(i)) {
            residues.insert(i % 3);
        }
    }
    EXPECT_EQ(residues.size(), 1u) << "one cell in three per pass";
    Frames(1);
    EXPECT_NEAR(field->destroyCount(), 2 * field->grassesAmount() / 3, 1);
}

TEST_F(FieldTest, RegrowsOnceNoMoreThanAHundredCountedPlantsStand) {
    // 11 x 10 = 110 counted plants: the tenth cut brings the standing ones to 100.
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {5.5f, 5.f});
    ASSERT_EQ(field->grassesAmount(), 110);
    GrassCutter* cutter = MakeCutter();
    Frames(1);
    field->CharacterEnter(cutter);
    for (int cut = 0; cut < 9; ++cut) {
        // Steps of 11 through columns of 10 cells give nine different plants, 0 to 88, and leave
        // cell 100 standing for the deciding cut.
        CutAt(field, cutter, cut * 11);
    }
    EXPECT_EQ(field->destroyCount(), 9);
    EXPECT_EQ(field->standingCount(), 101);
    EXPECT_EQ(field->regrowCount(), 0);

    // 110 - 10 = 100 reaches the threshold, which is inclusive. The regrowth brings all plants
    // back and sets the cut count to 0.
    CutAt(field, cutter, 100);
    EXPECT_EQ(field->regrowCount(), 1);
    EXPECT_EQ(field->destroyCount(), 0);
    EXPECT_EQ(field->standingCount(), 110);
    for (int i = 0; i < field->cellCount(); ++i) {
        ASSERT_TRUE(field->GetGrass(i)->activeSelf()) << i;
    }
    // The crop grows back over half a second, overshooting on the way.
    float growth = material->GetFloat(Field::GROWTH_PERCENT);
    // CutAt can run on for some frames after the regrowth, so the growth is only bounded here, not
    // compared with an exact value.
    EXPECT_LT(growth, 0.9f);
    float highest = growth;
    // The highest value has to be caught along the way, because the curve is back at exactly 1
    // when it ends.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        highest = std::max(highest, material->GetFloat(Field::GROWTH_PERCENT));
    }
    EXPECT_GT(highest, 1.f) << "OutBack";
    EXPECT_FLOAT_EQ(material->GetFloat(Field::GROWTH_PERCENT), 1.f);
}

TEST_F(FieldTest, SmallFieldsGrowBackAtOnceAndStayVisibleWhileUncut) {
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {3.f, 3.f});
    ASSERT_EQ(field->grassesAmount(), 36);
    Frames(10);
    // 36 plants are below the threshold from the start. Without the condition that something was
    // cut, the field would keep regrowing and its crop would never look fully grown.
    EXPECT_EQ(field->regrowCount(), 0) << "nothing to grow back";
    EXPECT_FLOAT_EQ(material->GetFloat(Field::GROWTH_PERCENT), 1.f);

    GrassCutter* cutter = MakeCutter();
    field->CharacterEnter(cutter);
    CutAt(field, cutter, 8);
    // One cut leaves 35 standing, which triggers the regrowth immediately. CutAt examines cell 8
    // just once, so there is exactly one.
    EXPECT_EQ(field->regrowCount(), 1);
    EXPECT_TRUE(field->CheckGrassInActivationMapByIndex(8)) << "back in the same pass";
    EXPECT_EQ(field->destroyCount(), 0);
}

TEST_F(FieldTest, OutsidePlantsAreHiddenAndUncountedUntilTheFirstRegrowth) {
    MakeGround({0.f, 0.f, 0.f}, {16.f, 0.f, 16.f});
    // Marks the four western columns as outside.
    GameObject* outside = MakeGround({-3.4f, 0.f, 0.f}, {2.4f, 0.f, 16.f}, OUTSIDE);
    // Raised from -0.5, so its top is at 0.7, above the ground's top at 0. It spans x from -4.6 to
    // -2.2 and so covers the columns at -4, -3.5, -3 and -2.5, but not the one at -2. The ground
    // still runs beneath it.
    outside->transform()->SetPosition({-3.4f, 0.2f, 0.f});
    Field* field = MakeField({0.f, 0.f, 0.f}, {8.f, 8.f});
    field->Init(&factory);
    ASSERT_EQ(field->cellCount(), 256);
    EXPECT_EQ(field->grassesAmount(), 256 - 4 * 16);
    // Column 0 holds cells 0 to 15, so these are the plants at the western edge. They exist but
    // are switched off.
    for (int r = 0; r < 16; ++r) {
        GameObject* plant = field->GetGrass(r);
        ASSERT_NE(plant, nullptr);
        EXPECT_FALSE(plant->activeSelf());
        EXPECT_FALSE(field->CheckGrassInActivationMapByIndex(r));
    }
    // Passing frames alone do not reveal the hidden plants.
    Frames(5);
    EXPECT_FALSE(field->GetGrass(0)->activeSelf());

    // A wide saw cuts the counted plants down to the threshold.
    GrassCutter* cutter = MakeCutter(1000);
    cutter->SawSize = 100.f;
    field->CharacterEnter(cutter);
    cutter->transform()->SetPosition({0.f, 0.f, 0.f});
    // Each pass can reach 64 of the 192 counted plants: 128 stand after the first, and the second
    // takes the field below 100. The loop stops at the regrowth, before the wide saw can start on
    // the new plants.
    for (int i = 0; i < 6 && field->regrowCount() == 0; ++i) {
        Frames(1);
    }
    ASSERT_EQ(field->regrowCount(), 1);
    // The cutter has to leave before the next frame, or its wide saw would cut a third of the
    // plants that have just come back.
    field->CharacterExit(cutter);
    Frames(1);
    for (int r = 0; r < 16; ++r) {
        EXPECT_TRUE(field->GetGrass(r)->activeSelf()) << r;
        EXPECT_TRUE(field->CheckGrassInActivationMapByIndex(r));
    }
    // They can be cut from now on.
    cutter->SawSize = 0.01f;
    // Cell 3 lies in the first column, which was hidden until the regrowth.
    field->CharacterEnter(cutter);
    CutAt(field, cutter, 3);
    EXPECT_FALSE(field->CheckGrassInActivationMapByIndex(3));
}

TEST_F(FieldTest, TractorCutterWorksOnlyWithThePlayerAboard) {
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {6.f, 6.f});
    GrassCutter* cutter = MakeCutter();
    // The seat sits on the cutter's own object and is added before the cutter first enters, since
    // entering is refused or allowed by whether the player is in it.
    auto* tractor = cutter->gameObject()->AddComponent<FakeTractor>();
    Frames(1);

    field->CharacterEnter(cutter);
    EXPECT_TRUE(field->grassCutters().empty()) << "refused while parked";
    EXPECT_TRUE(worker->calls.empty());

    tractor->inside = true;
    field->CharacterEnter(cutter);
    ASSERT_EQ(field->grassCutters().size(), 1u);
    CutAt(field, cutter, 10);
    EXPECT_FALSE(field->CheckGrassInActivationMapByIndex(10));

    // The player gets out inside the field: the cutter stays listed and cuts nothing.
    tractor->inside = false;
    // Needed as well as the empty seat: the exit below is ignored while the tractor is parked, so
    // the cutter stays listed, and this flag is set to stop it cutting.
    cutter->SetCanCut(false);
    field->CharacterExit(cutter);
    EXPECT_EQ(field->grassCutters().size(), 1u) << "its exit is ignored while parked";
    CutAt(field, cutter, 20);
    EXPECT_TRUE(field->CheckGrassInActivationMapByIndex(20));
}

TEST_F(FieldTest, CutterThatFillsUpIsDroppedAndIgnoredUntilItComesBackWithRoom) {
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {6.f, 6.f});
    // Room for three items at one item per cut, so the cuts at cells 0, 1 and 2 fill the stack.
    GrassCutter* cutter = MakeCutter(3);
    BackStacker* stack = cutter->BackStacker;
    Frames(1);
    field->CharacterEnter(cutter);
    CutAt(field, cutter, 0);
    CutAt(field, cutter, 1);
    CutAt(field, cutter, 2);
    EXPECT_EQ(stack->GetWeightBackpack(), 3);
    // The cutter is dropped before this plant is cut, so cell 3 stays standing and no cut is spent
    // without room for its item.
    CutAt(field, cutter, 3);
    EXPECT_TRUE(field->grassCutters().empty());
    EXPECT_FALSE(field->isHaveCharacterWithin());
    EXPECT_EQ(worker->calls, (std::vector<bool>{true, false})) << "the saw is put away";
    EXPECT_TRUE(field->CheckGrassInActivationMapByIndex(3));

    // Entering full is ignored; with room again it is let in.
    field->CharacterEnter(cutter);
    EXPECT_TRUE(field->grassCutters().empty());
    // Taking one item out leaves 2 of 3, which is enough room to be let in again.
    stack->PickLastResourceOfType({ResourceType::GreenGrass});
    field->CharacterEnter(cutter);
    EXPECT_EQ(field->grassCutters().size(), 1u);
}

TEST_F(FieldTest, CutWhoseItemFindsTheStackFullDropsTheCutter) {
    // Two cutters share a stack: the second's item-making cut finds it filled by the first.
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {6.f, 6.f}, 2);
    GrassCutter* a = MakeCutter(1, "A");
    Frames(1);
    field->CharacterEnter(a);
    CutAt(field, a, 0);
    // At a spawn rate of 2 the first cut makes nothing yet; the second would make the item.
    EXPECT_EQ(a->BackStacker->GetWeightBackpack(), 0);
    // Fills the only place in the stack by hand between the two cuts, so the cutter is already
    // full when the next pass looks at it.
    a->BackStacker->AddResource(factory.Spawn(Vec3::zero, ResourceType::GreenGrass), ResourceType::GreenGrass, true);
    // Full now: the next pass drops it before it cuts again.
    CutAt(field, a, 1);
    EXPECT_TRUE(field->grassCutters().empty());
    EXPECT_TRUE(field->CheckGrassInActivationMapByIndex(1));
}

TEST_F(FieldTest, NearestSearchReturnsOnlyStandingPlants) {
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {8.f, 8.f});
    GrassCutter* cutter = MakeCutter(1000);
    // The wider saw clears a patch at each stop, so the search has to deal with gaps and not just
    // single missing plants.
    cutter->SawSize = 1.f;
    Frames(1);
    field->CharacterEnter(cutter);
    // A fixed seed makes the cut patches and the query points below the same on each run.
    Random::InitState(7);
    for (int k = 0; k < 8; ++k) {
        CutAt(field, cutter, Random::Range(0, field->cellCount()));
    }
    field->CharacterExit(cutter);
    // Guards the setup: with nothing cut, or with everything grown back, the search would have no
    // gaps to avoid and the test would prove nothing.
    ASSERT_LT(field->standingCount(), field->grassesAmount());
    ASSERT_EQ(field->regrowCount(), 0);

    for (int q = 0; q < 60; ++q) {
        // The field reaches from -4 to 4, so some queries come from outside it. Braces evaluate
        // their values from left to right, which keeps the sequence of random numbers fixed.
        Vector2 at{Random::Range(-6.f, 6.f), Random::Range(-6.f, 6.f)};
        // Sampling: about ten standing plants are looked at.
        field->SetSearchCount(10);
        // A sampled result need not be the nearest plant, so only its standing is checked. It
        // cannot be -1 while plants are left.
        int sampled = field->GetNearestGrass(at);
        ASSERT_GE(sampled, 0);
        EXPECT_TRUE(field->CheckGrassInActivationMapByIndex(sampled));
        // With a step of one every standing plant is looked at: the true nearest, first of equals.
        field->SetSearchCount(100000);
        int nearest = field->GetNearestGrass(at);
        int best = -1;
        float bestDistance = 0.f;
        for (int i = 0; i < field->cellCount(); ++i) {
            if (!field->CheckGrassInActivationMapByIndex(i)) {
                continue;
            }
            Vector2 d = field->GetGrassPointV2(i) - at;
            float distance = d.x * d.x + d.y * d.y;
            // The strict comparison keeps the lowest index among equal distances, the same tie
            // rule that the field's search has to follow.
            if (best < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        EXPECT_EQ(nearest, best);
    }
}

TEST_F(FieldTest, ShakenPlantsWobbleThenHide) {
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {6.f, 6.f});
    field->SetShake(true, {AnimationCurve::Hill()}, 10.f, 0.2f);
    GrassCutter* cutter = MakeCutter();
    Frames(1);
    field->CharacterEnter(cutter);
    GameObject* plant = field->GetGrass(9);
    Quaternion upright = plant->transform()->rotation();
    Vector2 p = field->GetGrassPointV2(9);
    cutter->transform()->SetPosition({p.x, 0.f, p.y});
    // Stops at the pass that cuts the plant, where CutAt would always run all three frames. The
    // frames counted below therefore start at the cut.
    for (int i = 0; i < 3 && field->CheckGrassInActivationMapByIndex(9); ++i) {
        Frames(1);
    }
    ASSERT_FALSE(field->CheckGrassInActivationMapByIndex(9)) << "no longer cuttable at once";
    Frames(4);
    // The activation map and the object part ways here: the cell counts as cut at once, while the
    // plant stays visible until its shake is over.
    EXPECT_TRUE(plant->activeSelf()) << "still shaking";
    EXPECT_GT(Angle(plant->transform()->rotation(), upright), 3.f);
    Seconds(0.25f);
    EXPECT_FALSE(plant->activeSelf());
    // The upright rotation has to be restored when the plant hides, or it would stand crooked
    // after growing back.
    EXPECT_LT(Angle(plant->transform()->rotation(), upright), 0.01f);
}

TEST_F(FieldTest, TriggerVolumeWithItsBorderLetsCuttersInAndOut) {
    Field* field = MakeReadyField({0.f, 0.f, 0.f}, {6.f, 6.f});
    GrassCutter* cutter = MakeCutter();
    // The other tests call CharacterEnter and CharacterExit directly. Here the physics step has to
    // raise them, which takes a collider and a body on the cutter; kinematic, so that only the
    // test moves it.
    cutter->gameObject()->AddComponent<BoxCollider>()->SetSize({0.5f, 1.f, 0.5f});
    cutter->gameObject()->AddComponent<RigidBody>()->SetIsKinematic(true);
    // The border widens the 6-unit area by one unit: half a unit beyond each edge.
    cutter->transform()->SetPosition({3.4f, 0.5f, 0.f});
    // At x = 3.4 the cutter's box spans 3.15 to 3.65. It misses the bare area, which ends at 3,
    // and touches the volume only through the border, which ends at 3.5.
    Frames(3);
    ASSERT_EQ(field->grassCutters().size(), 1u);
    EXPECT_EQ(worker->calls, (std::vector<bool>{true}));
    // From 5.75 outwards the box is clear of the border, so the cutter leaves and its worker is
    // told to stop cutting.
    cutter->transform()->SetPosition({6.f, 0.5f, 0.f});
    Frames(3);
    EXPECT_TRUE(field->grassCutters().empty());
    EXPECT_EQ(worker->calls, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace meadow::test
