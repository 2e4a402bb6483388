// Map objects and map items: the home building loads in the order the resource
// manager completes them, day and night, press animations and click shapes,
// department areas through the real dispatcher and scripts, looping tiles and the
// debug click.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/PrefabSource.h"
#include "core/ScriptHost.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/tween/Tween.h"
#include "platform/gui/Controls.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/LuaBindings.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/platform/gui/GuiFixture.h"
#include "tests/support/LuaStack.h"
#include "world/LuaBindings.h"
#include "world/Registration.h"
#include "world/map/DepartmentArea.h"
#include "world/map/LoopMap.h"
#include "world/map/MainRay.h"
#include "world/map/mapItem.h"
#include "world/map/mapObj.h"
#include "world/npc/NpcManager.h"
#include "world/touch/LuaTouchDispatcher.h"
#include "tests/world/StateHost.h"

namespace {

using engine::Vector3;
using Tessaro::PrefabSource;
using world::mapItem;
using world::mapObj;

// Short enough that the default 0.05 s press animation spans five ticks and can be watched on its
// way.
constexpr float kFrame = 0.01f;

// A resource manager whose completions the test releases, in the order it likes.
// Each URI answers with a template named after it.
struct Loads {
  struct Pending {
    std::string uri;
    PrefabSource::Callback callback;
  };
  // Completed loads stay in the list, so an index keeps naming the same load and size() is the
  // number of loads ever asked for.
  std::vector<Pending> pending;
  // Owns the templates, one per URI, until the fixture ends; a callback gets just a pointer to
  // instantiate from.
  std::map<std::string, std::unique_ptr<engine::SceneObject>> templates;

  Loads() {
    // The source is process-wide and holds this object's address, so a Loads must not move while
    // installed, and a second one would take over the loads meant for the first.
    PrefabSource::Install([this](std::string_view uri, PrefabSource::Callback callback) {
      pending.push_back({std::string(uri), std::move(callback)});
    });
  }
  ~Loads() { PrefabSource::Install(nullptr); }
  void Complete(size_t index, bool found = true) {
    Pending& p = pending.at(index);
    ASSERT_TRUE(p.callback) << "load " << index << " completed twice";
    auto& shelf = templates[p.uri];
    if (!shelf) shelf = engine::SceneObject::CreateDetached(p.uri);
    // The callback is taken out and the slot cleared before the call, since the callback may ask
    // for another load, which can grow pending and leave p dangling.
    auto callback = std::move(p.callback);
    p.callback = nullptr;
    callback(found ? shelf.get() : nullptr);
  }
};

// Screen 200 x 100 pixels seen by an orthographic main camera of size 5 at the
// origin: one pixel is 0.1 world units and the screen's centre is (0, 0).
engine::Camera* AddMainCamera(engine::Engine& engine) {
  // Size 5 is half the view height, so 100 pixels show 10 units. The resolution is a process-wide
  // setting, which is why the fixtures that call this hold a ScreenReset.
  engine::Screen::SetResolution(200, 100);
  auto* object = engine.CreateSceneObject("Main Camera");
  object->setTag("MainCamera");
  object->transform()->setPosition({0, 0, -10});
  auto* camera = object->AddComponent<engine::Camera>();
  camera->setOrthographic(true);
  camera->setOrthographicSize(5);
  return camera;
}

// Puts the resolution back in its destructor, so later tests see it even when a failed ASSERT
// ended the test early.
struct ScreenReset {
  ~ScreenReset() { engine::Screen::SetResolution(1920, 1080); }
};

// ---- map objects

struct MapFixture {
  static constexpr std::string_view kCloneMark = "(Clone)";
  engine::Engine engine;
  Loads loads;
  engine::SceneObject* root = engine.CreateSceneObject("city_1");
  mapObj* map = root->AddComponent<mapObj>();
  engine::SceneObject* holder = engine.CreateSceneObject("home", root);

