// The extensions as scripts see them: tween shortcuts whose function references go
// when the tweens end (counted through a weak table), script errors logged while a
// tween goes on, and the render image, scratch card, blur and click test members.

#include <gtest/gtest.h>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/render/Camera.h"
#include "platform/gui/LuaBindings.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"
#include "tests/ui/UiFixture.h"
#include "ui/BlurBox.h"
#include "ui/LuaBindings.h"
#include "ui/RenderImage.h"
#include "ui/UIPanelClickMgr.h"

namespace {

// The table held has weak keys, so an entry lasts only while something else refers to its function
// or object. Once the function that made them has returned, its locals are gone and what remains
// is what the host side still holds. Held collects twice because objects with finalizers are freed
// only in the cycle after the one that runs them, and sorts the names because pairs has no fixed
// order. Results and ImageDelivered are globals set by StartTweens and MakeImage, so those must be
// called first.
constexpr const char* kScript = R"(
local held = setmetatable({}, {__mode = "k"})
function Held()
  collectgarbage()
  collectgarbage()
  local names = {}
  for _, name in pairs(held) do names[#names + 1] = name end
  table.sort(names)
  return table.concat(names, " ")
end

function StartTweens()
  local steps, ends, vectorEnded = {}, 0, false
  local update = function(v) steps[#steps + 1] = v end
  local owner = {}
  local done = function(self) assert(self == owner) ends = ends + 1 end
  held[update], held[owner], held[done] = "update", "owner", "done"
  local t = TweenUtils.TweenFloat(0, 10, 0.1, update)
  TweenUtils.SetEase(t, 0)
  TweenUtils.SetDelay(t, 0)
  TweenUtils.OnComplete(t, done, owner)

  local v = TweenUtils.TweenVector2({x = 0, y = 0}, {x = 1, y = 2}, 0.1, function(p) error("bad step " .. p.y) end)
  TweenUtils.OnComplete(v, function() vectorEnded = true end)

  local spin = function() end
  held[spin] = "killed"
  local k = TweenUtils.TweenVector3({x = 0, y = 0, z = 0}, {x = 1, y = 1, z = 1}, 10, spin)
  TweenUtils.OnComplete(k, function() error("a killed tween does not end") end)
  Results = function() return #steps, steps[#steps], ends, vectorEnded end
  return k
end

function MakeImage(graph)
  local image = RenderImage.New(graph)
  local delivered = false
  local cb = function(camera) delivered = camera ~= nil end
  held[cb] = "camera callback"
  image:InitCamera("ui/camera", cb)
  ImageDelivered = function() return delivered end
  return image
end

function UseImage(image)
  assert(image.camera ~= nil and image.modelRoot ~= nil)
  local ok, err = pcall(function() image:AddModelAt("models/none", 7, nil) end)
  assert(not ok)
  image:SetModelState(2)
  image:isOver()
  image:RemoveAllModel()
  image:Dispose()
  return tostring(err)
end

function UseCard()
  local card = ExDrawImage.New()
  card:InitMark(1.0, "abc", function(share) end)
  return card:isFinish(), card._paintBrushMat == nil
end

function UseLists(url)
  local sweep = SweepList.New()
  sweep:ConstructFromXML('<component size="750,300"/>')
  for i = 1, 5 do sweep:AddItemFromPool(url).tag = i - 1 end
  sweep.MoveOffset = -300
  sweep:MoveItem()
  local x = sweep:GetChildAt(2).x
  sweep:RemoveChildrenToPool(3, -1)
  local parked = sweep.itemPool.count
  sweep:RemoveChildToPoolAt(0)
  sweep:RemoveChildrenToPool()
  local left = sweep.numChildren
  sweep:Dispose()

  local list = ExList.New()
  list:ConstructFromXML('<component size="300,10"/>')
  list:SetWidth(200)
  list:SetBound(1, 2, 3, 4)
  local item = UI.Package.CreateObjectFromURL(url)
  list:Insert(item)
  local y = item.y
  list:Clear()
  return x, parked, left, y
end

function UseBlur(blur, click)
  blur.BlurSize = 0
  blur.shaderUrl = "UI/NoSuchBlur"
  return blur.BlurSize, blur.shaderUrl, blur.material == nil, click:Isclick({x = 1, y = 2, z = 3})
end
)";

class UiLuaTest : public uitest::UiTest {
 protected:
  // The binding list is a process-wide singleton, so it is emptied before registering and again in
  // the destructor; otherwise one test's registrations would still be there for the next. BindAll
  // comes after all three registrations, as it puts what the list holds into this test's state.
  UiLuaTest() {
    lua::BindingList::Instance().Clear();
    lua::RegisterEngineLuaBindings();
    gui::RegisterGuiLuaBindings();
    Tessaro::RegisterUiLuaBindings();
    lua::BindingList::Instance().BindAll(state);
    state.DoString(kScript, "=ui");
  }
  ~UiLuaTest() override { lua::BindingList::Instance().Clear(); }
  // Names of the tracked values still alive, joined by spaces; an empty string means that all of
  // them were collected.
  std::string Held() { return state.CallByName("Held")->at(0).AsString(); }
  // As a member of the derived class it closes before the base fixture's shelf and engine are
  // destroyed.
  lua::State state;
};

TEST_F(UiLuaTest, TweenShortcutsReleaseTheirFunctionsWhenTheTweensEnd) {
  testsupport::StackBalance balance(state);
  auto killed = state.CallByName("StartTweens")->at(0);
  // No tick has run yet, so all four tracked values must be held by their tweens. The vector
  // tween's functions are not tracked and never appear here.
  EXPECT_EQ(Held(), "done killed owner update");
  // Four ticks of 0.05 s make 0.2 s, twice the length of the two short tweens, while the 10 s
  // tween is still near its start.
  for (int i = 0; i < 4; ++i) engine.Tick(0.05f);

  auto results = *state.CallByName("Results");
  EXPECT_GE(results[0].AsNumber(), 2);
  EXPECT_EQ(results[1].AsNumber(), 10) << "the last step is the end value";
  EXPECT_EQ(results[2].AsNumber(), 1) << "the end callback ran once, with its object";
  EXPECT_TRUE(results[3].AsBool()) << "a failing step does not stop the tween";
  // The vector tween runs y from 0 to 2, so this text comes from its last step: the failing
  // function was still being called at the end.
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "bad step 2"));
  EXPECT_EQ(Held(), "killed") << "the update function, the end function and its object are gone";

