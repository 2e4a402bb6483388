// The panel behaviour: events to the script table named after its object, click
// handlers on engine buttons, and the panel bundle's release.

#include <gtest/gtest.h>

#include "framework/scripthost/LuaBehaviour.h"
#include "framework/scripthost/LuaHelper.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/core/Log.h"
#include "resources/ResourceManager.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

using engine::LogLevel;
using Tessaro::LuaBehaviour;

// Attaches the behaviour to scene objects from C++ and reads what reached the scripts from the
// trace that the script function record leaves behind. SetUp first builds a packaged bundle,
// starts the host with a LoginPanel script table and waits for the resource manager, so a test may
// load, click or destroy at once. Script-side checks go through Run and Calls(), host-side checks
// through the behaviour's buttons map, the engine's bundle registry and captured log lines.
class LuaBehaviourTest : public testsupport::LuaHostTest {
 protected:
  void SetUp() override {
    // Panels come from bundles named in the manifest, which is read by then.
    engine::AssetBundleWriter writer("login");
    writer.AddTemplate("LoginPanel", {{"name", "LoginPanel"}});
    ASSERT_TRUE(writer.WriteTo(Packaged() + "login"));
    Manifest({"login"});
    // The functions record select('#', ...) rather than test for nil, so a call with no argument
    // (count 0) differs from a call that passes nil (count 1).
    StartedHost(R"(
      LoginPanel = {}
      function LoginPanel.Awake(...) record('Awake ' .. select('#', ...) .. ' ' .. (...).name) end
      function LoginPanel.Start(...) record('Start ' .. select('#', ...)) end
      function LoginPanel.OnClick(...) record('OnClick ' .. select('#', ...) .. ' ' .. tostring(... and (...).name)) end)");
    bool ready = false;
    // The answer arrives during later frames, so the flag is polled; 200 frames without it end
    // SetUp, and the test body is then not run.
    Tessaro::LuaHelper::GetResManager()->Initialize("StreamingAssets", std::function<void()>([&] { ready = true; }));
    ASSERT_TRUE(TickUntil([&] { return ready; }));
    // Drops anything recorded during start-up, so a test compares only its own calls.
    Run("calls = {}");
  }
  engine::SceneObject* ButtonObject(const std::string& name, bool withButton = true) {
    auto* object = Engine().CreateSceneObject(name);
    if (withButton) object->AddComponent<engine::Button>();
    return object;
  }
  // Needs an object made with a button: the component is used without a null check.
  void Click(engine::SceneObject* object) { object->GetComponent<engine::Button>()->Click(); }
};