  MapFixture() { map->homeBuilding = holder; }
  // The names of the holder's children in order, joined by commas. Instances carry a "(Clone)"
  // suffix, which is cut so that a building reads as the URI it came from. The holder must still
  // exist.
  std::string Shown() const {
    std::string names;
    for (auto& child : holder->children()) {
      std::string name = child->name();
      if (name.ends_with(kCloneMark)) name.resize(name.size() - kCloneMark.size());
      names += (names.empty() ? "" : ",") + name;
    }
    return names;
  }
};

// Follows one map through its life: children that stood in the holder before, a load, the same URL
// again, a failed load, and removals by a short or empty URL. homeBuildUrl changes on completion
// or removal, not on the request, while pendingHomeBuildUrl is about the load still under way.
TEST(MapObjTest, HomeBuildingLoadsAndRemovals) {
  MapFixture f;
  f.engine.CreateSceneObject("placeholder", f.holder);
  f.engine.CreateSceneObject("scaffold", f.holder);

  f.map->SetHomeBuilding("Model/Home/h1");
  ASSERT_EQ(f.loads.pending.size(), 1u);
  EXPECT_EQ(f.loads.pending[0].uri, "Model/Home/h1");
  EXPECT_EQ(f.map->homeBuildUrl, "") << "changes only when the load completes";
  EXPECT_EQ(f.Shown(), "placeholder,scaffold");
  f.loads.Complete(0);
  EXPECT_EQ(f.Shown(), "Model/Home/h1") << "whatever stood there goes";
  EXPECT_EQ(f.holder->children()[0]->transform()->localPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(f.map->homeBuildUrl, "Model/Home/h1");

  f.map->SetHomeBuilding("Model/Home/h1");
  EXPECT_EQ(f.loads.pending.size(), 1u) << "the building shown: no load";

  f.map->SetHomeBuilding("Model/Home/h2");
  f.loads.Complete(1, false);
  EXPECT_EQ(f.Shown(), "Model/Home/h1") << "a failed load keeps the building";
  EXPECT_EQ(f.map->homeBuildUrl, "Model/Home/h1");
  // Cleared after the failure, so that the same URL can be asked for again.
  EXPECT_FALSE(f.map->pendingHomeBuildUrl());

  f.map->SetHomeBuilding("x");
  EXPECT_EQ(f.Shown(), "") << "a one-character URL removes at once";
  EXPECT_EQ(f.map->homeBuildUrl, "x");
  // h1 was shown before, but "x" has replaced its URL, so this is a real load, number 2.
  f.map->SetHomeBuilding("Model/Home/h1");
  f.loads.Complete(2);
  f.map->SetHomeBuilding("");
  EXPECT_EQ(f.Shown(), "");
  EXPECT_EQ(f.map->homeBuildUrl, "");
  f.engine.CreateSceneObject("later", f.holder);
  f.map->SetHomeBuilding("");
  EXPECT_EQ(f.Shown(), "later") << "the empty URL again does nothing";
  EXPECT_EQ(f.loads.pending.size(), 3u);
}

TEST(MapObjTest, TheLatestRequestWinsWhateverOrderLoadsComplete) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // a URL asks; "+N" completes load N, "-N" fails it
    std::string shown;
    std::string url;
    size_t loads;
  };
  // In "back to the building shown", A is up and B is loading when A is asked for again. That
  // starts no load but withdraws B, so B's completion must be dropped and the count stays at 2.
  const Case cases[] = {
      {"later load lands first", {"A/a", "B/b", "+1", "+0"}, "B/b", "B/b", 2},
      {"earlier load lands first", {"A/a", "B/b", "+0", "+1"}, "B/b", "B/b", 2},
      {"empty URL cancels the pending load", {"A/a", "", "+0"}, "", "", 1},
      {"short URL cancels the pending load", {"A/a", "z", "+0"}, "", "z", 1},
      {"back to the building shown", {"A/a", "+0", "B/b", "A/a", "+1"}, "A/a", "A/a", 2},
      {"a URL already loading loads once", {"A/a", "A/a", "+0"}, "A/a", "A/a", 1},
      {"a superseded failure changes nothing", {"A/a", "B/b", "-0", "+1"}, "B/b", "B/b", 2},
      {"asking again after a failure loads again", {"A/a", "-0", "A/a", "+1"}, "A/a", "A/a", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapFixture f;
    for (const std::string& step : c.steps) {
      // An empty step is itself a URL, so emptiness is tested before the first character is read.
      if (!step.empty() && (step[0] == '+' || step[0] == '-'))
        f.loads.Complete(std::stoul(step.substr(1)), step[0] == '+');
      else
        f.map->SetHomeBuilding(step);
    }
    EXPECT_EQ(f.Shown(), c.shown);
    EXPECT_EQ(f.map->homeBuildUrl, c.url);
    EXPECT_EQ(f.loads.pending.size(), c.loads);
  }
}

TEST(MapObjTest, LoadsLandingOnAGoneMapOrHolderAreDropped) {
  {
    MapFixture f;
    f.map->SetHomeBuilding("A/a");
    // The load outlives the map that asked for it, so its callback has to notice that the map is
    // gone before touching it.
    f.engine.Destroy(f.root);
    f.loads.Complete(0);
    f.engine.Tick(kFrame);
  }
  MapFixture f;
  f.map->SetHomeBuilding("A/a");
  // Here the map lives and its holder goes: the finished load has nowhere to stand, so
  // homeBuildUrl stays empty.
  f.engine.Destroy(f.holder);
  f.loads.Complete(0);
  EXPECT_EQ(f.map->homeBuildUrl, "");
  f.map->SetHomeBuilding("B/b");
  EXPECT_EQ(f.loads.pending.size(), 1u) << "without a holder nothing loads";
}

TEST(MapObjTest, DayAndNightAreKeptWithOrWithoutAnOverlay) {
  MapFixture f;
  EXPECT_TRUE(f.map->isNight);
  f.map->SetDayOrNight(false);
  EXPECT_FALSE(f.map->isNight) << "kept without an overlay, for a building loaded later";
  f.map->SetDayOrNight(true);
  EXPECT_TRUE(f.map->isNight);

  auto* night = f.engine.CreateSceneObject("night", f.root);
  f.map->nightObj = night;
  // An inactive manager created ahead of the active one: the search for cars has to skip it and go
  // on.
  auto* parked = f.engine.CreateSceneObject("parked", f.root);
  auto* parkedCars = parked->AddComponent<world::NpcManager>();
  parked->SetActive(false);
  auto* cars = f.engine.CreateSceneObject("roads", f.root)->AddComponent<world::NpcManager>();
  f.map->SetDayOrNight(false);
  EXPECT_FALSE(night->activeSelf());
  EXPECT_FALSE(f.map->isNight);
  EXPECT_EQ(cars->showCarLight, 0);
  f.map->SetDayOrNight(true);
  EXPECT_TRUE(night->activeSelf());
  EXPECT_TRUE(f.map->isNight);
  EXPECT_EQ(cars->showCarLight, 1) << "the first active cars get their lights";
  EXPECT_EQ(parkedCars->showCarLight, 0);

  // The flag holder without its component, and no flag at all: nothing to do.
  f.map->SetFlag("Flag/f1");
  f.map->flag = f.engine.CreateSceneObject("flag", f.root);
  f.map->SetFlag("Flag/f1");
  f.map->SetFlagPole("Flag/p1");
}

TEST(MapObjTest, TemplatesNameTheirObjectsAndSettings) {
  engine::Engine engine;
  Tessaro::RegisterWorldComponents();
  auto shape = engine::BuildSceneTree(engine::ParseSceneJson(R"({"name": "city", "components": [
      {"type": "mapObj", "nightObj": "night", "homeBuilding": "home/spot", "isNight": false}],
    "children": [{"name": "night"}, {"name": "home", "children": [{"name": "spot"}]},
      {"name": "shop", "components": [{"type": "mapItem", "upAniTime": 0.2, "downScaleRate": 0.6}]},
      {"name": "ship", "components": [{"type": "LoopMap", "mapWidth": 10, "mapHeight": 5,
        "baseMaps": ["t0", "t1", "t2", "t3"]}],
       "children": [{"name": "t0"}, {"name": "t1"}, {"name": "t2"}, {"name": "t3"}]}]})"),
                                      engine::NoAssets{});
  // The references are written as names or paths such as home/spot, and must lead to the copy's
  // own children, not to those of the template; the parent check below shows it.
  auto* live = engine.Instantiate(*shape);
  auto* map = live->GetComponent<mapObj>();
  ASSERT_TRUE(map->nightObj);
  EXPECT_EQ(map->nightObj->parent(), live);
  ASSERT_TRUE(map->homeBuilding);
  EXPECT_EQ(map->homeBuilding->name(), "spot");
  EXPECT_FALSE(map->flag);
  EXPECT_FALSE(map->isNight);
  auto* item = live->FindChild("shop")->GetComponent<mapItem>();
  EXPECT_FLOAT_EQ(item->upAniTime, 0.2f);
  EXPECT_FLOAT_EQ(item->downScaleRate, 0.6f);
  EXPECT_FLOAT_EQ(item->downAniTime, 0.05f);
  auto* loop = live->FindChild("ship")->GetComponent<world::LoopMap>();
  EXPECT_FLOAT_EQ(loop->mapWidth, 10);
  ASSERT_EQ(loop->baseMaps.size(), 4u);
  EXPECT_EQ(loop->baseMaps[3].get(), live->FindChild("ship")->FindChild("t3"));
}