  // Killing must drop the function at once, as no tick follows before the next check. The tween's
  // end function raises an error containing "killed tween", so the log would show it if Kill ran
  // it.
  killed.AsHost<engine::Tween>()->Kill();
  EXPECT_EQ(Held(), "");
  EXPECT_FALSE(log.ContainsSubstring(engine::LogLevel::Error, "killed tween"));
}

TEST_F(UiLuaTest, RenderImageCardBlurAndClickMembers) {
  testsupport::StackBalance balance(state);
  auto camera = engine::SceneObject::CreateDetached("cam");
  camera->AddComponent<engine::Camera>();
  shelf.Add("ui/camera", std::move(camera));
  auto* graph = Keep(std::make_unique<gui::Graph>());
  graph->SetSize(4, 4);

  // InitCamera only queues its request on the shelf, so the callback is still waiting, and held,
  // at the next check.
  auto image = state.CallByName("MakeImage", graph)->at(0);
  EXPECT_EQ(Held(), "camera callback");
  shelf.Complete();
  EXPECT_TRUE(state.CallByName("ImageDelivered")->at(0).AsBool());
  EXPECT_EQ(Held(), "") << "a one-shot callback goes after its call";
  // UseImage catches the error raised for slot 7 with pcall and returns its text, then goes on
  // using the same image and disposes it, so a rejected slot must leave the image usable.
  EXPECT_NE(state.CallByName("UseImage", image)->at(0).AsString().find("slot 7 is outside 0 to 5"), std::string::npos);
  EXPECT_TRUE(image.AsHost<RenderImage>()->disposed());

  auto card = *state.CallByName("UseCard");
  EXPECT_FALSE(card[0].AsBool());
  EXPECT_TRUE(card[1].AsBool()) << "no icon loader: nothing armed";

  engine::SceneObject* object = engine.CreateSceneObject("blurred");
  auto* blur = object->AddComponent<BlurBox>();
  auto* click = object->AddComponent<UIPanelClickMgr>();
  // The script writes BlurSize and shaderUrl and reads them back; the last check reads BlurSize
  // from the component itself, to show that the write reached the C++ field. The click position is
  // passed as a plain table with x, y and z.
  auto blurred = *state.CallByName("UseBlur", blur, click);
  EXPECT_EQ(blurred[0].AsNumber(), 0);
  EXPECT_EQ(blurred[1].AsString(), "UI/NoSuchBlur");
  EXPECT_TRUE(blurred[2].AsBool());
  EXPECT_FALSE(blurred[3].AsBool()) << "no main camera";
  EXPECT_EQ(blur->BlurSize, 0);
}

TEST_F(UiLuaTest, ListMembers) {
  testsupport::StackBalance balance(state);
  engine::AssetBundleWriter description("ui/cards");
  description.AddText(std::string(gui::UIPackage::kDescriptionAsset), R"({ "id": "cd01", "name": "Cards",
    "items": [ { "id": "c1", "name": "Card", "type": "component", "width": 150, "height": 100, "file": "Card" } ] })");
  engine::AssetBundleWriter resources("ui/cards_res");
  // The asset name must equal the item's "file" entry in the description, which is how the item is
  // tied to its component XML.
  resources.AddText("Card", R"(<component size="150,100"/>)");
  gui::UIPackage::AddPackage(engine::AssetBundle::LoadFromMemory(description.ToBytes()),
                             engine::AssetBundle::LoadFromMemory(resources.ToBytes()));
  // The url names the package and then the item, both by their "name" in the description, not by
  // id.
  auto results = *state.CallByName("UseLists", "ui://Cards/Card");
  EXPECT_FLOAT_EQ(static_cast<float>(results[0].AsNumber()), 70);
  // Of five items, RemoveChildrenToPool(3, -1) takes indices 3 and 4: indices start at 0 and -1
  // means up to the last.
  EXPECT_EQ(results[1].AsNumber(), 2);
  // Three items remained; one was removed by index and the call without arguments took the other
  // two.
  EXPECT_EQ(results[2].AsNumber(), 0);
  // The four SetBound arguments all differ, so a y of 1 can be told apart as the first of them.
  EXPECT_EQ(results[3].AsNumber(), 1);
}

}  // namespace
