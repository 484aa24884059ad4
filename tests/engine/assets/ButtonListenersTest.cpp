/*
 * Checks the onClick listeners that a scene or template file gives a Button: loading binds each
 * entry to a component's method and argument, and a click calls them. The tests click through
 * OnPointerClick directly and read the calls back as text from the panel's calls list. They cover
 * order and argument kinds, template instances that must reach their own panel, targets destroyed
 * between clicks, and how FieldInspector prints the list.
 */
#include "AssetsFixture.h"
#include "TestTypes.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldInspector.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meadow::test {
namespace {

using Calls = std::vector<std::string>;

// A dialog whose button calls the dialog's own panel: a reference internal to the template.
constexpr const char* DIALOG = R"({"name": "Dialog", "components": [{"type": "TPanel"}],
    "children": [{"name": "Ok", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "", "component": "TPanel", "method": "Close"},
        {"target": "", "component": "TPanel", "method": "AddCoins", "arg": 5}]}}]}]})";

class ButtonListenersTest : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        Write("templates/Dialog.json", DIALOG);
    }

    // A null object ends just this helper, since ASSERT returns from the enclosing function; the
    // test is marked failed but runs on. The object must carry a Button, which is used unchecked.
    static void Click(GameObject* go) {
        ASSERT_NE(go, nullptr);
        PointerEventData data;
        go->GetComponent<Button>()->OnPointerClick(data);
    }
    // The path must exist, because the result of Find is used unchecked.
    TPanel* Panel(const std::string& path) { return Find(path)->GetComponent<TPanel>(); }
};

// Every argument kind, in file order, before the handlers code adds; an int is taken for a float.
TEST_F(ButtonListenersTest, FileListenersRunInOrderBeforeCodeHandlers) {
    MustLoad(R"({"objects": [
        {"name": "UI", "children": [{"name": "Panel", "components": [{"type": "TPanel"}]}]},
        {"name": "Buy", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "UI/Panel", "component": "TPanel", "method": "Say", "arg": "hello"},
            {"target": "UI/Panel", "component": "TPanel", "method": "AddCoins", "arg": 1000},
            {"target": "UI/Panel", "component": "TPanel", "method": "SetSpeed", "arg": 2},
            {"target": "UI/Panel", "component": "TPanel", "method": "SetSpeed", "arg": 0.5},
            {"target": "UI/Panel", "component": "TPanel", "method": "Show", "arg": false},
            {"target": "UI/Panel", "component": "TPanel", "method": "Close"}]}}]}]})");
    TPanel* panel = Panel("UI/Panel");
    // The handler is added after the load has bound the file's listeners, so "code" is expected
    // last.
    Find("Buy")->GetComponent<Button>()->OnClick.Add([panel] { panel->calls.push_back("code"); });

    Click(Find("Buy"));
    // SetSpeed takes a float, so the file's integer 2 arrives as 2.000000, just as 0.5 arrives as
    // 0.500000. Close has no arg in the file and is called with none.
    EXPECT_EQ(panel->calls, (Calls{"Say(hello)", "AddCoins(1000)", "SetSpeed(2.000000)", "SetSpeed(0.500000)",
                                   "Show(false)", "Close()", "code"}));

    panel->calls.clear();
    // A button that is not interactable must hold back the file's listeners and the code handler
    // alike, so the cleared list stays empty.
    Find("Buy")->GetComponent<Button>()->SetInteractable(false);
    Click(Find("Buy"));
    EXPECT_TRUE(panel->calls.empty());
}

