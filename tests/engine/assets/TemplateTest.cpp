/*
 * Checks templates, each parsed once into a prototype that never wakes, and the Instantiate
 * overloads that clone a template or a live object. Instances come about in two ways: a scene file
 * names a template and may add overrides and children, or code calls Instantiate with an optional
 * pose and parent. In both, references inside the cloned subtree must lead to the new copy, while
 * those to objects outside stay as they were. Events() tells which parts woke, and comparing
 * prototype, original and clone shows that copying leaves the source unchanged.
 */
#include "AssetsFixture.h"
#include "TestTypes.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

// An item with a stack whose point is one of its own children, a valued mesh and a hidden child.
constexpr const char* ITEM = R"({"name": "Item", "tag": "Item", "components": [
        {"type": "TStacker", "fields": {"_capacity": 3, "_point": "Point", "_peers": [""]}}],
    "children": [
        {"name": "Mesh", "components": [{"type": "TValues", "fields": {"_int": 1, "_kind": "Milk"}}]},
        {"name": "Point", "transform": {"position": [0, 1, 0]}},
        {"name": "Glow", "active": false, "components": [{"type": "TStacker"}]}]})";

// Writes Item.json anew for each test, so that a test can name the template directly and may
// overwrite the file without touching the others.
class TemplateTest : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        Write("templates/Item.json", ITEM);
    }
};

// Overrides are grouped by part of the template and then by component type; a part's "active" flag
// stands beside its component types. A and B share the template, so B shows what A's overrides
// must leave alone.
TEST_F(TemplateTest, InstancesCloneThePrototypeAndApplyOverrides) {
    MustLoad(R"({"objects": [
        {"template": "Item", "name": "A", "transform": {"position": [5, 0, 0]},
         "overrides": {"": {"TStacker": {"_capacity": 9, "_peers": ["B", "A/Glow"]}},
                       "Mesh": {"TValues": {"_int": 5}, "active": false},
                       "Glow": {"active": true}},
         "children": [{"name": "Extra", "components": [{"type": "TValues"}]}]},
        {"template": "Item", "name": "B"},
        {"name": "Farm", "components": [{"type": "TRefs", "fields": {"_node": "A/Point", "_stacker": "B"}}]}]})");
    GameObject* a = Find("A");
    GameObject* b = Find("B");
    ASSERT_TRUE(a && b);
    auto* sa = a->GetComponent<TStacker>();
    auto* sb = b->GetComponent<TStacker>();
    EXPECT_EQ(sa->_capacity, 9);
    EXPECT_EQ(sb->_capacity, 3);
    // The scene entry sets no tag, so the one from the template stays.
    EXPECT_EQ(a->tag(), "Item");
    EXPECT_EQ(a->transform()->position(), Vector3(5, 0, 0));
    // The template's own reference points into each instance.
    EXPECT_EQ(sa->_point, Find("A/Point")->transform());
    EXPECT_EQ(sb->_point, Find("B/Point")->transform());
    ASSERT_EQ(sb->_peers.size(), 1u);
    // The template's single peer is its own root stack, and in the instance it leads to the
    // instance's root stack instead of the prototype's.
    EXPECT_EQ(sb->_peers[0], sb);
    // Override references start at the scene file's root.
    EXPECT_EQ(sa->_peers, (std::vector<TStacker*>{sb, Find("A/Glow")->GetComponent<TStacker>()}));
    EXPECT_EQ(Find("A/Mesh")->GetComponent<TValues>()->_int, 5);
    EXPECT_EQ(Find("B/Mesh")->GetComponent<TValues>()->_int, 1);
    // The override of Mesh names only _int; a field it does not mention keeps the template's
    // value, here Milk.
    EXPECT_EQ(Find("A/Mesh")->GetComponent<TValues>()->_kind, TKind::Milk);
    EXPECT_FALSE(Find("A/Mesh")->activeSelf());
    EXPECT_TRUE(Find("A/Glow")->activeSelf());
    EXPECT_FALSE(Find("B/Glow")->activeSelf());
    // Children listed beside "template" are added to the template's own, and only for that
    // instance.
    EXPECT_NE(Find("A/Extra"), nullptr);
    EXPECT_EQ(Find("B/Extra"), nullptr);
    auto* refs = Find("Farm")->GetComponent<TRefs>();
    EXPECT_EQ(refs->_node, Find("A/Point")->transform());
    EXPECT_EQ(refs->_stacker, sb);
    // The prototype is untouched and never woken.
    GameObject* prototype = Template::Find("Item").prototype();
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetComponent<TStacker>()->_capacity, 3);
    // The instances are named A and B, so an entry with the name Item could only come from the
    // prototype.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake Item"), 0);
}

