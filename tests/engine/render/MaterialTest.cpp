/*
 * Checks materials as sets of named properties and as entries of a registry shared by the whole
 * run. Setters and getters work by property name and kind, and a property that was not set falls
 * back to a default that depends on the material's shader. GetOrCreate and Find return the same
 * object for the same name. Since such materials outlive a single test, each test picks names that
 * no other one uses.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <memory>

namespace meadow {
namespace {

TEST(Material, PropertiesAreStoredByNameAndKind) {
    Material m("TestPropertiesMaterial");
    m.SetFloat("_GrowthPercent", 0.25f);
    m.SetVector("_PlayerPosition", {1.f, 2.f, 3.f, 0.f});
    m.SetColor("_StripeColor", {0.1f, 0.2f, 0.3f, 1.f});
    m.SetTextureOffset("_BaseMap", {0.f, 1.5f});
    EXPECT_FLOAT_EQ(m.GetFloat("_GrowthPercent"), 0.25f);
    EXPECT_EQ(m.GetVector("_PlayerPosition"), Vector4(1.f, 2.f, 3.f, 0.f));
    EXPECT_EQ(m.GetColor("_StripeColor"), Color(0.1f, 0.2f, 0.3f, 1.f));
    EXPECT_EQ(m.GetTextureOffset("_BaseMap"), Vector2(0.f, 1.5f));
    // The kinds are separate: a float does not answer for a vector of the same name.
    EXPECT_EQ(m.GetVector("_GrowthPercent"), Vector4(0.f));
    // A texture offset alone is enough for the name to count as a property; no texture was set.
    EXPECT_TRUE(m.HasProperty("_BaseMap"));
    EXPECT_FALSE(m.HasProperty("_Unset"));
    m.SetFloat("_GrowthPercent", 0.75f);
    EXPECT_FLOAT_EQ(m.GetFloat("_GrowthPercent"), 0.75f);
}

TEST(Material, UnsetPropertiesReadAsTheirShadersDefaults) {
    Material crop("TestCropDefaults", ShaderKind::Crop);
    EXPECT_FLOAT_EQ(crop.GetFloat("_GrowthPercent"), 1.f); // a fresh field is fully grown
    EXPECT_FLOAT_EQ(crop.GetFloat("_PushForce"), 0.f);
    Material lit("TestLitDefaults");
    // The same property reads 1 on the crop material above and 0 here, so the fallback follows the
    // shader, not just the name.
    EXPECT_FLOAT_EQ(lit.GetFloat("_GrowthPercent"), 0.f);
    EXPECT_EQ(lit.color(), Colors::white);
    EXPECT_EQ(lit.GetTextureOffset("_BaseMap"), Vector2(0.f));
    EXPECT_FALSE(lit.transparent());
    // An alpha below 1 is what makes the material transparent. The unnamed setter writes the main
    // colour, which is also readable as _BaseColor.
    lit.SetColor({1.f, 1.f, 1.f, 0.5f});
    EXPECT_TRUE(lit.transparent());
    EXPECT_EQ(lit.GetColor("_BaseColor"), Color(1.f, 1.f, 1.f, 0.5f));
    EXPECT_EQ(lit.GetColor("_Color"), lit.color()); // the common alias of the main colour
}

TEST(Material, SharedByNameForTheRun) {
    Material* a = Material::GetOrCreate("TestSharedGrass", ShaderKind::Crop);
    a->SetFloat("_GrowthPercent", 0.4f);
    // The shader argument matters only when the material is created; for a known name it is
    // ignored.
    Material* b = Material::GetOrCreate("TestSharedGrass", ShaderKind::Lit);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->shader(), ShaderKind::Crop); // an existing material keeps its shader
    EXPECT_FLOAT_EQ(Material::Find("TestSharedGrass")->GetFloat("_GrowthPercent"), 0.4f);
    EXPECT_EQ(Material::Find("TestNoSuchMaterial"), nullptr);
    EXPECT_NE(Material::Default(), nullptr);
    EXPECT_EQ(Material::Default(), Material::Find("Default"));
}

TEST(Material, ADestroyedMaterialIsNoLongerFound) {
    auto loaded = std::make_unique<Material>("TestLoadedMaterial", ShaderKind::Belt);
    loaded->OnLoaded(); // as the asset loader does once its fields are read
    EXPECT_EQ(Material::Find("TestLoadedMaterial"), loaded.get());
    EXPECT_EQ(Material::GetOrCreate("TestLoadedMaterial"), loaded.get());
    // The test owns the material, while the registry has only its address. Destruction must take
    // the entry out, or Find would return a dangling pointer.
    loaded.reset();
    EXPECT_EQ(Material::Find("TestLoadedMaterial"), nullptr);
}

TEST(ShaderKind, NamesRoundTrip) {
    // Count stands one past the last kind, so a newly added kind is covered here and needs a name
    // that converts both ways.
    for (int i = 0; i < static_cast<int>(ShaderKind::Count); ++i) {
        ShaderKind kind{};
        ASSERT_TRUE(ShaderKindFromName(ShaderKindName(static_cast<ShaderKind>(i)), kind));
        EXPECT_EQ(static_cast<int>(kind), i);
    }
    ShaderKind kind = ShaderKind::Lit;
    EXPECT_TRUE(ShaderKindFromName("Crop", kind));
    EXPECT_EQ(kind, ShaderKind::Crop);
    EXPECT_FALSE(ShaderKindFromName("glass", kind));
}

} // namespace
} // namespace meadow