// Each instance's button calls its own panel, whether made by the file or at run time.
TEST_F(ButtonListenersTest, TemplateInstancesCallTheirOwnTarget) {
    // The template's listeners have the target "", which is the root of the instance: A for A/Ok
    // and B for B/Ok. If both were bound to one shared object, clicking B/Ok would show up on A's
    // panel.
    MustLoad(R"({"objects": [{"template": "Dialog", "name": "A"}, {"template": "Dialog", "name": "B"}]})");
    Click(Find("B/Ok"));
    EXPECT_TRUE(Panel("A")->calls.empty());
    EXPECT_EQ(Panel("B")->calls, (Calls{"Close()", "AddCoins(5)"}));

    GameObject* made = Instantiate(Assets::GetTemplate("Dialog"));
    ASSERT_NE(made, nullptr);
    // The button is looked up below the new object itself, not from the scene roots, so the click
    // surely goes to this instance.
    Click(made->transform()->Find("Ok")->gameObject());
    EXPECT_EQ(made->GetComponent<TPanel>()->calls, (Calls{"Close()", "AddCoins(5)"}));
    EXPECT_TRUE(Panel("A")->calls.empty());
    // B still has the two calls of its own click; four would mean that the new instance's button
    // had reached B's panel.
    EXPECT_EQ(Panel("B")->calls.size(), 2u);
}

// A listener whose target object or component is destroyed does nothing, before and after the
// objects are freed; the other listeners still run.
TEST_F(ButtonListenersTest, DestroyedTargetsAreSkipped) {
    MustLoad(R"({"objects": [
        {"name": "Gone", "components": [{"type": "TPanel"}]},
        {"name": "Stays", "components": [{"type": "TPanel"}, {"type": "TValues"}]},
        {"name": "Buy", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "Gone", "component": "TPanel", "method": "Close"},
            {"target": "Stays", "component": "TPanel", "method": "AddCoins", "arg": 1}]}}]},
        {"name": "Other", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "Stays", "component": "TPanel", "method": "Close"}]}}]}]})");
    TPanel* stays = Panel("Stays");
    // The first click comes while the object is destroyed but not yet freed, the second after
    // Frames(1) has freed it. Each click must skip Close on Gone and still run AddCoins on Stays,
    // which gives AddCoins(1) twice.
    Destroy(Find("Gone"));
    Click(Find("Buy"));
    Frames(1);
    Click(Find("Buy"));
    EXPECT_EQ(stays->calls, (Calls{"AddCoins(1)", "AddCoins(1)"}));

    stays->calls.clear();
    // This time just the component goes and its object stays, so a check of the target object
    // alone would not be enough.
    Destroy(stays);
    Click(Find("Other"));
    // The pointer may still be read here because no frame has run since Destroy. After the next
    // Frames(1) it dangles, so the last checks look the object up again.
    EXPECT_TRUE(stays->calls.empty());
    Frames(1);
    Click(Find("Other"));
    EXPECT_NE(Find("Stays")->GetComponent<TValues>(), nullptr);
    EXPECT_EQ(Find("Stays")->GetComponent<TPanel>(), nullptr);
}

TEST_F(ButtonListenersTest, InspectorListsTheListeners) {
    MustLoad(R"({"objects": [{"template": "Dialog", "name": "A"}]})");
    std::vector<std::string> lines;
    for (const FieldText& line : FieldInspector::Describe(*Find("A/Ok")->GetComponent<Button>())) {
        // Other top-level fields of the button are left out; lines at a deeper level are kept, as
        // they belong to list items.
        if (line.depth > 0 || line.name == "onClick") {
            // Two spaces for each level: "[0]" at depth 1 gets two and "target" at depth 2 gets
            // four.
            lines.push_back(std::string(static_cast<size_t>(line.depth) * 2, ' ') + line.name + " = " + line.value);
        }
    }
    // The file's target "" is printed as "A", the object it was resolved to, and a listener
    // without an argument prints "none".
    EXPECT_EQ(lines,
              (std::vector<std::string>{"onClick = 2 items", "  [0] = ", "    target = A", "    component = TPanel",
                                        "    method = Close", "    arg = none", "  [1] = ", "    target = A",
                                        "    component = TPanel", "    method = AddCoins", "    arg = 5"}));
}

} // namespace
} // namespace meadow::test