// ---- map items

struct ItemFixture : guitest::GuiTest {
  ScreenReset screenReset;
  // Set by Make, which a test has to call first, and owned by the engine. panel stays null when
  // Make is given no component.
  engine::SceneObject* object = nullptr;
  mapItem* item = nullptr;
  gui::UIPanel* panel = nullptr;

  // The item with a panel showing the package's button ("Btn") or a plain
  // component ("Panel"); none: no panel.
  void Make(const char* component) {
    AddMain();
    object = engine.CreateSceneObject("shop_4");
    item = object->AddComponent<mapItem>();
    if (component) {
      panel = engine.CreateSceneObject("UIPanel", object)->AddComponent<gui::UIPanel>();
      panel->packageName = "Main";
      panel->componentName = component;
    }
  }
  // Null when the panel shows something other than a button. The panel itself must exist.
  gui::Button* Button() const { return dynamic_cast<gui::Button*>(panel->ui()); }
};

struct MapItemTest : ItemFixture {};

TEST_F(MapItemTest, PressShrinksAndGrowsBackToTheFirstFrameScale) {
  Make("Btn");
  ASSERT_NE(Button(), nullptr);
  // Set before the first tick, in which the item notes the scale it later returns to. A start at 2
  // tells a rate from a fixed scale: the default press goes to 2 * 0.8 = 1.6, not to 0.8.
  Button()->SetScale(2, 2);
  engine.Tick(kFrame);
  EXPECT_EQ(item->getComponent(), Button());
  EXPECT_EQ(item->initScale, (Vector3{2, 2, 0}));

  item->DoClickAni();
  // Tracks the lowest scale and when it was first reached. The margin of 1e-6 keeps rounding noise
  // at the bottom from moving that time.
  float lowest = 2, secondsToLowest = 0, elapsed = 0;
  while (elapsed < 0.3f) {
    engine.Tick(kFrame);
    elapsed += kFrame;
    if (Button()->scaleX() < lowest - 1e-6f) {
      lowest = Button()->scaleX();
      secondsToLowest = elapsed;
    }
  }
  EXPECT_NEAR(lowest, 1.6f, 1e-5f);
  EXPECT_NEAR(secondsToLowest, 0.05f, 2 * kFrame);
  EXPECT_FLOAT_EQ(Button()->scaleX(), 2);
  EXPECT_FLOAT_EQ(Button()->scaleY(), 2);

  item->downScaleRate = 0.5f;
  item->downAniTime = 0.2f;
  auto down = item->DoDownAni();
  ASSERT_TRUE(down);
  EXPECT_FLOAT_EQ(down->duration(), 0.2f);
  // No tick lies between the two calls, so the slow 0.2 s shrink has just begun when the click
  // takes its place.
  item->DoClickAni();  // replaces the shrink under way
  EXPECT_FALSE(down->isActive());
  // 0.4 s leaves time for the 0.2 s shrink and the growth after it.
  for (int i = 0; i < 40; ++i) engine.Tick(kFrame);
  EXPECT_FLOAT_EQ(Button()->scaleX(), 2) << "two presses never pull both ways";
}