// Stall contains an Item renamed to Feeder with its own capacity, so each scene entry goes through
// two levels of cloning.
TEST_F(TemplateTest, TemplatesNestAndParseOnce) {
    Write("templates/Stall.json", R"({"name": "Stall", "children": [
        {"template": "Item", "name": "Feeder", "overrides": {"": {"TStacker": {"_capacity": 2}}}}],
        "components": [{"type": "TRefs", "fields": {"_stacker": "Feeder", "_node": "Feeder/Point"}}]})");
    MustLoad(R"({"objects": [{"template": "Stall", "name": "S1"}, {"template": "Stall", "name": "S2"}]})");
    auto* refs = Find("S2")->GetComponent<TRefs>();
    ASSERT_NE(refs, nullptr);
    // The second instance is examined because a reference that wrongly stayed with the first one,
    // or with the prototype, would show up here.
    EXPECT_EQ(refs->_stacker, Find("S2/Feeder")->GetComponent<TStacker>());
    EXPECT_EQ(refs->_stacker->_capacity, 2);
    EXPECT_EQ(refs->_node, Find("S2/Feeder/Point")->transform());
    // This reference comes from Item itself, so it has to be led to the new copy at both levels.
    EXPECT_EQ(refs->_stacker->_point, Find("S2/Feeder/Point")->transform());

    // Parsed once: a changed file is not read again within the run.
    Write("templates/Item.json", R"({"name": "Changed"})");
    EXPECT_EQ(Template::Find("Item").prototype()->name(), "Item");
    EXPECT_EQ(Template::Find("Item"), Template::Find("Item"));
}

// While Spawner is being read, its own field asks for Spawner again. The lookup must yield the
// same template and not start reading the file a second time, which would never end.
TEST_F(TemplateTest, ATemplateMayReferToItself) {
    Write("templates/Spawner.json", R"({"name": "Spawner",
        "components": [{"type": "TRefs", "fields": {"_prefab": "template:Spawner"}}]})");
    Template spawner = Template::Find("Spawner");
    ASSERT_TRUE(spawner.IsValid());
    GameObject* go = Instantiate(spawner);
    ASSERT_NE(go, nullptr);
    // The field holds the template and not the new instance, so an instance can go on to create
    // more of its kind.
    EXPECT_EQ(go->GetComponent<TRefs>()->_prefab, spawner);
}

TEST_F(TemplateTest, InstantiatePlacesInWorldSpaceUnderTheParent) {
    GameObject* holder = Create("Holder");
    // The parent is moved and turned so that world and local poses differ: taken as local, (1, 2,
    // 3) would end up at (13, 2, -1).
    holder->transform()->SetPosition(Vector3(10, 0, 0));
    holder->transform()->SetEulerAngles(Vector3(0, 90, 0));
    Template item = Template::Find("Item");
    GameObject* go = Instantiate(item, Vector3(1, 2, 3), IdentityQuat(), holder->transform());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->parent(), holder->transform());
    EXPECT_TRUE(Approximately(go->transform()->position(), Vector3(1, 2, 3)));
    // The parent's yaw of 90 degrees must not show in the clone, whose world rotation was given as
    // identity.
    EXPECT_TRUE(Approximately(go->transform()->rotation() * Vec3::forward, Vec3::forward));
    EXPECT_EQ(go->GetComponent<TStacker>()->_point, go->transform()->Find("Point"));
    // Woken at once: the active parts enabled, the hidden one awake only.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Item", "Awake Glow", "OnEnable Item"}));
    EXPECT_EQ(go->scene(), scene());
}

// Without a pose the template's position is taken as local to the parent: (0, 3, 0) under (1, 0,
// 0) gives (1, 3, 0) in the world.
TEST_F(TemplateTest, InstantiateWithoutPoseKeepsTheTemplatePoseLocally) {
    Write("templates/Lifted.json", R"({"name": "Lifted", "transform": {"position": [0, 3, 0]}})");
    GameObject* parent = Create("P");
    parent->transform()->SetPosition(Vector3(1, 0, 0));
    GameObject* go = Instantiate(Template::Find("Lifted"), parent->transform());
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 3, 0));
    EXPECT_EQ(go->transform()->position(), Vector3(1, 3, 0));
}

TEST_F(TemplateTest, PrototypesAreInNoLoadedScene) {
    Template item = Template::Find("Item");
    // The argument true includes inactive objects, so even the template's hidden Glow would be
    // found if the prototype were in a loaded scene.
    EXPECT_TRUE(FindObjectsOfType<TStacker>(true).empty());
    Instantiate(item);
    Instantiate(item);
    // Each instance brings two stacks, one on its root and one on the inactive Glow, which makes
    // four for two instances.
    EXPECT_EQ(FindObjectsOfType<TStacker>(true).size(), 4u);
}

