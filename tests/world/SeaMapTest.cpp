/*
 * Sails a ship over a grid of cells by injected taps and checks paths, headings, stops, NPC taps,
 * the camera and the walls. SeaMapTest builds a camera and a map, Attach joins the two, Tap turns
 * a world point into an ended gesture, and Sail runs the frames that move the ship. A tap fills
 * movePathList at once, so a test can read the path before any frame has run. Attach has to come
 * before a tap, and the walls are set before Attach, which turns them into obstacles. The last
 * test builds the same components from a JSON description instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/SeaEventTarget.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/effects/FogOfWar.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/TextField.h"
#include "tests/platform/gui/GuiFixture.h"
#include "world/Registration.h"
#include "world/sea/CameraForSea.h"
#include "world/sea/SeaMapObj.h"
#include "world/sea/SeaNpcObj.h"
#include "world/sea/ShipDir.h"

namespace world {
// gtest finds PrintTo by argument-dependent lookup, so it has to be declared in the namespace of
// Cell; failed path comparisons then print their cells through it.
void PrintTo(Cell c, std::ostream* os);
}  // namespace world

namespace {

using engine::Vector3;
using world::CameraForSea;
using world::Cell;
using world::SeaMapObj;
using world::SeaNpcObj;
using world::ShipDir;

// Stands in for the map's touch dispatcher: records the sea events it is handed.
class LuaTouchDispatcherStandIn : public engine::Component, public Tessaro::SeaEventTarget {
 public:
  std::string_view className() const override { return "Tessaro.LuaTouchDispatcher"; }
  void dispaterOnSeaNpc(std::string_view npcId, bool hasOpen) override { taps.emplace_back(npcId, hasOpen); }
  void dispaterStopNpc(std::string_view npcId) override { stops.emplace_back(npcId); }
  std::vector<std::pair<std::string, bool>> taps;
  std::vector<std::string> stops;
};

class SeaMapTest : public guitest::GuiTest {
 protected:
  SeaMapTest() {
    // With 1600 by 900 pixels and an orthographic size of 5, the view reaches 5 units up and down
    // and 5 * 16 / 9, about 8.89, to each side; the camera test depends on these numbers.
    engine::Screen::SetResolution(1600, 900);
    events = engine.CreateSceneObject("mapMgr")->AddComponent<LuaTouchDispatcherStandIn>();
    cameraObject = engine.CreateSceneObject("seaCamera");
    cameraObject->setTag("MainCamera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(5);
    fog = cameraObject->AddComponent<engine::FogOfWar>();
    sea = cameraObject->AddComponent<CameraForSea>();
    map = MakeMap(10, 10);
  }

  // The sizes count from the middle: a width of 10 puts the borders at x = -10 and x = 10. The map
  // member is not updated here, so a test that switches maps has to set it itself, or Ship and
  // Heading go on reading the old ship.
  SeaMapObj* MakeMap(int w, int h) {
    auto* root = engine.CreateSceneObject("seaMap");
    auto* m = root->AddComponent<SeaMapObj>();
    m->mapWidth = w;
    m->mapHeight = h;
    m->player = engine.CreateSceneObject("ship", root);
    auto* dir = m->player->AddComponent<ShipDir>();
    for (int i = 0; i < 8; ++i) dir->shipEffect.emplace_back(engine.CreateSceneObject("dir" + std::to_string(i), m->player.get()));
    m->npc = engine.CreateSceneObject("npc", root);
    m->randomEvent = engine.CreateSceneObject("randomEvent", root);
    return m;
  }

  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
  // the test. The 4 is the speed in cells per second.
  void Attach(SeaMapObj* m) { ASSERT_TRUE(CameraForSea::AttachSeaMap(*cameraObject, m, 4)); }

  void Tap(float x, float y) {
    Vector3 screen = camera->WorldToScreenPoint({x, y, 0});
    ASSERT_TRUE(sea->tapGesture);
    engine::GestureRecognizer::Update ended;
    ended.state = engine::GestureRecognizerState::Ended;
    ended.focus = {screen.x, screen.y};
    sea->tapGesture->Inject(ended);
  }

  Vector3 Ship() const { return map->player->transform()->position(); }

  int Heading() const {
    auto& effects = map->player->GetComponent<ShipDir>()->shipEffect;
    for (size_t i = 0; i < effects.size(); ++i)
      if (effects[i]->activeSelf()) return static_cast<int>(i);
    return -1;
  }

  // Frames of 0.05 s; returns the heading taken at each new waypoint.
  std::vector<int> Sail(float seconds) {
    std::vector<int> headings;
    // A new waypoint is recognised by a changed _targetPosition after a tick. A path of three
    // steps thus yields three headings, and frames that keep the target add none.
    engine::Vector2 target = sea->_targetPosition;
    for (float t = 0; t < seconds; t += 0.05f) {
      engine.Tick(0.05f);
      if (!(sea->_targetPosition == target)) headings.push_back(Heading());
      target = sea->_targetPosition;
    }
    return headings;
  }

  static std::vector<Cell> StartFirst(std::vector<Cell> path) {
    // movePathList runs from the destination back to the start. The parameter is a copy, so
    // reversing it leaves the camera's own list alone.
    std::reverse(path.begin(), path.end());
    return path;
  }

  LuaTouchDispatcherStandIn* events = nullptr;
  engine::SceneObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  engine::FogOfWar* fog = nullptr;
  CameraForSea* sea = nullptr;
  SeaMapObj* map = nullptr;
};

TEST(CameraForSea, RoundsToTheNearestCellWithHalvesDown) {
  // The results agree with ceil(value - 0.5). The pairs at 2.5 and -2.5 rule out rounding halves
  // away from zero, which would give 3, and rounding them to even, which would give -2.
  const std::pair<float, int> cases[] = {{2.5f, 2}, {2.51f, 3}, {-2.5f, -3}, {-2.49f, -2}, {3.0f, 3},
                                         {-0.5f, -1}, {0.49f, 0}, {-7.0f, -7}};
  for (auto [value, cell] : cases) EXPECT_EQ(CameraForSea::getintPos(value), cell) << value;
}

TEST(ShipDir, PicksTheHeadingFromTheSignsOfTheStep) {
  // Headings run clockwise from 0 at the left: 2 is up, 4 right, 6 down, and the odd numbers are
  // the diagonals. Only the signs count, so (-1, 2) is 1 like any step left and up, and a zero
  // step gives -1.
  const struct {
    int dx, dy, heading;
  } cases[] = {{-3, 0, 0}, {-1, 2, 1}, {0, 5, 2}, {1, 1, 3}, {4, 0, 4}, {2, -1, 5}, {0, -1, 6}, {-1, -1, 7}, {0, 0, -1}};
  for (auto c : cases) EXPECT_EQ(ShipDir::HeadingOf(c.dx, c.dy), c.heading) << c.dx << ", " << c.dy;
}

TEST_F(SeaMapTest, ShipWithoutEightVisualsSaysSoOnceAndKeepsItsLook) {
  auto* dir = map->player->GetComponent<ShipDir>();
  dir->SetShipDir(0, 0, 1, 0);
  EXPECT_EQ(Heading(), 4);
  dir->SetShipDir(0, 0, 0, 0);
  EXPECT_EQ(Heading(), 4) << "no step, no turn";

  // The visual taken out is number 7, not the active 4, so Heading can still show that both
  // refused turns left 4 on.
  dir->shipEffect.pop_back();
  engine::LogCapture log;
  dir->SetShipDir(0, 0, -1, 0);
  dir->SetShipDir(0, 0, 0, 1);
  EXPECT_EQ(Heading(), 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "配置8个方向"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(SeaMapTest, TapsSailTheseCellsWithTheseHeadings) {
  struct Case {
    const char* name;
    std::vector<Cell> obstacles;
    Cell tap;
    std::vector<Cell> path;  // start first
    std::vector<int> headings;
  };
  // In the last case three blocked cells at x = 1 force a detour. The way above and its mirror
  // image below are equally long, so the expected path also fixes that the tie goes upwards. The
  // step from (0, 1) to (1, 2) passes the corner of the blocked cell (1, 1), which the search
  // permits.
  const Case cases[] = {
      {"along a row", {}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {4, 4, 4}},
      {"diagonal first", {}, {3, 2}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}}, {3, 3, 4}},
      {"round a wall", {{1, -1}, {1, 0}, {1, 1}}, {3, 0}, {{0, 0}, {0, 1}, {1, 2}, {2, 1}, {3, 0}}, {2, 3, 5, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the ship at its destination and its obstacles on the map, so both are
    // reset.
    map->player->transform()->setPosition({0, 0, 0});
    map->CleareObstacle();
    for (Cell o : c.obstacles) map->AddObstacle(o.x, o.y);
    Attach(map);
    Tap(static_cast<float>(c.tap.x), static_cast<float>(c.tap.y));
    EXPECT_EQ(StartFirst(sea->movePathList), c.path) << map->Dump(sea->movePathList);
    EXPECT_EQ(Sail(3), c.headings);
    EXPECT_EQ(Ship(), (Vector3{static_cast<float>(c.tap.x), static_cast<float>(c.tap.y), 0}));
    EXPECT_TRUE(sea->movePathList.empty());
  }
}

TEST_F(SeaMapTest, ShipSailsAtItsSpeed) {
  Attach(map);
  // At 4 cells a second, 0.6 s covers about 2.4 cells, short of 3. The whole trip takes at most 3
  // * 0.25 + 3 * 0.05 = 0.9 s, within the 0.95 s of both calls.
  Tap(3, 0);
  Sail(0.6f);
  EXPECT_LT(Ship().x, 3);
  // 0.25 s a cell at 4 cells a second, and up to a frame at each waypoint.
  Sail(0.35f);
  EXPECT_EQ(Ship(), (Vector3{3, 0, 0}));
}

TEST_F(SeaMapTest, TapsThatFindNoPathLeaveTheVoyageAlone) {
  map->AddObstacle(5, 5);
  Attach(map);
  Tap(3, 0);
  Sail(0.3f);
  auto path = sea->movePathList;
  Tap(10, 0);  // on the border: outside the grid
  Tap(5, 5);   // on an obstacle
  EXPECT_EQ(sea->movePathList, path);
  Sail(2);
  EXPECT_EQ(Ship(), (Vector3{3, 0, 0}));

  Tap(3, 0);  // the ship's own cell
  EXPECT_TRUE(sea->movePathList.empty());
  Sail(0.5f);
  EXPECT_EQ(Ship(), (Vector3{3, 0, 0}));
}

TEST_F(SeaMapTest, StopsHaltTheShipOneCellOnAndFireOnce) {
  Attach(map);
  // This stop fires as the ship passes, and the ship still sails on to (3, 0) before halting. A
  // fired stop is used up, so only dest remains; it lies on the destination of both taps and so
  // does not fire.
  ASSERT_TRUE(map->AddStopMovePos(2, 0, "npc7"));
  ASSERT_TRUE(map->AddStopMovePos(4, 0, "dest"));
  Tap(4, 0);
  Sail(3);
  EXPECT_EQ(events->stops, std::vector<std::string>{"npc7"});
  EXPECT_EQ(Ship(), (Vector3{3, 0, 0}));
  EXPECT_EQ(Heading(), 4) << "the last step is taken facing it";
  ASSERT_EQ(map->stops().size(), 1u);

  Tap(4, 0);
  Sail(1);
  EXPECT_EQ(Ship(), (Vector3{4, 0, 0}));
  EXPECT_EQ(events->stops, std::vector<std::string>{"npc7"}) << "the destination is never checked";
}

TEST_F(SeaMapTest, StopsTakeFreedSlotsFirst) {
  EXPECT_FALSE(map->RemoveStopMovePos("x")) << "no stop was ever made";
  EXPECT_FALSE(map->CheckPos(1, 0, true));
  // Both stops share a cell, x in the first slot and y in the second. Once x is removed, z takes
  // the first slot and is found before y; had it been appended, y would fire first. An id still in
  // use, such as y, is refused even for a different cell.
  ASSERT_TRUE(map->AddStopMovePos(1, 0, "x"));
  ASSERT_TRUE(map->AddStopMovePos(1, 0, "y"));
  EXPECT_FALSE(map->AddStopMovePos(3, 3, "y"));
  EXPECT_TRUE(map->RemoveStopMovePos("x"));
  EXPECT_FALSE(map->RemoveStopMovePos("x"));
  ASSERT_TRUE(map->AddStopMovePos(1, 0, "z"));

  Attach(map);
  Tap(2, 0);
  Sail(1);
  EXPECT_EQ(events->stops, std::vector<std::string>{"z"});
  EXPECT_EQ(Ship(), (Vector3{2, 0, 0}));

  // The flag decides whether the stop found is used up: false fires y and keeps it, the first true
  // fires y and removes it, and the second finds nothing.
  EXPECT_TRUE(map->CheckPos(1, 0, false));
  EXPECT_TRUE(map->CheckPos(1, 0, true));
  EXPECT_FALSE(map->CheckPos(1, 0, true));
  EXPECT_EQ(events->stops, (std::vector<std::string>{"z", "y", "y"}));
}

TEST_F(SeaMapTest, TapOnAnNpcTellsTheScriptsAndKeepsTheShip) {
  engine.CreateSceneObject("rock", map->npc.get());  // no NPC here: skipped
  auto* isle = engine.CreateSceneObject("isle", map->npc.get());
  // The 2 by 2 box around (3, 2) covers x 2 to 4 and y 1 to 3, so (3.5, 2.5) hits the NPC and (6,
  // 2) is open sea.
  isle->transform()->setLocalPosition({3, 2, 0});
  isle->AddComponent<engine::BoxCollider2D>()->setSize({2, 2});
  auto* npc = isle->AddComponent<SeaNpcObj>();
  npc->SetNpcId("isle9");
  npc->setNpcOpen(true);
  Attach(map);

  Tap(3.5f, 2.5f);
  EXPECT_EQ(events->taps, (std::vector<std::pair<std::string, bool>>{{"isle9", true}}));
  EXPECT_TRUE(sea->movePathList.empty());
  EXPECT_EQ(npc->checkPoint.x, 3.5f);

  Tap(6, 2);
  EXPECT_EQ(events->taps.size(), 1u);
  EXPECT_FALSE(sea->movePathList.empty());

  engine.Destroy(events->sceneObject());
  Tap(3, 2);  // no dispatcher: dropped
  EXPECT_EQ(events->taps.size(), 1u);
}

TEST_F(SeaMapTest, NpcShowsItsStateAndName) {
  AddMain();
  auto* isle = engine.CreateSceneObject("isle", map->npc.get());
  auto* npc = isle->AddComponent<SeaNpcObj>();
  npc->notOpenState = engine.CreateSceneObject("closed", isle);
  npc->hasOpenState = engine.CreateSceneObject("open", isle);
  // The panel is added further down and the name set after that does reach it, so one early miss
  // must not end the lookup for good.
  npc->SetNpcName("nobody");  // no panel yet: nothing
  EXPECT_EQ(npc->getComponent(), nullptr);
  EXPECT_FALSE(npc->CheckPos(0, 0)) << "no tap area";

  npc->setNpcOpen(false);
  EXPECT_TRUE(npc->notOpenState->activeSelf());
  EXPECT_FALSE(npc->hasOpenState->activeSelf());
  npc->setNpcOpen(true);
  EXPECT_FALSE(npc->notOpenState->activeSelf());
  EXPECT_TRUE(npc->hasOpenState->activeSelf());
  EXPECT_TRUE(npc->hasOpne());

  auto* panel = engine.CreateSceneObject("label", isle)->AddComponent<gui::UIPanel>();
  panel->packageName = "Main";
  panel->componentName = "Panel";
  npc->SetNpcName("Coral Isle");
  ASSERT_NE(npc->getComponent(), nullptr);
  EXPECT_EQ(npc->getComponent(), panel->ui());
  EXPECT_EQ(dynamic_cast<gui::TextField*>(panel->ui()->GetChild("title"))->text(), "Coral Isle");
}

TEST_F(SeaMapTest, CameraFollowsTheShipInsideTheMap) {
  auto* wide = MakeMap(20, 10);
  map = wide;
  Attach(wide);
  engine.Tick(0.02f);  // the first frame takes the camera's object
  // For a ship at x = 15 the camera stops at 20 - 8.89 = 11.11, where its view meets the border;
  // the vertical limit is 10 - 5 = 5. At (3, -2) neither limit applies and the camera sits over
  // the ship.
  const struct {
    Vector3 ship;
    float x, y;
  } cases[] = {{{15, 7, 0}, 20 - 5 * 16.f / 9, 5}, {{0, 0, 0}, 0, 0}, {{-19, -9, 0}, 5 * 16.f / 9 - 20, -5},
               {{3, -2, 0}, 3, -2}};
  for (auto c : cases) {
    wide->player->transform()->setPosition(c.ship);
    sea->SetShipDir();
    engine.Tick(0.02f);
    Vector3 at = cameraObject->transform()->position();
    EXPECT_NEAR(at.x, c.x, 1e-4) << c.ship.x;
    EXPECT_NEAR(at.y, c.y, 1e-4) << c.ship.y;
    EXPECT_EQ(at.z, -10);
  }
}

TEST_F(SeaMapTest, SeaSwitchMidVoyageEndsThePath) {
  Attach(map);
  EXPECT_EQ(fog->reinitializations(), 1);
  map->AddObstacle(2, 0);
  Tap(4, 0);
  Sail(0.3f);
  ASSERT_FALSE(sea->movePathList.empty());

  auto* next = MakeMap(10, 10);
  next->player->transform()->setPosition({-5, 5, 0});
  Attach(next);
  map = next;
  EXPECT_EQ(fog->reinitializations(), 2);
  EXPECT_TRUE(sea->movePathList.empty());
  Sail(2);
  EXPECT_EQ(Ship(), (Vector3{-5, 5, 0})) << "no old path sailed on the new map";

  engine.Destroy(next->sceneObject());  // the map goes; the camera lets go of it
  EXPECT_FALSE(sea->seaMapObj);
  // With the map gone, a tap and further frames have to pass without a path being made.
  sea->tapGesture->Inject({engine::GestureRecognizerState::Ended, {}, {}, {}});
  Sail(0.2f);
  EXPECT_TRUE(sea->movePathList.empty());
}

TEST_F(SeaMapTest, WallsBecomeObstaclesOnEverySeaMap) {
  auto* walls = engine.CreateSceneObject("walls");
  auto* reef = engine.CreateSceneObject("reef", walls);
  // A triangle over (2,2)..(4,2)..(2,4) whose edges pass between cells.
  reef->AddComponent<engine::PolygonCollider2D>()->setPoints({{1.8f, 1.8f}, {4.3f, 1.8f}, {1.8f, 4.3f}});
  auto* bar = engine.CreateSceneObject("bar", walls);
  bar->transform()->setPosition({-3, 0, 0});
  bar->AddComponent<engine::BoxCollider2D>()->setSize({2, 4});  // x -4..-2, y -2..2, edges included
  sea->walls = walls;
  sea->showMark = true;
  map->mapWidth = map->mapHeight = 6;
  Attach(map);

  auto cells = map->obstacle();
  std::sort(cells.begin(), cells.end(), [](Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  std::vector<Cell> expected;
  for (int x = -4; x <= -2; ++x)
    for (int y = -2; y <= 2; ++y) expected.push_back({x, y});
  for (Cell c : std::vector<Cell>{{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {4, 2}}) expected.push_back(c);
  EXPECT_EQ(cells, expected) << map->Dump();
  EXPECT_FALSE(bar->GetComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_FALSE(reef->GetComponent<engine::PolygonCollider2D>()->enabled());

  Tap(-3, 1);  // on the wall
  EXPECT_TRUE(sea->movePathList.empty());

  // The first attach switched the colliders off, yet the second map has to receive the same 21
  // cells.
  auto* next = MakeMap(6, 6);
  Attach(next);
  EXPECT_EQ(next->obstacle().size(), expected.size()) << next->Dump();
  engine.Tick(0.02f);  // the first frame leaves the scanned map as it is
  EXPECT_EQ(next->obstacle().size(), expected.size());
}

TEST_F(SeaMapTest, RandomEventMarkerGoesWhereTheShipIs) {
  std::vector<engine::SceneObject*> markers;
  for (int i = 0; i < 3; ++i) markers.push_back(engine.CreateSceneObject("event" + std::to_string(i), map->randomEvent.get()));
  // The parent stands off the origin so that world and local positions differ: world (4, -2) is
  // local (3, -3) here.
  map->randomEvent->transform()->setPosition({1, 1, 0});
  map->player->transform()->setPosition({4, -2, 0});
  map->ShowRandomEvent(1);
  EXPECT_FALSE(markers[0]->activeSelf());
  EXPECT_TRUE(markers[1]->activeSelf());
  EXPECT_FALSE(markers[2]->activeSelf());
  EXPECT_EQ(markers[1]->transform()->position(), (Vector3{4, -2, 0}));
  // An index beyond the three markers hides them all.
  map->ShowRandomEvent(5);
  for (auto* m : markers) EXPECT_FALSE(m->activeSelf());
}

TEST_F(SeaMapTest, TheGestureComesAndGoesWithTheCamera) {
  ASSERT_TRUE(sea->tapGesture);
  EXPECT_EQ(sea->tapGesture->maximumNumberOfTouchesToTrack, 10);
  auto& dispatcher = engine.gestures();
  // Looks the recognizer up by identity on each call, so the count follows the dispatcher's
  // current list.
  auto listed = [&] {
    return std::count_if(dispatcher.recognizers().begin(), dispatcher.recognizers().end(),
                         [&](auto& r) { return r.get() == sea->tapGesture.get(); });
  };
  EXPECT_EQ(listed(), 1);
  sea->setEnabled(false);
  EXPECT_EQ(listed(), 0);
}

}  // namespace

namespace {

TEST(SeaTemplates, ComponentsAreBuiltByNameAndFindTheirObjects) {
  engine::Engine engine;
  // The description names component types as strings, so they have to be registered before
  // BuildSceneTree runs.
  Tessaro::RegisterWorldComponents();
  // nlohmann reads a brace list as an object when each element is a pair that begins with a
  // string, and otherwise as an array. The extra pair of braces after "components" therefore makes
  // an array holding one object.
  nlohmann::json ship = {{"name", "ship"},
                         {"components", {{{"type", "ShipDir"}, {"shipEffect", nlohmann::json::array()}}}},
                         {"children", nlohmann::json::array()}};
  for (int i = 0; i < 8; ++i) {
    // References are given by object name. Pushing d0 to d7 in order makes entry i the visual for
    // heading i.
    ship["components"][0]["shipEffect"].push_back("d" + std::to_string(i));
    ship["children"].push_back({{"name", "d" + std::to_string(i)}});
  }
  nlohmann::json description = {
      {"name", "seaMap"},
      {"components",
       {{{"type", "SeaMapObj"}, {"mapWidth", 12}, {"mapHeight", 7}, {"player", "ship"}, {"npc", "npc"},
         {"randomEvent", "events"}}}},
      {"children",
       {ship,
        {{"name", "npc"},
         {"children",
          {{{"name", "isle"},
            {"components", {{{"type", "SeaNpcObj"}, {"npcId", "isle9"}, {"notOpenState", "closed"}, {"hasOpenState", "open"}}}},
            {"children", {{{"name", "closed"}}, {{"name", "open"}}}}}}}},
        {{"name", "events"}}}}};
  auto made = engine::BuildSceneTree(description, engine::NoAssets());
  auto* root = engine.Instantiate(*made);
  auto* map = root->GetComponent<SeaMapObj>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->mapWidth, 12);
  EXPECT_EQ(map->mapHeight, 7);
  ASSERT_TRUE(map->player);
  EXPECT_EQ(map->player->root(), root) << "the clone's own ship, not the template's";
  ASSERT_TRUE(map->npc && map->randomEvent);

  // The step (0, -1) points down, which is heading 6, so d6 is on and d0 is off.
  map->SetShipDir(0, 0, 0, -1);
  auto* dir = map->player->GetComponent<ShipDir>();
  ASSERT_EQ(dir->shipEffect.size(), 8u);
  EXPECT_TRUE(dir->shipEffect[6]->activeSelf());
  EXPECT_FALSE(dir->shipEffect[0]->activeSelf());

  auto* npc = map->npc->children()[0]->GetComponent<SeaNpcObj>();
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->GetNpcId(), "isle9");
  npc->setNpcOpen(false);
  ASSERT_TRUE(npc->notOpenState && npc->hasOpenState);
  EXPECT_EQ(npc->notOpenState->root(), root);
  EXPECT_FALSE(npc->hasOpenState->activeSelf());
}

}  // namespace