TEST_F(MapItemTest, APlainComponentOrNoPanelHasNothingToPress) {
  // The cast gives both entries the type const char*; with a bare nullptr the list would have no
  // common type.
  for (const char* component : {"Panel", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(component ? component : "no panel");
    Make(component);
    engine.Tick(kFrame);
    EXPECT_EQ(item->getComponent(), nullptr);
    EXPECT_EQ(item->initScale, (Vector3{1, 1, 1}));
    EXPECT_EQ(item->DoDownAni(), nullptr);
    EXPECT_EQ(item->DoUpAni(), nullptr);
    item->DoClickAni();
    engine.Tick(kFrame);
    if (component) {
      EXPECT_FLOAT_EQ(panel->ui()->scaleX(), 1);
    } else {
      EXPECT_EQ(item->GetSortingOrder(), 0);
      item->setSortingOrder(7);
      EXPECT_EQ(item->GetSortingOrder(), 0);
    }
    engine.Destroy(object);
  }
}

TEST_F(MapItemTest, SortingOrderAppliesAtOnceEvenBeforeTheFirstFrame) {
  Make("Panel");
  item->setSortingOrder(7);
  EXPECT_EQ(item->GetSortingOrder(), 7);
  EXPECT_EQ(panel->appliedSortingOrder(), 7) << "at once, not at the end of the frame";
}

TEST_F(MapItemTest, ClickTestsThroughTheMainCamera) {
  Make("Btn");
  auto* shape = object->AddComponent<engine::PolygonCollider2D>();
  shape->setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  EXPECT_FALSE(item->Isclick({100, 50, 0})) << "no click shape before the first frame";
  AddMainCamera(engine);
  engine.Tick(kFrame);

  // The square covers pixels 90 to 110 across and 40 to 60 up. (110, 60) is world (1, 1), a
  // corner, and counts as a hit; 111 is 1.1 and misses.
  struct Case {
    Vector3 screen;
    bool hit;
  } const cases[] = {{{100, 50, 0}, true}, {{110, 60, 0}, true}, {{111, 50, 0}, false}, {{50, 50, 0}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(item->Isclick(c.screen), c.hit) << c.screen.x << "," << c.screen.y;
    // checkPoint is the world point of the last test and is set on a miss too.
    EXPECT_NEAR(item->checkPoint.x, (c.screen.x - 100) * 0.1f, 1e-4f);
    EXPECT_NEAR(item->checkPoint.y, (c.screen.y - 50) * 0.1f, 1e-4f);
  }

  // The scripts may move the click shape elsewhere.
  auto* other = engine.CreateSceneObject("door", object)->AddComponent<engine::PolygonCollider2D>();
  other->setPoints({{4, -1}, {6, -1}, {6, 1}, {4, 1}});
  // The new shape spans 4 to 6, so pixel 150 (world 5) hits and the old centre no longer does.
  item->polygon = other;
  EXPECT_TRUE(item->Isclick({150, 50, 0}));
  EXPECT_FALSE(item->Isclick({100, 50, 0}));

  engine.Destroy(engine::Camera::main()->sceneObject());
  // A marker value: without a camera no point can be worked out, and the last one is left as it
  // is.
  item->checkPoint = {9, 9};
  EXPECT_FALSE(item->Isclick({150, 50, 0})) << "between maps there is no main camera";
  EXPECT_EQ(item->checkPoint, (engine::Vector2{9, 9}));
}

TEST_F(MapItemTest, ACopyFindsItsOwnButtonAndShape) {
  Make("Btn");
  object->AddComponent<engine::PolygonCollider2D>();
  item->upAniTime = 0.3f;
  engine.Tick(kFrame);
  ASSERT_TRUE(item->_mainView);
  auto* copy = engine.Instantiate(*object)->GetComponent<mapItem>();
  // The settings are copied, but the links found in the first frame are not. A copy that kept them
  // would press the original's button and test its shape.
  EXPECT_FALSE(copy->_mainView);
  EXPECT_FALSE(copy->polygon);
  EXPECT_FLOAT_EQ(copy->upAniTime, 0.3f);
  engine.Tick(kFrame);
  ASSERT_NE(copy->getComponent(), nullptr);
  EXPECT_NE(copy->getComponent(), item->getComponent());
  EXPECT_EQ(copy->polygon.get(), copy->sceneObject()->GetComponent<engine::PolygonCollider2D>());
}

// ---- scripts

using worldtest::StateHost;

// The lookup installed below captures nothing and reads this pointer, so it must be cleared before
// the host it points to goes.
StateHost* currentHost = nullptr;

struct ScriptedItemTest : ItemFixture {
  lua::State state;
  ScriptedItemTest() {
    // The binding list is process-wide: it is cleared first so that only the registrations made
    // here are bound, and again afterwards so that none are left for another test.
    lua::BindingList::Instance().Clear();
    lua::RegisterEngineLuaBindings();
    gui::RegisterGuiLuaBindings();
    Tessaro::RegisterWorldLuaBindings();
    lua::BindingList::Instance().BindAll(state);
    lua::BindingList::Instance().Clear();
  }
};

TEST_F(ScriptedItemTest, ScriptsPressTuneAndReshapeAnItem) {
  Make("Btn");
  object->AddComponent<engine::PolygonCollider2D>()->setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  auto* door = engine.CreateSceneObject("door", object)->AddComponent<engine::PolygonCollider2D>();
  // Pixel 150 is world 5, inside this shape and outside the item's own, so the two clicks in the
  // script tell which shape is used.
  door->setPoints({{4, -1}, {6, -1}, {6, 1}, {4, 1}});
  auto* neighbour = engine.CreateSceneObject("shop_5")->AddComponent<mapItem>();
  AddMainCamera(engine);
  engine.Tick(kFrame);

  // Press returns ten values that the checks below read by index. The pcall catches the error that
  // reading item.Polygon raises; without it the whole call would fail.
  state.DoString(R"(
    function Press(item, same, other, door)
      item.downScaleRate = 0.5
      item.downAniTime = 0.1
      item.upScaleRate = 1.25
      item.upAniTime = 0.02
      local before = item:Isclick({x = 150, y = 50, z = 0})
      item.Polygon = door
      local after = item:Isclick({x = 150, y = 50, z = 0})
      item:setSortingOrder(3)
      local readable = pcall(function() return item.Polygon end)
      local down = item:DoDownAni()
      return down, before, after, item:GetSortingOrder(), item == same, item == other, readable,
             item:getComponent().scaleX, item.downScaleRate, other:DoDownAni() == nil
    end
    function Done(t) return t.isComplete end
    function Click(item) item:DoClickAni(); item:DoUpAni() end)",
                 "items");
  testsupport::StackBalance balance(state);
  auto out = state.CallByName("Press", item, item, neighbour, door);
  ASSERT_TRUE(out);
  const auto& r = *out;
  ASSERT_EQ(r.size(), 10u);
  EXPECT_FALSE(r[1].AsBool()) << "the first frame's shape is the object's own";
  EXPECT_TRUE(r[2].AsBool()) << "the script's shape";
  EXPECT_EQ(r[3].AsNumber(), 3);
  EXPECT_TRUE(r[4].AsBool()) << "two handles on one item are equal";
  EXPECT_FALSE(r[5].AsBool());
  EXPECT_FALSE(r[6].AsBool()) << "Polygon is written, not read";
  EXPECT_EQ(r[7].AsNumber(), 1);
  EXPECT_NEAR(r[8].AsNumber(), 0.5, 1e-6);
  EXPECT_TRUE(r[9].AsBool()) << "no button: nil";
  // The shrink takes 0.1 s: five ticks are half of it, and seven more, 0.12 s in all, finish it.
  for (int i = 0; i < 5; ++i) engine.Tick(kFrame);
  EXPECT_FALSE(state.CallByName("Done", r[0])->at(0).AsBool());
  for (int i = 0; i < 7; ++i) engine.Tick(kFrame);
  EXPECT_TRUE(state.CallByName("Done", r[0])->at(0).AsBool());
  EXPECT_FLOAT_EQ(Button()->scaleX(), 0.5f);
  // DoUpAni replaces the click just started. The growth goes by the first-frame scale, 1 * 1.25,
  // and not by the 0.5 the button has now, which would give 0.625.
  state.CallByName("Click", item);
  for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
  EXPECT_FLOAT_EQ(Button()->scaleX(), 1.25f);
}

// ---- department areas

constexpr const char* kAreaScript = R"lua(
  package.preload["Logic.CityEvents"] = function()
    local M = {}
    M.__index = M
    function M.New(cls) Events = setmetatable({ clicks = {} }, cls); return Events end
    function M:OnClickDepartmentArea(id) self.clicks[#self.clicks + 1] = id end
    return M
  end
  function Clicks() local s = table.concat(Events.clicks, ","); Events.clicks = {}; return s end
)lua";

// Runs the whole path of a department click: a touch is turned into a world point by the main
// camera, tested against the area's polygon, passed through the dispatcher to the Lua script, and
// noted there in Events.clicks. Clicks() joins the noted ids and empties the list, so each call
// tells what came since the last one.
struct DepartmentAreaTest : testing::Test {
  engine::Engine engine;
  lua::State state;
  StateHost host{state};
  ScreenReset screenReset;

  DepartmentAreaTest() {
    lua::BindEngine(state);
    Tessaro::BindWorld(state);
    state.DoString(kAreaScript, "city");
    // A static that outlives a test; reset so that no dispatcher of an earlier test is found.
    world::LuaTouchDispatcher::luaTouch.reset();
    currentHost = &host;
    Tessaro::ScriptHost::InstallLookup([]() -> Tessaro::ScriptHost* { return currentHost; });
    auto* map = engine.CreateSceneObject("mapMgr");
    // The object is switched off while the component is added, so that ScriptName is set before
    // the component wakes.
    map->SetActive(false);
    map->AddComponent<world::LuaTouchDispatcher>()->ScriptName = "Logic.CityEvents";
    map->SetActive(true);
    AddMainCamera(engine);
  }
  ~DepartmentAreaTest() override {
    // The destructor body runs before the members are destroyed, so the lookup can no longer hand
    // out the host when it goes.
    Tessaro::ScriptHost::InstallLookup(nullptr);
    currentHost = nullptr;
    world::LuaTouchDispatcher::luaTouch.reset();
  }
  // An area around the screen's centre (world -1..1) under a parent of that name.
  world::DepartmentArea* Area(const char* parentName) {
    // The area takes its department number from the parent's name, not from its own.
    auto* parent = engine.CreateSceneObject(parentName);
    auto* area = engine.CreateSceneObject("area", parent);
    area->AddComponent<engine::PolygonCollider2D>()->setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    return area->AddComponent<world::DepartmentArea>();
  }
  std::string Clicks() { return state.CallByName("Clicks")->at(0).AsString(); }
};

TEST_F(DepartmentAreaTest, ARestingFingerClicksEveryFrameADraggingOneNever) {
  Area("12");
  engine::Input& input = engine.input();
  input.TouchDown(0, {100, 50});
  engine.Tick(kFrame);  // began
  engine.Tick(kFrame);  // stationary
  engine.Tick(kFrame);  // stationary
  EXPECT_EQ(Clicks(), "12,12,12");
  // World 0.2 is still on the area; it is the movement alone that holds the click back.
  input.TouchMove(0, {102, 50});
  engine.Tick(kFrame);
  EXPECT_EQ(Clicks(), "") << "a dragging finger";
  input.TouchUp(0, {102, 50});
  engine.Tick(kFrame);
  EXPECT_EQ(Clicks(), "12") << "the frame it lifts";
  engine.Tick(kFrame);
  EXPECT_EQ(Clicks(), "") << "no touch";

  input.TouchDown(0, {150, 50});  // off the area
  engine.Tick(kFrame);
  input.TouchUp(0, {150, 50});
  engine.Tick(kFrame);
  input.TouchCancel(0);
  engine.Tick(kFrame);
  EXPECT_EQ(Clicks(), "");
}

TEST_F(DepartmentAreaTest, UiTouchesAndMissingPartsRaiseNothing) {
  Area("-3");
  // Covers the pixels left of 101, so the touch at 100 falls on the UI while the area lies under
  // it as well.
  engine.input().SetUiHitTest([](engine::Vector2 p) { return p.x < 101; });
  engine.input().TouchDown(0, {100, 50});
  engine.Tick(kFrame);
  EXPECT_EQ(Clicks(), "") << "on the UI";
  engine.input().SetUiHitTest(nullptr);
  engine.Tick(kFrame);
  EXPECT_EQ(Clicks(), "-3");

  engine.Destroy(engine::Camera::main()->sceneObject());
  engine.Tick(kFrame);
  EXPECT_EQ(Clicks(), "") << "no main camera";
  // The camera comes back so that the dispatcher is the one part missing in the last tick.
  AddMainCamera(engine);
  engine.Destroy(engine.Find("/mapMgr"));
  EXPECT_NO_FATAL_FAILURE(engine.Tick(kFrame)) << "no dispatcher";
}

TEST_F(DepartmentAreaTest, BadNumbersAreLoggedOnceAndRaiseNothing) {
  engine::LogCapture capture;
  Area("x");
  Area("12a");
  auto* orphan = engine.CreateSceneObject("orphan");
  orphan->AddComponent<engine::PolygonCollider2D>()->setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  orphan->AddComponent<world::DepartmentArea>();
  // One touch reaches all three areas. Four frames would give twelve errors if each area logged
  // every time; three means one each.
  engine.input().TouchDown(0, {100, 50});
  for (int i = 0; i < 4; ++i) engine.Tick(kFrame);
  EXPECT_EQ(Clicks(), "");
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 3u);
  EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "\"12a\" is not a department number"));
  EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "'orphan': no parent"));

  // The whole text has to be one decimal int with at most one sign: no spaces, fraction or
  // trailing letters, and 99999999999 does not fit.
  struct Case {
    const char* text;
    std::optional<int> number;
  } const cases[] = {{"12", 12}, {"-4", -4}, {"+7", 7}, {"007", 7}, {"", std::nullopt}, {" 1", std::nullopt},
                     {"1 ", std::nullopt}, {"1.5", std::nullopt}, {"+-1", std::nullopt}, {"99999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(world::DepartmentArea::ParseNumber(c.text), c.number) << c.text;
}

// ---- looping tiles

TEST(LoopMapTest, TilesFormTheBlockWhoseLowerLeftHoldsTheObject) {
  // The test does not set the tile size, so these numbers have to match the defaults of LoopMap.
  constexpr float W = 37.315f, H = 24.875f;
  // Just below a multiple of the tile size: x / W rounds up to 23 and 23 W lands a
  // hair past x.
  const float edgeX = std::nextafter(23 * W, 0.0f);
  // If float rounding did not produce a negative offset here, the last case would pass without
  // proving anything.
  ASSERT_LT(edgeX - std::floor(edgeX / W) * W, 0) << "the rounding this case is about";
  // The block's corner is floor(x / W) * W by floor(y / H) * H. For (40, -1) that is column 1 and
  // row -1; cutting toward zero would give row 0 and leave the object below all four tiles. For
  // (200, 80), 200 / 37.315 = 5.36 gives column 5 and 80 / 24.875 = 3.2 gives row 3.
  struct Case {
    const char* name;
    engine::Vector2 at;
    float left, bottom;  // of tile 0; the others follow as the 2 x 2 block
  } const cases[] = {
      {"origin", {0, 0}, 0, 0},
      {"right and below", {40, -1}, W, -H},
      {"left and below", {-1, -1}, -W, -H},
      {"far out", {200, 80}, 5 * W, 3 * H},
      {"a rounding below a tile edge", {edgeX, 1}, 23 * W, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    auto* object = engine.CreateSceneObject("ship");
    std::vector<engine::SceneObject*> tiles;
    auto* loop = object->AddComponent<world::LoopMap>();
    for (int i = 0; i < 4; ++i) {
      tiles.push_back(engine.CreateSceneObject("bg" + std::to_string(i)));
      // The order matters: 0 is lower left, 1 lower right, 2 upper left and 3 upper right.
      loop->baseMaps.emplace_back(tiles.back());
    }
    object->transform()->setPosition({c.at.x, c.at.y, 0});
    engine.Tick(kFrame);
    const engine::Vector2 expected[] = {
        {c.left, c.bottom}, {c.left + W, c.bottom}, {c.left, c.bottom + H}, {c.left + W, c.bottom + H}};
    for (int i = 0; i < 4; ++i) {
      const Vector3 p = tiles[i]->transform()->position();
      EXPECT_NEAR(p.x, expected[i].x, 1e-3f) << "tile " << i;
      EXPECT_NEAR(p.y, expected[i].y, 1e-3f) << "tile " << i;
      EXPECT_EQ(p.z, 0);
    }
  }
}

TEST(LoopMapTest, WithoutFourLiveTilesOrAPositiveSizeNothingMoves) {
  struct Case {
    const char* name;
    int tiles;
    float width, height;
    bool destroyOne;
  } const cases[] = {
      {"three tiles", 3, 37.315f, 24.875f, false}, {"five tiles", 5, 37.315f, 24.875f, false},
      {"zero width", 4, 0, 24.875f, false},       {"negative height", 4, 37.315f, -1, false},
      {"a tile destroyed", 4, 37.315f, 24.875f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    auto* object = engine.CreateSceneObject("ship");
    // At (40, -1) a complete block would be moved, so tiles that stay at (7, 7, 7) were really
    // left alone.
    object->transform()->setPosition({40, -1, 0});
    auto* loop = object->AddComponent<world::LoopMap>();
    loop->mapWidth = c.width;
    loop->mapHeight = c.height;
    std::vector<engine::SceneObject*> tiles;
    for (int i = 0; i < c.tiles; ++i) {
      tiles.push_back(engine.CreateSceneObject("bg" + std::to_string(i)));
      tiles.back()->transform()->setPosition({7, 7, 7});
      loop->baseMaps.emplace_back(tiles.back());
    }
    if (c.destroyOne) {
      // baseMaps keeps its four entries, one of them now dead, so the entry count alone does not
      // tell whether the block is whole. The test drops its own raw pointer, which must not be
      // read again.
      engine.Destroy(tiles.back());
      tiles.pop_back();
    }
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    for (auto* tile : tiles) EXPECT_EQ(tile->transform()->position(), (Vector3{7, 7, 7}));
  }
}

// ---- the debug click

struct MainRayTest : guitest::GuiTest {
  ScreenReset screenReset;
};

TEST_F(MainRayTest, ALeftReleaseOverABoxLogsItsPanelsButtonTitle) {
  AddMain();
  AddMainCamera(engine);
  engine.CreateSceneObject("debug")->AddComponent<world::MainRay>();
  auto* sign = engine.CreateSceneObject("sign");
  sign->AddComponent<engine::BoxCollider>()->setSize({2, 2, 2});
  // Created before the visible panel and given a real button, so a search that ignored the active
  // state would end here.
  auto* hidden = engine.CreateSceneObject("hidden", sign);
  hidden->SetActive(false);
  auto* hiddenPanel = hidden->AddComponent<gui::UIPanel>();
  hiddenPanel->packageName = "Main";
  hiddenPanel->componentName = "Btn";
  auto* panel = engine.CreateSceneObject("label", sign)->AddComponent<gui::UIPanel>();
  panel->packageName = "Main";
  panel->componentName = "Panel";

  engine::LogCapture capture;
  engine::Input& input = engine.input();
  input.MoveMouse({100, 50});
  input.PressMouse(0);
  engine.Tick(kFrame);
  EXPECT_EQ(capture.Count(engine::LogLevel::Info), 0u) << "a press is not a release";
  input.ReleaseMouse(0);
  engine.Tick(kFrame);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "Go"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Info), 1u) << "the first active panel only";

  capture.Clear();
  input.MoveMouse({180, 50});  // beside the box
  input.PressMouse(0);
  input.ReleaseMouse(0);
  engine.Tick(kFrame);
  engine.Tick(kFrame);
  EXPECT_EQ(capture.Count(engine::LogLevel::Info), 0u);
}

}  // namespace