// A failed lookup gives an invalid handle and a message with the file's path. Instantiate answers
// such a handle, or a default-made one, with null and adds no object to the scene.
TEST_F(TemplateTest, InvalidTemplatesInstantiateNothing) {
    std::string error;
    Template missing = Template::Find("Nope", &error);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_NE(error.find("assets/templates/Nope.json"), std::string::npos);
    EXPECT_EQ(Instantiate(missing), nullptr);
    EXPECT_EQ(Instantiate(Template()), nullptr);
    EXPECT_EQ(scene()->objectCount(), 0u);
}

// Cloning a live object copies every field; references inside the subtree go to the clones,
// references outside stay; inactive parts stay inactive and Awake sees the copied references.
TEST_F(TemplateTest, InstantiateObjectClonesFieldsAndRemapsInnerReferences) {
    Write("data/Catalogue.json", R"({"type": "TCatalogue"})");
    MustLoad(R"({"objects": [
        {"name": "Outside", "components": [{"type": "TStacker"}]},
        {"name": "Unit", "components": [
            {"type": "TStacker", "enabled": false, "fields": {"_capacity": 6, "_point": "Unit/Arm/Hand",
                                                            "_peers": ["Unit/Arm", "Outside"]}},
            {"type": "TRefs", "fields": {"_node": "Unit/Arm", "_object": "Outside", "_stacker": "Unit/Arm",
                "_weak": "Unit", "_weakObject": "Unit/Arm/Hand", "_list": ["Unit", "Outside"],
                "_weakList": ["Unit/Arm", "Outside"], "_catalogue": "asset:Catalogue", "_prefab": "template:Item",
                "_skins": ["template:Item"], "_entries": [{"Type": "Cake", "Prefab": "template:Item", "Price": 4}]}},
            {"type": "TValues", "fields": {"_int": 3, "_small": 9, "_float": 0.5, "_double": 4.5, "_bool": true,
                "_string": "s", "_v2": [1, 2], "_v3": [1, 2, 3], "_color": [1, 0, 0, 1], "_rotation": [10, 20, 30],
                "_kind": "Cake", "_plain": 1, "_curve": "hill", "_ints": [1, 2], "_points": [[0, 0, 1]]}}],
         "children": [{"name": "Arm", "active": false, "components": [{"type": "TStacker"}],
                       "children": [{"name": "Hand"}]}]}]})");
    GameObject* unit = Find("Unit");
    // Drops what the scene load logged, so the list at the end holds only the clone's wake-up
    // calls.
    Events().clear();
    GameObject* clone = Instantiate(unit);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, unit);
    EXPECT_EQ(clone->name(), "Unit");
    // The clone has the same name as its original, so its parts are looked up from its own
    // transform and not by a path from the scene's root.
    GameObject* arm = clone->transform()->Find("Arm")->gameObject();
    GameObject* hand = clone->transform()->Find("Arm/Hand")->gameObject();
    EXPECT_FALSE(arm->activeSelf());

    auto* s = clone->GetComponent<TStacker>();
    EXPECT_FALSE(s->enabled());
    EXPECT_EQ(s->_capacity, 6);
    EXPECT_EQ(s->_point, hand->transform());
    // One list holds both cases: Arm lies inside the cloned subtree and is swapped for its copy,
    // while Outside remains the same object.
    EXPECT_EQ(s->_peers,
              (std::vector<TStacker*>{arm->GetComponent<TStacker>(), Find("Outside")->GetComponent<TStacker>()}));

    auto* r = clone->GetComponent<TRefs>();
    auto* original = unit->GetComponent<TRefs>();
    EXPECT_EQ(r->_node, arm->transform());
    EXPECT_EQ(r->_object, Find("Outside"));
    EXPECT_EQ(r->_stacker, arm->GetComponent<TStacker>());
    // Weak handles are redirected in the same way: "Unit" named the original's stack and now leads
    // to the clone's.
    EXPECT_EQ(r->_weak.get(), s);
    EXPECT_EQ(r->_weakObject.get(), hand);
    EXPECT_EQ(r->_list, (std::vector<TStacker*>{s, Find("Outside")->GetComponent<TStacker>()}));
    ASSERT_EQ(r->_weakList.size(), 2u);
    EXPECT_EQ(r->_weakList[0].get(), arm->GetComponent<TStacker>());
    EXPECT_EQ(r->_weakList[1].get(), Find("Outside")->GetComponent<TStacker>());
    // Assets and templates are not part of the subtree, so the clone shares them with the original
    // and the handles compare equal.
    EXPECT_EQ(r->_catalogue, original->_catalogue);
    EXPECT_EQ(r->_prefab, original->_prefab);
    EXPECT_EQ(r->_skins, original->_skins);
    // References inside a list of structures must be copied too; the size check guards the element
    // access below.
    ASSERT_EQ(r->_entries.size(), 1u);
    EXPECT_EQ(r->_entries[0].Type, TKind::Cake);
    EXPECT_EQ(r->_entries[0].Price, 4);
    EXPECT_EQ(r->_entries[0].Prefab, original->_prefab);
    // These are values noted during Awake, so they show that the references were in place before
    // the clone woke, not merely by the time Instantiate returned.
    EXPECT_TRUE(r->awakeSawNode);
    EXPECT_EQ(r->awakeSawListSize, 2);

    auto* v = clone->GetComponent<TValues>();
    auto* ov = unit->GetComponent<TValues>();
    EXPECT_EQ(v->_int, 3);
    EXPECT_EQ(v->_small, 9);
    EXPECT_EQ(v->_float, 0.5f);
    EXPECT_EQ(v->_double, 4.5);
    EXPECT_TRUE(v->_bool);
    EXPECT_EQ(v->_string, "s");
    EXPECT_EQ(v->_v2, ov->_v2);
    EXPECT_EQ(v->_v3, ov->_v3);
    EXPECT_EQ(v->_color, ov->_color);
    EXPECT_EQ(v->_rotation, ov->_rotation);
    EXPECT_EQ(v->_kind, TKind::Cake);
    EXPECT_EQ(v->_plain, TPlain::One);
    // The curve is compared by sampling both copies at the same time, 0.25.
    EXPECT_EQ(v->_curve.Evaluate(0.25f), ov->_curve.Evaluate(0.25f));
    EXPECT_EQ(v->_ints, ov->_ints);
    EXPECT_EQ(v->_points, ov->_points);

    // The clone's hidden arm is awake but not enabled; the disabled stack is awake only.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Unit", "Awake Arm"}));
}

