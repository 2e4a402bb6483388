// A script builds a panel from a package through the toolkit's bindings, and the
// stage holds what it built.

#include <gtest/gtest.h>

#include "platform/gui/Controls.h"
#include "platform/gui/LuaBindings.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/platform/gui/GuiFixture.h"
#include "tests/support/LuaStack.h"

namespace gui {
namespace {

// Build returns what can be checked at once and leaves Check behind as a global, whose closure
// keeps the click count, tick list, timer id and tween alive for a later call from C++. The panel
// sits at (100, 50) and the button at (150, 200) inside it, so the button starts at (250, 250) and
// the probe (300, 255) falls on it; (5, 5) lies outside the panel.
constexpr const char* kScript = R"(
function Build(description, resources)
  local name = UI.Package.AddPackage(description, resources)
  assert(name == "Main", tostring(name))
  assert(UI.Package.IsLoaded("Main"))
  local panel = UI.Package.CreateObject("Main", "Panel")
  UI.Root.inst:AddChild(panel)
  panel:SetXY(100, 50)
  local button = panel:GetChild("n0")
  button.title = "Sail"
  local clicks = 0
  button:AddClick(function() clicks = clicks + 1 end)
  local ticks = {}
  local id = UI.Timers.AddUpdate(function(p) ticks[#ticks + 1] = p end, "tick")
  local tween = button:TweenScale({x = 0.8, y = 0.8}, 0.05)
  Check = function()
    UI.Timers.Remove(id)
    return clicks, #ticks, ticks[1], tween.isComplete, button.scaleX
  end
  local hit = UI.Stage.HitTest({x = 100 + 150 + 50, y = 50 + 200 + 5})
  local overBare = UI.Stage.HitTest({x = 5, y = 5})
  return panel.numChildren, button.title, hit == button, overBare == nil, button.resourceURL
end
)";

// Adds a script state with the engine and toolkit bindings to the package fixture.
class GuiLuaTest : public guitest::GuiTest {
 protected:
  // The binding list is shared by the whole process, so it is emptied before registering; entries
  // left by another test would otherwise be bound too. BindAll comes last because it installs what
  // has been registered up to then.
  GuiLuaTest() {
    lua::BindingList::Instance().Clear();
    lua::RegisterEngineLuaBindings();
    RegisterGuiLuaBindings();
    lua::BindingList::Instance().BindAll(state);
  }
  ~GuiLuaTest() override { lua::BindingList::Instance().Clear(); }
  // Built before the constructor body that binds into it. It is destroyed before the base fixture
  // removes the packages and the engine goes, so script handles are released while the objects
  // behind them still have their engine.
  lua::State state;
};

TEST_F(GuiLuaTest, AScriptBuildsAPanelOnTheStage) {
  // The touches below are converted with this height, so it has to be set before they are sent.
  engine.application().info().screenHeight = 600;
  testsupport::StackBalance balance(state);
  // Running the chunk only defines Build; the work happens in the call, which receives the two
  // bundles as arguments.
  state.DoString(kScript, "=panel");
  auto results = state.CallByName("Build", OpenDescription(), OpenResources());
  ASSERT_TRUE(results);
  ASSERT_EQ(results->size(), 5u);
  // Background, title, button and overlay make four children. The URL checked below joins the
  // package id mp01 and the item id c1.
  EXPECT_EQ((*results)[0].AsInteger<int>(), 4);
  EXPECT_EQ((*results)[1].AsString(), "Sail");
  EXPECT_TRUE((*results)[2].AsBool()) << "the hit test finds the button";
  EXPECT_TRUE((*results)[3].AsBool()) << "nil over the bare stage";
  EXPECT_EQ((*results)[4].AsString(), "ui://mp01c1");

  auto& root = Root::inst();
  ASSERT_EQ(root.numChildren(), 1);
  auto* panel = dynamic_cast<UIComponent*>(root.GetChildAt(0));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->onStage());
  auto* button = dynamic_cast<Button*>(panel->GetChild("n0"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->titleField()->text(), "Sail");

  // Touches count y from the bottom of the screen and the interface from the top, so 600 - 255 is
  // the point the script probed. Began and Ended share id 1 and position, which makes one click.
  // They are sent before the ticks, while the tween has not yet shrunk the button.
  Stage::inst().HandleTouch(TouchPhase::Began, 1, {300, 600 - 255});
  Stage::inst().HandleTouch(TouchPhase::Ended, 1, {300, 600 - 255});
  // Four ticks of 0.02 make 0.08 seconds, past the tween's 0.05, so it is complete and rests at
  // 0.8. The update callback runs once per tick, hence four entries.
  for (int i = 0; i < 4; ++i) engine.Tick(0.02f);
  auto check = state.CallByName("Check");
  ASSERT_TRUE(check);
  EXPECT_EQ((*check)[0].AsInteger<int>(), 1);
  EXPECT_EQ((*check)[1].AsInteger<int>(), 4);
  EXPECT_EQ((*check)[2].AsString(), "tick");
  EXPECT_TRUE((*check)[3].AsBool());
  EXPECT_NEAR((*check)[4].AsNumber(), 0.8, 1e-6);

  // Right to left from a script: the title mirrors back, its alignment shows swapped.
  auto rtl = state.DoString(R"(
    local title = UI.Root.inst:GetChildAt(0):GetChild("title")
    title.align = "left"
    UI.Root.inst:SetRTL(true)
    title:UpdateRTL()
    title.align = "left"
    return UI.Root.inst:GetRTL(), title.align, title.isSupportArb
  )", "=rtl");
  ASSERT_EQ(rtl.size(), 3u);
  EXPECT_TRUE(rtl[0].AsBool());
  EXPECT_EQ(rtl[1].AsString(), "left") << "scripts read the alignment they set";
  EXPECT_TRUE(rtl[2].AsBool());
  auto* title = dynamic_cast<TextField*>(panel->GetChild("title"));
  ASSERT_NE(title, nullptr);
  // The script reads back left, but the mirrored label has to show right. The second assignment in
  // the script, made after mirroring, checks that the setter applies the swap as well.
  EXPECT_EQ(title->shownAlign(), AlignType::Right);
  EXPECT_LT(title->displayObject().scale.x, 0);
  // A negative x scale draws leftward from the node's origin, so the origin moves to the label's
  // right edge and the text still covers the same box.
  EXPECT_EQ(title->displayObject().position.x, title->x() + title->width());
  // The root is reached through a static accessor, so its direction is turned back before the test
  // goes on.
  root.SetRTL(false);

  // Disposed from C++: the script's handle turns into a clear error, not a crash.
  panel->Dispose();
  // No script here defines button_gone, so even a nil child ends in an error. Only a child that is
  // still there would let the expression finish without throwing.
  EXPECT_THROW(state.DoString("return UI.Root.inst:GetChildAt(0) == nil and button_gone()", "=x"), std::exception);
  // The state must still run scripts after the failed chunk.
  auto gone = state.DoString("local ok = pcall(function() return UI.Package end) return ok", "=y");
  EXPECT_TRUE(gone[0].AsBool());
}

// The right-to-left members from a script: script windows and their type test, the
// display node's mirrored scale, the layout event, and the popup calls with their
// trailing flag.
TEST_F(GuiLuaTest, ScriptsReachTheRightToLeftMembers) {
  engine.application().info().screenWidth = 1000;
  engine.application().info().screenHeight = 600;
  testsupport::StackBalance balance(state);
  // The last SetXY really moves the window, from (10, 20) to (0, 0), so a handler that survived
  // Remove would be counted. In the popup calls the flag may stand directly after the target or
  // follow a direction, so the binding has to tell the two apart by type. The call with 7 runs
  // under pcall to keep its error from ending the chunk.
  auto results = state.DoString(R"(
    local plain = UI.ScriptWindow.New()
    local arb = UI.ScriptWindow.New(false, true)
    local root = UI.Root.inst
    local window = UI.Window.New()

    local calls = 0
    local id = plain.onLayoutSizeChanged:Add(function() calls = calls + 1 end)
    plain:SetXY(10, 20)
    plain:SetSize(300, 200)
    plain.onLayoutSizeChanged:Remove(id)
    plain:SetXY(0, 0)

    local node = plain.displayObject
    node:SetScaleArb(-0.0001, 1)
    local scale = node.scale

    local target = UI.ScriptWindow.New()
    root:AddChild(target)
    target:SetXY(900, 100)
    target:SetSize(100, 40)
    local popup = UI.Window.New()
    popup:SetSize(200, 100)
    root:ShowPopup(popup, target, true)
    local x1, y1 = popup.x, popup.y
    root:HidePopup()
    root:ShowPopup(popup, target, UI.Root.PopupDirection.Up, true)
    local y2 = popup.y
    root:TogglePopup(popup, target, UI.Root.PopupDirection.Up, true)
    local shownAfterToggle = root.hasAnyPopup
    root:ShowPopupLeftOrRight(popup, target)
    local x3 = popup.x
    local bad = pcall(function() root:ShowPopup(popup, target, 7) end)
    return plain.isWinType, window.isWinType, arb.isArb, plain.isArb, calls, scale.x, scale.z,
           plain.displayObjectSrcPos.y, x1, y1, y2, shownAfterToggle, x3, bad
  )", "=rtl");
  ASSERT_EQ(results.size(), 14u);
  EXPECT_TRUE(results[0].AsBool());
  EXPECT_FALSE(results[1].AsBool()) << "a plain window is no script window";
  EXPECT_TRUE(results[2].AsBool());
  EXPECT_FALSE(results[3].AsBool());
  EXPECT_EQ(results[4].AsInteger<int>(), 2) << "position and size; none after Remove";
  // The requested -0.0001 is too close to zero: its size is raised to 0.001 and its sign kept. The
  // z scale follows x.
  EXPECT_NEAR(results[5].AsNumber(), -0.001, 1e-6);
  EXPECT_NEAR(results[6].AsNumber(), -0.001, 1e-6);
  EXPECT_EQ(results[7].AsNumber(), 0);
  // At the target's x of 900 a popup 200 wide would reach 1100 on a screen of 1000, so it ends at
  // the target's right edge instead: 900 + 100 - 200 = 800. Its y is just under the target, 100 +
  // 40 = 140.
  EXPECT_EQ(results[8].AsNumber(), 800);
  EXPECT_EQ(results[9].AsNumber(), 140);
  // The popup is 100 high and the target's top is at 100, so it starts at 0.
  EXPECT_EQ(results[10].AsNumber(), 0) << "up: above the target";
  // The popup was open, so the toggle closes it.
  EXPECT_FALSE(results[11].AsBool());
  // The right side would begin at 1000, off the screen, so the popup goes left: 900 - 200 = 700.
  EXPECT_EQ(results[12].AsNumber(), 700) << "left of a target at the right edge";
  EXPECT_FALSE(results[13].AsBool()) << "an unknown direction is a script error";
}

// The right-to-left members of labels and windows from a script: a window kept
// unmirrored hands its labels its flag, ResetLayout keeps a label as set, and a
// script window made without batching keeps its content unbatched while mirrored.
TEST_F(GuiLuaTest, ScriptsMirrorWindowsAndLabelsBack) {
  engine.application().info().screenWidth = 1000;
  engine.application().info().screenHeight = 600;
  testsupport::StackBalance balance(state);
  // The values are gathered inside the function because they depend on the root being mirrored,
  // and C++ turns it back straight after the call. The label's flag is read right after
  // UpdateSupport(false), before the script sets it by hand.
  state.DoString(R"(
    function Mirror(description, resources)
      UI.Package.AddPackage(description, resources)
      local panel = UI.Package.CreateObject("Main", "Panel")
      local root = UI.Root.inst
      root:SetRTL(true)
      local w = UI.ScriptWindow.New(false)
      w.contentPane = panel
      root:AddChild(w)
      w:UpdateSupport(false)
      local title = panel:GetChild("title")
      local handed = title.isSupportArb
      title.align = "left"
      title:ResetLayout()
      local once = title.align
      title:ResetLayout()
      local twice = title.align
      title.isSupportArb = true
      title:UpdateRTL()
      local mirrored = title.displayObject.scale.x < 0
      w:UpdateSupport(true)
      return w.isRtl, handed, once, twice, mirrored, title.isSupportArb, w.isWinType, panel, w.displayObject.scale.x
    end
  )", "=mirror");
  auto r = state.CallByName("Mirror", OpenDescription(), OpenResources());
  // Comes before the assertions, since a failed ASSERT leaves the test at once and would keep the
  // root mirrored.
  Root::inst().SetRTL(false);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 9u);
  EXPECT_TRUE((*r)[0].AsBool());
  EXPECT_FALSE((*r)[1].AsBool()) << "an unmirrored window's labels are not mirrored back";
  EXPECT_EQ((*r)[2].AsString(), "left") << "scripts read the alignment they set";
  EXPECT_EQ((*r)[3].AsString(), "left") << "twice is back to the start";
  EXPECT_TRUE((*r)[4].AsBool());
  EXPECT_TRUE((*r)[5].AsBool()) << "a mirrored window's labels are";
  EXPECT_TRUE((*r)[6].AsBool());
  // The panel is handed back as an object so that its batching field can be read from C++.
  auto* panel = dynamic_cast<UIComponent*>((*r)[7].AsObject());
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->batching) << "no batching asked for, and the root is mirrored";
  EXPECT_GT((*r)[8].AsNumber(), 0);
}

}  // namespace
}  // namespace gui