TEST_F(LuaBehaviourTest, ForwardsItsEventsToTheTableNamedAfterItsObject) {
  auto* panel = Engine().CreateSceneObject("LoginPanel");
  auto* behaviour = panel->AddComponent<LuaBehaviour>();
  // Awake has already run inside AddComponent, as the missing-function check further down shows
  // without a tick; this frame lets Start run before the clicks.
  Tick();
  behaviour->OnClick();
  behaviour->OnClickEvent(ButtonObject("Ok"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake 1 LoginPanel", "Start 0", "OnClick 0 nil", "OnClick 1 Ok"}));
  // An object whose table the scripts never defined: one line per missing call.
  engine::LogCapture log;
  Engine().CreateSceneObject("NoScriptPanel")->AddComponent<LuaBehaviour>();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Lua function not found: NoScriptPanel.Awake"));
}

TEST_F(LuaBehaviourTest, DestructionReleasesThePanelBundleAndSaysSo) {
  // Only the last "Panel" is cut and the rest lower-cased: "SkinPanelSetPanel" keeps its inner one
  // and gives "skinpanelset", while "Shop" has no suffix to lose.
  EXPECT_EQ(LuaBehaviour::PanelBundleName("LoginPanel"), "login");
  EXPECT_EQ(LuaBehaviour::PanelBundleName("SkinPanelSetPanel"), "skinpanelset");
  EXPECT_EQ(LuaBehaviour::PanelBundleName("Shop"), "shop");

  auto* resources = Tessaro::LuaHelper::GetResManager();
  bool loaded = false;
  // The bundle has to be loaded beforehand, or its absence after the destruction would prove
  // nothing.
  resources->LoadPrefab("login", "LoginPanel", Tessaro::BundleLoadCallback([&](auto*, auto&, auto&) { loaded = true; }));
  ASSERT_TRUE(TickUntil([&] { return loaded; }));
  ASSERT_TRUE(resources->loadedAssetBundles().contains("login"));

  auto* panel = Engine().CreateSceneObject("LoginPanel");
  panel->AddComponent<LuaBehaviour>();
  // Garbage that only a full collection frees: the memory clean-up runs one.
  Run("collected = false local p = newproxy(true) getmetatable(p).__gc = function() collected = true end");
  engine::LogCapture log;
  Engine().Destroy(panel);
  Tick();
  // The proxy is userdata because Lua 5.1 runs no __gc for plain tables; it is local to its chunk,
  // so nothing refers to it once Run returns.
  EXPECT_TRUE(Run("return collected")[0].AsBool());
  // The manager's map and the engine's own registry must both forget the bundle.
  EXPECT_FALSE(resources->loadedAssetBundles().contains("login"));
  EXPECT_EQ(engine::AssetBundle::Find("login"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "~LoginPanel was destroy!"));
}

TEST_F(LuaBehaviourTest, ClickHandlersRunUntilRemovedAndNeverAfter) {
  auto* panel = Engine().CreateSceneObject("LoginPanel");
  auto* behaviour = panel->AddComponent<LuaBehaviour>();
  auto* ok = ButtonObject("Ok");
  auto* cancel = ButtonObject("Cancel");
  State().Globals().Set("panel", behaviour);
  State().Globals().Set("ok", ok);
  State().Globals().Set("cancel", cancel);
  Run("calls = {} panel:AddClick(ok, function(go) record('clicked ' .. go.name) end)");
  Click(ok);
  Click(ok);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"clicked Ok", "clicked Ok"}));

  Run("calls = {} panel:RemoveClick(ok)");
  EXPECT_TRUE(behaviour->buttons.empty());
  // The freed registry slot is taken by another handler: the old click still runs nothing.
  Run("panel:AddClick(cancel, function(go) record('cancel ' .. go.name) end)");
  Click(ok);
  Click(cancel);
  EXPECT_EQ(Calls(), std::vector<std::string>{"cancel Cancel"});

  Run("calls = {} panel:ClearClick()");
  Click(cancel);
  EXPECT_TRUE(Calls().empty());
  // The listener has to leave the engine button as well, not just the behaviour's map.
  EXPECT_EQ(cancel->GetComponent<engine::Button>()->listenerCount(), 0u);

  // Nothing for none, and for an object never added.
  Run("panel:AddClick(nil, function() end) panel:AddClick(ok, nil) panel:RemoveClick(ok) panel:RemoveClick(nil)");
  EXPECT_TRUE(behaviour->buttons.empty());
}

// Handlers are kept by object name, so two different objects both called "Same" collide.
TEST_F(LuaBehaviourTest, AddClickRefusesASecondHandlerForTheNameAndObjectsWithoutAButton) {
  auto* behaviour = Engine().CreateSceneObject("LoginPanel")->AddComponent<LuaBehaviour>();
  auto* first = ButtonObject("Same");
  auto* second = ButtonObject("Same");
  auto* plain = ButtonObject("Plain", /*withButton=*/false);
  State().Globals().Set("panel", behaviour);
  State().Globals().Set("first", first);
  State().Globals().Set("second", second);
  State().Globals().Set("plain", plain);
  // The method is passed to pcall as a plain function, so panel is given again as its self
  // argument; match keeps just the fixed part of each message.
  auto result = Run(R"(
    calls = {}
    panel:AddClick(first, function() record('first') end)
    local okDuplicate, errDuplicate = pcall(panel.AddClick, panel, second, function() record('second') end)
    local okPlain, errPlain = pcall(panel.AddClick, panel, plain, function() end)
    return okDuplicate, tostring(errDuplicate):match('already added'), okPlain, tostring(errPlain):match('has no button'))");
  EXPECT_FALSE(result[0].AsBool());
  EXPECT_EQ(result[1].AsString(), "already added");
  EXPECT_FALSE(result[2].AsBool());
  EXPECT_EQ(result[3].AsString(), "has no button");
  // The refused calls leave no trace: one entry in the map, and no listener on the second button.
  EXPECT_EQ(behaviour->buttons.size(), 1u);
  EXPECT_EQ(second->GetComponent<engine::Button>()->listenerCount(), 0u);
  Click(second);
  Click(first);
  EXPECT_EQ(Calls(), std::vector<std::string>{"first"});
}

TEST_F(LuaBehaviourTest, ClicksAfterTheStateClosedDoNothing) {
  auto* behaviour = Engine().CreateSceneObject("LoginPanel")->AddComponent<LuaBehaviour>();
  auto* ok = ButtonObject("Ok");
  behaviour->AddClick(ok, *State().GetFunction("record"));
  // Closing comes before the click, so the handler still attached to the button refers to a
  // function of a closed state; click, removal and destruction must all cope with that.
  Lua()->Close();
  engine::LogCapture log;
  Click(ok);
  behaviour->RemoveClick(ok);
  Engine().DestroyImmediate(behaviour->sceneObject());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "~LoginPanel was destroy!"));
}

}  // namespace