TEST_F(TemplateTest, InstantiateObjectPoseAndParent) {
    GameObject* parent = Create("P");
    parent->transform()->SetPosition(Vector3(0, 0, 5));
    // A local position of (1, 0, 0) under a parent at (0, 0, 5) puts the original at (1, 0, 5) in
    // the world, so the two cases below give different results.
    GameObject* original = Create("O", parent);
    original->transform()->SetLocalPosition(Vector3(1, 0, 0));
    // Without a parent the clone is a root at the original's world pose.
    GameObject* a = Instantiate(original);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_TRUE(Approximately(a->transform()->position(), Vector3(1, 0, 5)));
    // With one it keeps the original's local pose under it.
    GameObject* other = Create("Other");
    other->transform()->SetPosition(Vector3(0, 7, 0));
    GameObject* b = Instantiate(original, other->transform());
    // Only the local (1, 0, 0) is carried over to the parent at (0, 7, 0); the 5 on Z came from
    // the old parent and is gone.
    EXPECT_TRUE(Approximately(b->transform()->position(), Vector3(1, 7, 0)));
    // A given pose replaces the original's, and without a parent it is the pose of a root.
    GameObject* c = Instantiate(original, Vector3(2, 2, 2), IdentityQuat());
    EXPECT_TRUE(Approximately(c->transform()->position(), Vector3(2, 2, 2)));
}

// Weak references to a clone read null once the clone is destroyed; the template lives on.
TEST_F(TemplateTest, DestroyedInstancesLeaveThePrototypeAlone) {
    Template item = Template::Find("Item");
    // Weak handles are used because they can still be asked after the objects are gone, where a
    // plain pointer would dangle.
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 50; ++i) {
        made.emplace_back(Instantiate(item, Vector3(static_cast<float>(i), 0, 0), IdentityQuat()));
    }
    for (auto& r : made) {
        Destroy(r.get());
    }
    // One frame passes between Destroy and the checks, so removal is expected by the end of that
    // frame and not at the call itself.
    Frames(1);
    for (auto& r : made) {
        EXPECT_FALSE(r);
    }
    // Each instance consists of four objects, so 200 were made; a count of zero means that the
    // children went with their roots.
    EXPECT_EQ(scene()->objectCount(), 0u);
    ASSERT_TRUE(item.IsValid());
    // Cloning once more shows that the prototype can still be used after all its earlier instances
    // were destroyed.
    EXPECT_NE(Instantiate(item), nullptr);
}

} // namespace
} // namespace meadow::test
