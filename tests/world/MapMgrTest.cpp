/*
 * Drives the map manager through city, sea and racing switches and checks what ends up in the
 * scene, which camera is on and what the scripts hear. Template loads are held back until a test
 * completes them, so the state can be checked between a request and its arrival, and arrivals can
 * be put out of order. The fixture builds the manager switched off, with its cameras and script
 * name set, and a test wakes it when it is ready. Events travel from the manager through the
 * dispatcher into a Lua module that logs them, and the tests read that log back as text. The last
 * two tests make the same calls from Lua.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/PrefabSource.h"
#include "core/RacingLinks.h"
#include "core/ScriptHost.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/effects/FogOfWar.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "racing/CameraForRacing.h"
#include "racing/TrackMgr.h"
#include "tests/support/LuaStack.h"
#include "world/LuaBindings.h"
#include "world/camera/CameraForMap.h"
#include "world/map/MapMgr.h"
#include "world/map/mapObj.h"
#include "world/sea/CameraForSea.h"
#include "world/sea/SeaMapObj.h"
#include "world/sea/SeaNpcObj.h"
#include "world/sea/ShipDir.h"
#include "world/touch/LuaTouchDispatcher.h"
#include "tests/world/StateHost.h"

namespace {

using engine::SceneObject;
using world::CameraForMap;
using world::CameraForSea;
using world::MapMgr;
using world::SeaMapObj;
using world::SeaNpcObj;

// Templates by URI; every load waits until the test completes it, in the order the
// test chooses.
class Loads {
 public:
  // The installed source holds this object's address, so the destructor takes it out again.
  // Requests are queued here and never answered inside the call that makes them.
  Loads() {
    Tessaro::PrefabSource::Install([this](std::string_view uri, Tessaro::PrefabSource::Callback done) {
      pending.push_back({std::string(uri), std::move(done)});
    });
  }
  ~Loads() { Tessaro::PrefabSource::Install(nullptr); }

  // Completes the oldest pending load of the URI with its template (none if the
  // URI has no template).
  void Finish(const std::string& uri) {
    // New loads go in at the back and the search starts at the front, so of two pending loads of
    // one URI the earlier is completed.
    for (auto it = pending.begin(); it != pending.end(); ++it)
      if (it->uri == uri) {
        // The callback is taken out and its entry erased before it runs, because it may ask for
        // more loads: a racing map's arrival queues its track segments. That would push into the
        // deque and invalidate the iterator.
        auto done = std::move(it->done);
        pending.erase(it);
        auto found = templates.find(uri);
        // The callback gets a plain pointer and the map keeps ownership, so one template can
        // answer many loads.
        done(found == templates.end() ? nullptr : found->second.get());
        return;
      }
    ADD_FAILURE() << "no load of " << uri << " is pending";
  }
  size_t Pending(const std::string& uri) const {
    size_t n = 0;
    // The comparison counts as 0 or 1, so this adds up the matching entries.
    for (const auto& p : pending) n += p.uri == uri;
    return n;
  }

  struct Load {
    std::string uri;
    Tessaro::PrefabSource::Callback done;
  };
  // Setting a URI again destroys the template it had before, as happens when a test shows the same
  // sea twice.
  std::map<std::string, std::unique_ptr<SceneObject>> templates;
  std::deque<Load> pending;
};

using worldtest::StateHost;

// Stands at namespace scope so that the captureless lambda in StartScripts can read it at each
// lookup. Null means that no script host is running.
StateHost* currentHost = nullptr;

// The map's script module: records every "OnSetMapFinished" as "index,type".
constexpr const char* kMapEvents = R"lua(
  package.preload["Test.MapEvents"] = function()
    local M = {}
    M.__index = M
    function M.New(cls) Events = setmetatable({ log = {} }, cls); return Events end
    function M:OnSetMapFinished(index, mapType)
      self.log[#self.log + 1] = string.format("%d,%d", index, mapType)
    end
    return M
  end
  function MapLog()
    if not Events then return "" end
    local s = table.concat(Events.log, ";"); Events.log = {}; return s
  end
)lua";

// Common ground for the tests: one sleeping manager with its dispatcher, and three cameras that
// start switched off.
class MapMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetResolution(1600, 900);
    lua::BindEngine(state);
    Tessaro::BindWorld(state);
    // This only registers the module in package.preload; its body runs when something requires the
    // name that ScriptName is given below.
    state.DoString(kMapEvents, "mapEvents");
    // The dispatcher reference is static and outlives a test, so it is cleared here and again in
    // TearDown.
    world::LuaTouchDispatcher::luaTouch.reset();

    mapObject = engine.CreateSceneObject("mapMgr");
    // Switched off before the components are added, so that they wake in Wake() and not here, once
    // the script name and the cameras are in place.
    mapObject->SetActive(false);
    mgr = mapObject->AddComponent<MapMgr>();
    dispatcher = mapObject->AddComponent<world::LuaTouchDispatcher>();
    dispatcher->ScriptName = "Test.MapEvents";

    cityCameraObject = MakeCamera("mapCamera");
    cityCameraObject->AddComponent<CameraForMap>();
    seaCameraObject = MakeCamera("seaCamera");
    fog = seaCameraObject->AddComponent<engine::FogOfWar>();
    seaCamera = seaCameraObject->AddComponent<CameraForSea>();
    racingCameraObject = MakeCamera("racingCamera");
    racingCamera = racingCameraObject->AddComponent<CameraForRacing>();
    mgr->mapCamera = cityCameraObject;
    mgr->seaCamera = seaCameraObject;
    mgr->racingCamera = racingCameraObject;
    // With all three off, ActiveCameras() later lists just what a switch has turned on.
    for (auto* o : {cityCameraObject, seaCameraObject, racingCameraObject}) o->SetActive(false);
  }
  // The lookups and the static reference outlast the fixture, while the host and the manager they
  // lead to do not. They are cleared while those objects still exist.
  void TearDown() override {
    Tessaro::ScriptHost::InstallLookup(nullptr);
    Tessaro::RacingLinks::InstallMapLookup(nullptr);
    currentHost = nullptr;
    world::LuaTouchDispatcher::luaTouch.reset();
  }

  // Wakes the map manager (and its dispatcher) with the scripts running or not yet.
  void Wake(bool scriptsFirst = true) {
    // With false the dispatcher wakes without a script host, and the test calls StartScripts()
    // itself afterwards.
    if (scriptsFirst) StartScripts();
    mapObject->SetActive(true);
  }
  void StartScripts() {
    currentHost = &host;
    Tessaro::ScriptHost::InstallLookup([]() -> Tessaro::ScriptHost* { return currentHost; });
  }

  SceneObject* MakeCamera(const std::string& name) {
    SceneObject* o = engine.CreateSceneObject(name);
    // The three cameras share this tag, so the tag alone does not tell which one is in use; that
    // depends on which object is on.
    o->setTag("MainCamera");
    auto* camera = o->AddComponent<engine::Camera>();
    camera->setOrthographic(true);
    return o;
  }

  // Frames of 1/32 s.
  void Run(float seconds) {
    // 1/32 is exact in binary, so t gathers no rounding error and the frame count is certain: 0.75
    // s gives 24 frames and 0.78125 s gives 25.
    for (float t = 0; t < seconds; t += 1.0f / 32) engine.Tick(1.0f / 32);
  }

  // Reading empties the log, so the result covers the time since the last call, with events joined
  // by ";". Tests also call it just to drop events they do not care about. The second number is
  // the kind of map: 0 for a city, 1 for the sea, 2 for racing.
  std::string Events() { return state.CallByName("MapLog")->at(0).AsString(); }
  CameraForMap* City() const { return cityCameraObject->GetComponent<CameraForMap>(); }
  float CitySize() const { return cityCameraObject->GetComponent<engine::Camera>()->orthographicSize(); }
  // Names come in the fixed order city, sea, racing, joined by commas, so a switch that leaves the
  // old camera on shows up as two names.
  std::string ActiveCameras() const {
    std::string s;
    for (auto* o : {cityCameraObject, seaCameraObject, racingCameraObject})
      if (o->activeSelf()) s += (s.empty() ? "" : ",") + o->name();
    return s;
  }
  // The objects right below the map manager.
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    // A child that is destroyed but still listed is skipped, so a removal counts from the moment
    // it is made.
    for (const auto& child : mapObject->children())
      if (!child->destroyed()) names.push_back(child->name());
    return names;
  }

  // A city map: root "name" with a map object, and a child with another one.
  void CityTemplate(const std::string& uri, const std::string& name) {
    // Built detached, so the template itself is never part of the scene. What the manager shows is
    // a copy, recognisable by "(Clone)" after the name.
    auto root = SceneObject::CreateDetached(name);
    root->AddComponent<world::mapObj>();
    loads.templates[uri] = std::move(root);
  }
  // A sea map: ship with its eight heading visuals, the NPC and event containers.
  void SeaTemplate(const std::string& uri, const std::string& name, engine::Vector3 ship = {}) {
    auto root = SceneObject::CreateDetached(name);
    auto* sea = root->AddComponent<SeaMapObj>();
    // The three names belong to children that are added further down, so they cannot be resolved
    // during this call, only later.
    sea->Deserialize(nlohmann::json{{"mapWidth", 10}, {"mapHeight", 10}, {"player", "ship"}, {"npc", "npc"},
                                    {"randomEvent", "randomEvent"}},
                     engine::NoAssets{});
    auto shipObject = SceneObject::CreateDetached("ship");
    shipObject->transform()->setLocalPosition(ship);
    auto* dir = shipObject->AddComponent<world::ShipDir>();
    for (int i = 0; i < 8; ++i) {
      auto visual = SceneObject::CreateDetached("dir" + std::to_string(i));
      // The reference is taken before the move below empties the pointer. Moving hands over
      // ownership without moving the object, so the reference stays good.
      dir->shipEffect.emplace_back(visual.get());
      shipObject->AddChild(std::move(visual));
    }
    root->AddChild(std::move(shipObject));
    root->AddChild(SceneObject::CreateDetached("npc"));
    root->AddChild(SceneObject::CreateDetached("randomEvent"));
    loads.templates[uri] = std::move(root);
  }
  void NpcTemplate(const std::string& uri) {
    auto root = SceneObject::CreateDetached("npcShip");
    root->AddComponent<SeaNpcObj>();
    loads.templates[uri] = std::move(root);
  }

  // Builds a fresh template, asks for it and completes it in one go. The root is called "seaA"
  // whatever the URI, so Shown() gives the same name for "sea/a" and "sea/b". The result is null
  // if the manager ends up with no active sea map.
  SeaMapObj* ShowSea(const std::string& uri = "sea/a", int speed = 6) {
    SeaTemplate(uri, "seaA");
    mgr->LoadSeaMap(uri, speed);
    loads.Finish(uri);
    return mgr->SeaMap();
  }

  // Members are destroyed from the bottom up: the host goes before the state it refers to, and the
  // load source is uninstalled before the engine goes.
  engine::Engine engine;
  Loads loads;
  lua::State state;
  StateHost host{state};
  // This pointer and those below do not own anything; the engine's scene does. They dangle once a
  // test destroys what they point to.
  SceneObject* mapObject = nullptr;
  MapMgr* mgr = nullptr;
  world::LuaTouchDispatcher* dispatcher = nullptr;
  SceneObject* cityCameraObject = nullptr;
  SceneObject* seaCameraObject = nullptr;
  SceneObject* racingCameraObject = nullptr;
  engine::FogOfWar* fog = nullptr;
  CameraForSea* seaCamera = nullptr;
  CameraForRacing* racingCamera = nullptr;
};

// An index of -1 means that no city is shown. Destroying the object must clear the static instance
// too, or it would dangle.
TEST_F(MapMgrTest, WakingMakesItTheInstance) {
  EXPECT_EQ(MapMgr::inst(), nullptr);
  Wake();
  EXPECT_EQ(MapMgr::inst(), mgr);
  EXPECT_EQ(mgr->nowMapIndex, -1);
  EXPECT_EQ(mgr->dayorNight, 0);
  engine.DestroyImmediate(mapObject);
  EXPECT_EQ(MapMgr::inst(), nullptr);
}

TEST_F(MapMgrTest, CitySwitchRemovesTheOldMapAtOnceAndShowsTheNewOneWhenItArrives) {
  Wake();
  // The reference turns null when its object is destroyed, which shows that the object is really
  // gone and not merely hidden or detached.
  engine::Ref<SceneObject> leftover(engine.CreateSceneObject("leftover", mapObject));
  // A child that is switched off has to go as well, so the removal must not look at active
  // children alone.
  engine.CreateSceneObject("inactiveLeftover", mapObject)->SetActive(false);
  CityTemplate("city/3", "city3");
  mgr->SetMapToNight(1);

  mgr->SetNowMap(3, 40, 50, "city/3", 7, 15, 5, 16, 8);
  EXPECT_FALSE(leftover) << "removed before the call returns";
  EXPECT_TRUE(Shown().empty());
  // After the index the call takes the height and then the width, while the config puts the width
  // first, so 40, 50 turns up as 50, 40.
  const world::MapMgrConfig expected{"city/3", 50, 40, 7, 15, 5, 16, 8};
  EXPECT_EQ(mgr->nowMapConfig, expected);
  // Callers count cities from 1 and the manager stores them from 0, so 3 becomes 2. Events carry
  // the stored index.
  EXPECT_EQ(mgr->nowMapIndex, 2);
  // The index and config change at the request, but the event has to wait for the map.
  EXPECT_EQ(Events(), "");

  loads.Finish("city/3");
  EXPECT_EQ(Shown(), std::vector<std::string>{"city3(Clone)"});
  EXPECT_EQ(ActiveCameras(), "mapCamera");
  EXPECT_EQ(engine::Camera::main()->sceneObject(), cityCameraObject);
  EXPECT_EQ(Events(), "2,0") << "raised in the completion, before the zoom ends";
}

TEST_F(MapMgrTest, CityCameraOpensCloserWithinItsLimitsAndEasesToTheDefaultScale) {
  const struct {
    // The starts fit the default scale less 2, held between 7 and 15: 8 gives 6, raised to 7; 20
    // gives 18, cut to 15; 11 gives 9; 3 gives 1, raised to 7. The limits bind the start alone, as
    // the zoom still ends at 20 or at 3.
    float defaultScale, start;
  } cases[] = {{8, 7}, {20, 15}, {11, 9}, {3, 7}};
  Wake();
  CityTemplate("city/1", "city1");
  for (auto c : cases) {
    SCOPED_TRACE(c.defaultScale);
    City()->minScale = 7;
    City()->maxScale = 15;
    mgr->SetNowMap(1, 40, 50, "city/1", 7, 15, 5, 16, c.defaultScale);
    loads.Finish("city/1");
    EXPECT_EQ(CitySize(), c.start);
    // Taken before any frame has run, so the event does not wait for the zoom. Reading it also
    // empties the log for the next round.
    EXPECT_EQ(Events(), "0,0");
    Run(0.75f);
    const float mid = CitySize();
    // Where the start lies below the default the size must be growing, otherwise shrinking, as
    // from 7 to 3. The strict comparisons also rule out a jump straight to either end.
    EXPECT_TRUE(c.start < c.defaultScale ? (mid > c.start && mid < c.defaultScale)
                                         : (mid < c.start && mid > c.defaultScale))
        << mid;
    // 24 and 25 frames make 49/32, or 1.53125 s, just past the end of the 1.5 s zoom, so the size
    // can be compared exactly.
    Run(0.78125f);
    EXPECT_EQ(CitySize(), c.defaultScale) << "eased out in 1.5 s";
  }
}

// The URI has no template, so the load completes with null. The old map went at the request, so
// the camera still changes and the scripts are still told.
TEST_F(MapMgrTest, CityLoadThatYieldsNothingSaysSoAndStillReportsTheSwitch) {
  Wake();
  engine::LogCapture log;
  mgr->SetNowMap(2, 40, 50, "city/missing", 7, 15, 5, 16, 8);
  loads.Finish("city/missing");
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "city/missing"));
  EXPECT_EQ(ActiveCameras(), "mapCamera");
  EXPECT_EQ(Events(), "1,0");
}

TEST_F(MapMgrTest, CitySwitchWithoutItsCameraIsLoggedAndRaisesNothing) {
  Wake();
  CityTemplate("city/1", "city1");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* logged;
  };
  // The cases run in order on one manager and build on each other: the second puts back the camera
  // object that the first took away. Destroying the component cannot be undone, so that case has
  // to be last.
  const Case cases[] = {
      {"no main camera", [&] { mgr->mapCamera.reset(); }, "no main camera"},
      {"no city camera", [&] {
         mgr->mapCamera = cityCameraObject;
         engine.DestroyImmediate(City());
       },
       "has no CameraForMap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    engine::LogCapture log;
    mgr->SetNowMap(1, 40, 50, "city/1", 7, 15, 5, 16, 8);
    loads.Finish("city/1");
    // The map is shown even though the camera step fails. A single name also shows that the second
    // round removed the first round's map.
    EXPECT_EQ(Shown(), std::vector<std::string>{"city1(Clone)"});
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, c.logged));
    EXPECT_EQ(Events(), "");
  }
}

TEST_F(MapMgrTest, OnlyTheLatestSwitchIsShownWhateverOrderTheTemplatesArriveIn) {
  Wake();
  CityTemplate("city/a", "cityA");
  CityTemplate("city/b", "cityB");
  SeaTemplate("sea/a", "seaA");
  struct Case {
    const char* name;
    std::function<void()> requests;
    // The order in which the loads are completed, independent of the order in which they were
    // requested.
    std::vector<std::string> arrivals;
    std::vector<std::string> shown;
    const char* events;
    const char* cameras;
  };
  const Case cases[] = {
      {"two cities, the first arriving last",
       [&] {
         mgr->SetNowMap(1, 40, 50, "city/a", 7, 15, 5, 16, 8);
         // The later request wins, so its index counts: 2 is stored as 1, hence "1,0", whichever
         // template comes in first.
         mgr->SetNowMap(2, 40, 50, "city/b", 7, 15, 5, 16, 8);
       },
       {"city/b", "city/a"},
       {"cityB(Clone)"},
       "1,0",
       "mapCamera"},
      {"two cities in order",
       [&] {
         mgr->SetNowMap(1, 40, 50, "city/a", 7, 15, 5, 16, 8);
         mgr->SetNowMap(2, 40, 50, "city/b", 7, 15, 5, 16, 8);
       },
       {"city/a", "city/b"},
       {"cityB(Clone)"},
       "1,0",
       "mapCamera"},
      {"a city arriving after the sea asked for later",
       [&] {
         mgr->SetNowMap(1, 40, 50, "city/a", 7, 15, 5, 16, 8);
         // The first request has already set the index to 0, but the sea puts it to -1 when it
         // arrives, hence "-1,1". The city that follows must not bring its own index, camera or
         // event back.
         mgr->LoadSeaMap("sea/a", 4);
       },
       {"sea/a", "city/a"},
       {"seaA(Clone)"},
       "-1,1",
       "seaCamera"},
      {"the sea arriving after a city asked for later",
       [&] {
         mgr->LoadSeaMap("sea/a", 4);
         // Here the sea is the outdated request. Its late arrival must neither replace the city
         // nor turn the sea camera on.
         mgr->SetNowMap(2, 40, 50, "city/b", 7, 15, 5, 16, 8);
       },
       {"city/b", "sea/a"},
       {"cityB(Clone)"},
       "1,0",
       "mapCamera"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the map left by the case before, so that each case starts from an empty manager.
    mgr->RemoveLastMap();
    c.requests();
    // Outdated loads have to be completed too. Left pending, they would be the oldest for their
    // URI and be picked first in a later case.
    for (const auto& uri : c.arrivals) loads.Finish(uri);
    EXPECT_EQ(Shown(), c.shown);
    // Comparing the whole log shows that the outdated load raised no event of its own.
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(ActiveCameras(), c.cameras);
  }
}

TEST_F(MapMgrTest, ATemplateOfAnotherKindIsNotShownAndTheErrorNamesIt) {
  Wake();
  CityTemplate("city/a", "cityA");
  SeaTemplate("sea/a", "seaA");
  mgr->SetNowMap(1, 40, 50, "city/a", 7, 15, 5, 16, 8);
  loads.Finish("city/a");
  // Drops the first city's event, so that the empty log further down speaks for the two refused
  // switches.
  Events();

  engine::LogCapture log;
  // Sea and racing switches remove the old map only once the new one has arrived and proved to be
  // of the right kind. A refusal therefore leaves map, index and camera as they were.
  mgr->LoadSeaMap("city/a", 4);
  loads.Finish("city/a");
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "'city/a' is not a sea map"));
  mgr->LoadRacingMap("sea/a", "track");
  loads.Finish("sea/a");
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "'sea/a' is not a racing map"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"cityA(Clone)"}) << "the old map stays";
  EXPECT_EQ(mgr->nowMapIndex, 0);
  EXPECT_EQ(ActiveCameras(), "mapCamera");
  EXPECT_EQ(Events(), "");

  // A city switch has removed its old map already: it reports the empty map.
  mgr->SetNowMap(4, 40, 50, "sea/a", 7, 15, 5, 16, 8);
  loads.Finish("sea/a");
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "'sea/a' is not a city map"));
  EXPECT_TRUE(Shown().empty());
  // City 4 is stored as index 3. The event goes out although nothing is shown, just as for a city
  // load that yields null.
  EXPECT_EQ(Events(), "3,0");
}

TEST_F(MapMgrTest, SeaSwitchKeepsTheOldMapUntilTheSeaArrivesThenHandsItToTheSeaCamera) {
  Wake();
  CityTemplate("city/a", "cityA");
  SeaTemplate("sea/a", "seaA", {2, 3, 0});
  mgr->SetNowMap(3, 40, 50, "city/a", 7, 15, 5, 16, 8);
  loads.Finish("city/a");
  Events();

  mgr->LoadSeaMap("sea/a", 6);
  // Unlike a city switch, the request alone changes nothing visible: the city and its index 2 stay
  // until the sea is in.
  EXPECT_EQ(Shown(), std::vector<std::string>{"cityA(Clone)"});
  EXPECT_EQ(mgr->nowMapIndex, 2);
  loads.Finish("sea/a");
  EXPECT_EQ(Shown(), std::vector<std::string>{"seaA(Clone)"});
  EXPECT_EQ(mgr->nowMapIndex, -1);
  EXPECT_EQ(ActiveCameras(), "seaCamera");
  // The fog is set up again once for each sea map shown, so a second sea would make it 2.
  EXPECT_EQ(fog->reinitializations(), 1);
  ASSERT_NE(mgr->SeaMap(), nullptr);
  EXPECT_EQ(seaCamera->seaMapObj.get(), mgr->SeaMap());
  EXPECT_EQ(seaCamera->movementSpeed, 6);
  // The target equals the ship's own place in the template, so there is no way left to sail.
  EXPECT_EQ(seaCamera->_targetPosition, (engine::Vector2{2, 3})) << "the ship is parked";
  EXPECT_EQ(Events(), "-1,1");
}

TEST_F(MapMgrTest, SeaSwitchWithoutSeaCameraIsLoggedAndRaisesNothing) {
  Wake();
  // Only the component goes; the camera object and its fog stay. That is why the map still appears
  // and the fog is still set up again before the missing component is reported.
  engine.DestroyImmediate(seaCamera);
  engine::LogCapture log;
  ShowSea();
  EXPECT_EQ(Shown(), std::vector<std::string>{"seaA(Clone)"});
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "has no CameraForSea"));
  EXPECT_EQ(fog->reinitializations(), 1);
  EXPECT_EQ(Events(), "");

  mgr->seaCamera.reset();
  // The object carries the main camera's tag, so dropping the reference is not enough. With it off
  // as well, none of the fixture's cameras is active and there is nothing to fall back on.
  seaCameraObject->SetActive(false);
  log.Clear();
  ShowSea("sea/b");
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "no main camera for the sea map"));
  EXPECT_EQ(Events(), "");
}

TEST_F(MapMgrTest, SeaSwitchMidVoyageDropsThePathAndParksTheNewShip) {
  Wake();
  SeaMapObj* first = ShowSea();
  Events();
  auto* camera = seaCameraObject->GetComponent<engine::Camera>();
  // A tap is given in screen pixels, so the point is worked out from the world position to aim
  // for. The ship starts at the origin and has 5 units to go to the right.
  const engine::Vector3 screen = camera->WorldToScreenPoint({5, 0, 0});
  engine::GestureRecognizer::Update ended;
  ended.state = engine::GestureRecognizerState::Ended;
  ended.focus = {screen.x, screen.y};
  ASSERT_TRUE(seaCamera->tapGesture);
  seaCamera->tapGesture->Inject(ended);
  engine.Tick(0.3f);
  // Asserted, because the rest of the test means nothing unless the ship is under way with part of
  // its path left.
  ASSERT_FALSE(seaCamera->movePathList.empty()) << "sailing";
  // Watches the old ship through a reference that turns null, as the raw pointers into the first
  // map dangle after the switch.
  engine::Ref<SceneObject> oldShip(first->player.get());

  SeaTemplate("sea/b", "seaB", {-4, 1, 0});
  mgr->LoadSeaMap("sea/b", 3);
  engine.Tick(0.1f);
  EXPECT_FALSE(seaCamera->movePathList.empty()) << "still sailing the old map until the new one arrives";
  loads.Finish("sea/b");
  EXPECT_FALSE(oldShip);
  // Waypoints left from the old map would send the new ship off towards places on a map that is
  // gone.
  EXPECT_TRUE(seaCamera->movePathList.empty());
  EXPECT_EQ(seaCamera->_targetPosition, (engine::Vector2{-4, 1}));
  EXPECT_EQ(fog->reinitializations(), 2);
  // One second of frames gives any leftover movement the time to show; the ship must still be at
  // its starting place.
  for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
  EXPECT_EQ(mgr->SeaMap()->player->transform()->position(), (engine::Vector3{-4, 1, 0}));
  EXPECT_EQ(Events(), "-1,1");
}

TEST_F(MapMgrTest, NpcOperationsWithoutASeaMapAnswerFalseAndLoadNothing) {
  Wake();
  EXPECT_FALSE(mgr->AddNpcObjToMap(1.5f, 2, "npc/a", "n1", "Ann", true));
  // False has to mean that nothing was started, so no load may be waiting that would later deliver
  // an NPC without a map.
  EXPECT_TRUE(loads.pending.empty());
  EXPECT_FALSE(mgr->DelNpcObjToMap("n1"));
  EXPECT_FALSE(mgr->ChangeNpcObjToMap("n1", true));
  EXPECT_FALSE(mgr->AddStopMovePos(1, 1, "n1"));
  EXPECT_FALSE(mgr->RemoveStopMovePos("n1"));
  // These three return nothing, so the test just needs them to come back with no sea map there.
  mgr->AddMarkPos(1, 1);
  mgr->CleareObstacle();
  mgr->ShowRandomEvent(0);

  // A sea map that is switched off does not count.
  SeaMapObj* sea = ShowSea();
  sea->sceneObject()->SetActive(false);
  // The map object still exists here, so the lookup goes by active maps and not by mere presence.
  EXPECT_EQ(mgr->SeaMap(), nullptr);
  EXPECT_FALSE(mgr->AddNpcObjToMap(1.5f, 2, "npc/a", "n1", "Ann", true));
}

TEST_F(MapMgrTest, NpcsArriveInTheSeaMapsContainerWithTheirIdNameAndLook) {
  Wake();
  SeaMapObj* sea = ShowSea();
  NpcTemplate("npc/a");
  EXPECT_TRUE(mgr->AddNpcObjToMap(1.5f, 2, "npc/a", "n1", "Ann", true));
  // The answer says that there is a sea map to add to, not that the NPC will appear: this load
  // yields nothing and still answers true.
  EXPECT_TRUE(mgr->AddNpcObjToMap(0, 0, "npc/missing", "n2", "Bo", false)) << "true before the load ends";
  // Completed in the reverse order of the requests, so each arrival has to carry its own id,
  // position and look.
  loads.Finish("npc/missing");
  loads.Finish("npc/a");
  auto npcs = sea->npc->GetComponentsInChildren<SeaNpcObj>();
  ASSERT_EQ(npcs.size(), 1u);
  // The direct parent is the container itself, so the position given is local to it.
  EXPECT_EQ(npcs[0]->sceneObject()->parent(), sea->npc.get());
  EXPECT_EQ(npcs[0]->transform()->localPosition(), (engine::Vector3{1.5f, 2, 0}));
  EXPECT_EQ(npcs[0]->npcId, "n1");
  EXPECT_TRUE(npcs[0]->hasOpne());

  // An NPC arriving after its sea map has gone is dropped.
  EXPECT_TRUE(mgr->AddNpcObjToMap(1, 1, "npc/a", "n3", "Cy", false));
  // The second sea replaces the first while the NPC's load is pending, and `sea` dangles from here
  // on. The check below therefore asks the manager for the current map.
  ShowSea("sea/b");
  loads.Finish("npc/a");
  EXPECT_TRUE(mgr->SeaMap()->npc->children().empty());
}

TEST_F(MapMgrTest, NpcLookupsTakeTheFirstNpcWithTheIdInSubtreeOrder) {
  Wake();
  SeaMapObj* sea = ShowSea();
  NpcTemplate("npc/a");
  for (const char* id : {"n1", "n1", "", "n2"}) {
    mgr->AddNpcObjToMap(0, 0, "npc/a", id, "x", false);
    // Each load is completed before the next request, so the NPCs stand in the container in the
    // order of the list and npcs[0] is the first "n1".
    loads.Finish("npc/a");
  }
  auto npcs = sea->npc->GetComponentsInChildren<SeaNpcObj>();
  ASSERT_EQ(npcs.size(), 4u);
  // References and not raw pointers, because both NPCs are destroyed below and the test asks
  // whether they are gone.
  engine::Ref<SeaNpcObj> firstN1(npcs[0]), secondN1(npcs[1]);

  EXPECT_FALSE(mgr->ChangeNpcObjToMap("zz", true));
  EXPECT_FALSE(mgr->DelNpcObjToMap("")) << "an NPC without an id matches nothing";
  EXPECT_TRUE(mgr->ChangeNpcObjToMap("n1", true));
  EXPECT_TRUE(firstN1->hasOpne());
  // Only the first match changes; its twin stays as it was until the first is deleted and the twin
  // becomes the first match.
  EXPECT_FALSE(secondN1->hasOpne());
  EXPECT_TRUE(mgr->DelNpcObjToMap("n1"));
  EXPECT_FALSE(firstN1);
  ASSERT_TRUE(secondN1);
  EXPECT_EQ(sea->npc->GetComponentsInChildren<SeaNpcObj>().size(), 3u);
  EXPECT_TRUE(mgr->DelNpcObjToMap("n1"));
  EXPECT_FALSE(secondN1);
  EXPECT_FALSE(mgr->DelNpcObjToMap("n1"));
}

TEST_F(MapMgrTest, StopsMarksAndEventsReachTheSeaMap) {
  Wake();
  SeaMapObj* sea = ShowSea();
  EXPECT_TRUE(mgr->AddStopMovePos(2, 3, "n1"));
  // The id is the key: a second stop for "n1" is refused even at another place, and the first one
  // stays.
  EXPECT_FALSE(mgr->AddStopMovePos(4, 4, "n1"));
  EXPECT_EQ(sea->stops().size(), 1u);
  EXPECT_TRUE(mgr->RemoveStopMovePos("n1"));
  EXPECT_FALSE(mgr->RemoveStopMovePos("n1"));
  mgr->AddMarkPos(1, -1);
  EXPECT_EQ(sea->obstacle(), (std::vector<world::Cell>{{1, -1}}));
  mgr->CleareObstacle();
  EXPECT_TRUE(sea->obstacle().empty());

  auto marker = SceneObject::CreateDetached("event0");
  engine.AddToScene(std::move(marker), sea->randomEvent.get());
  // Ownership went to the scene with the move, so the marker is looked up again by name.
  SceneObject* event0 = sea->randomEvent->FindChild("event0");
  // Switched off first, so that being on afterwards can only come from ShowRandomEvent.
  event0->SetActive(false);
  mgr->ShowRandomEvent(0);
  EXPECT_TRUE(event0->activeSelf());
}

TEST_F(MapMgrTest, DayNightAndFlagsReachEveryMapObjectBelowAtAnyDepth) {
  Wake();
  auto* city = engine.CreateSceneObject("city", mapObject);
  city->AddComponent<world::mapObj>();
  // The inner calls run first and give the chain city, a, b, c. The two objects between have no
  // map object, so the search has to go on through them.
  auto* deep = engine.CreateSceneObject("c", engine.CreateSceneObject("b", engine.CreateSceneObject("a", city)));
  deep->AddComponent<world::mapObj>();
  auto* off = engine.CreateSceneObject("off", city);
  off->AddComponent<world::mapObj>();
  off->SetActive(false);
  mapObject->AddComponent<world::mapObj>();  // its own object is not part of the map

  // Depth first, in child order: the branch below "a" was created before "off", so the deep one
  // comes second. The one that is switched off counts too.
  const std::vector<world::mapObj*> expected{city->GetComponent<world::mapObj>(), deep->GetComponent<world::mapObj>(),
                                             off->GetComponent<world::mapObj>()};
  EXPECT_EQ(mgr->MapObjects(), expected);
  mgr->SetMapToNight(2);
  EXPECT_EQ(mgr->dayorNight, 2);
  mgr->SetFlag("flag/a");
  mgr->SetFlagPole("pole/a");
  mgr->SetHomeBuilding("home/a");
}

// A racing map: the track with three slots below "RacingMap".
void RacingTemplate(Loads& loads, const std::string& uri) {
  auto root = SceneObject::CreateDetached("RacingMap");
  auto trackObject = SceneObject::CreateDetached("Track");
  auto* track = trackObject->AddComponent<TrackMgr>();
  for (int i = 0; i < 3; ++i) {
    auto slot = SceneObject::CreateDetached("slot" + std::to_string(i));
    // As with the ship's visuals, the reference is taken before ownership moves to the track
    // object.
    track->tracks.emplace_back(slot.get());
    trackObject->AddChild(std::move(slot));
  }
  root->AddChild(std::move(trackObject));
  root->AddChild(SceneObject::CreateDetached("Player"));
  loads.templates[uri] = std::move(root);
  auto segment = SceneObject::CreateDetached("segment");
  // Two walls, each 1 wide and centred 5.5 to either side: 5.5 less half the width puts the inner
  // edges at -5 and 5, leaving a road 10 wide.
  for (float x : {-5.5f, 5.5f}) {
    auto* box = segment->AddComponent<engine::BoxCollider2D>();
    box->setOffset({x, 0});
    box->setSize({1, 10.24f});
  }
  loads.templates["track/segment"] = std::move(segment);
}

TEST_F(MapMgrTest, RacingSwitchLoadsTheTrackWhichSwitchesToTheRacingCamera) {
  Wake();
  CityTemplate("city/a", "cityA");
  RacingTemplate(loads, "race/a");
  mgr->SetNowMap(2, 40, 50, "city/a", 7, 15, 5, 16, 8);
  loads.Finish("city/a");
  Events();

  mgr->LoadRacingMap("race/a", "track/segment");
  EXPECT_EQ(Shown(), std::vector<std::string>{"cityA(Clone)"});
  loads.Finish("race/a");
  EXPECT_EQ(Shown(), std::vector<std::string>{"RacingMap(Clone)"});
  EXPECT_EQ(mgr->nowMapIndex, -1);
  // Each of the track's three slots asks for its own segment, so the same URI is pending three
  // times.
  EXPECT_EQ(loads.Pending("track/segment"), 3u);
  EXPECT_EQ(Events(), "") << "the track reports when its road is in";
  // The camera and the event come from the track and not from the switch itself, so they are
  // checked after all three segments are in.
  for (int i = 0; i < 3; ++i) loads.Finish("track/segment");

  EXPECT_EQ(ActiveCameras(), "racingCamera");
  EXPECT_EQ(Events(), "-1,2");
  TrackMgr* track = mapObject->GetComponentInChildren<TrackMgr>();
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->cameraForRacing.get(), racingCamera);
  EXPECT_EQ(Tessaro::RacingLinks::Map(), mgr);
  EXPECT_EQ(Tessaro::RacingLinks::Dispatcher(), dispatcher);
}

TEST_F(MapMgrTest, RacingCameraSwitchWithoutARacingCameraIsLoggedAndGivesNone) {
  Wake();
  // Turned on so that the switch has a camera to turn off; otherwise the next check could not tell
  // whether it does.
  cityCameraObject->SetActive(true);
  EXPECT_EQ(mgr->SetRacingMapCamera(), racingCamera);
  EXPECT_EQ(ActiveCameras(), "racingCamera");
  // No map has been set, so the event carries the initial index -1.
  EXPECT_EQ(Events(), "-1,2");

  mgr->racingCamera.reset();
  engine::LogCapture log;
  EXPECT_EQ(mgr->SetRacingMapCamera(), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "no racing camera"));
  // The event goes out even though no camera was found and the caller gets null.
  EXPECT_EQ(Events(), "-1,2");
}

TEST_F(MapMgrTest, CamerasNamedInTheSceneAreFoundWhenTheyStartSwitchedOff) {
  auto* scene = engine.CreateSceneObject("scene");
  scene->SetActive(false);
  // A second manager, since the fixture's own has its cameras assigned directly. The fixture's
  // manager is never woken here.
  auto* other = scene->AddComponent<MapMgr>();
  // The cameras are given as scene paths. Two lead to objects that SetUp switched off, which a
  // search among active objects would miss; the third leads nowhere and has to be reported.
  other->Deserialize(nlohmann::json{{"mapCamera", "/mapCamera"}, {"seaCamera", "/seaCamera"},
                                    {"racingCamera", "/nowhere"}},
                     engine::NoAssets{});
  engine::LogCapture log;
  scene->SetActive(true);
  // One frame is run before the checks, so the test does not depend on the cameras being found in
  // the very moment of waking.
  engine.Tick(0.02f);
  EXPECT_EQ(other->mapCamera.get(), cityCameraObject);
  EXPECT_EQ(other->seaCamera.get(), seaCameraObject);
  EXPECT_FALSE(other->racingCamera);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "/nowhere"));
}

// The scripts' side, through a real state: the map object wakes before the Lua
// state is there (it is in the first scene), and the first event still arrives.
TEST_F(MapMgrTest, ScriptsSwitchMapsAndHearOfItThroughTheDispatcher) {
  Wake(/*scriptsFirst=*/false);
  StartScripts();
  CityTemplate("city/3", "city3");
  testsupport::StackBalance balance(state);
  // Reading the instance twice must give values that Lua holds equal, or scripts could not compare
  // or keep it.
  state.DoString(R"lua(
    local m = MapMgr.inst
    assert(m == MapMgr.inst and m ~= nil)
    m:SetNowMap(3, 40, 50, "city/3", 7, 15, 5, 16, 8)
  )lua", "switch");
  EXPECT_EQ(mgr->nowMapIndex, 2);
  EXPECT_EQ(mgr->nowMapConfig.mapHeight, 40);
  loads.Finish("city/3");
  EXPECT_EQ(Events(), "2,0");

  // Setting a camera to nil from Lua clears the manager's reference, after which the switch
  // returns nil. The NPC call answers false as there is no sea map. Taking the instance away and
  // calling Awake again must make the same object the instance once more.
  state.DoString(R"lua(
    local m = MapMgr.inst
    assert(m.mapCamera.name == "mapCamera" and m.racingCamera.name == "racingCamera")
    local cam = m:SetRacingMapCamera()
    assert(cam ~= nil and cam.sceneObject == m.racingCamera, tostring(cam))
    m.racingCamera = nil
    assert(m:SetRacingMapCamera() == nil)
    m:SetMapToNight(1)
    m:DispaterOnSetMapFinished(1)
    assert(m:AddNpcObjToMap(0, 0, "npc/a", "n1", "Ann", true) == false)
    local c = MapMgr.MapConfig.New()
    c.url = "city/9"; c.mapWidth = 50; c.mapHeight = 40; c.defaultScale = 8
    assert(c.url == "city/9" and c.mapWidth == 50 and c.minScale == 0)
    Config = c
    MapMgr.inst = nil
    assert(MapMgr.inst == nil)
    m:Awake()
    assert(MapMgr.inst == m)
  )lua", "surface");
  EXPECT_EQ(mgr->dayorNight, 1);
  EXPECT_FALSE(mgr->racingCamera);
  // Both camera switches raise an event, the one that finds no camera included, and the direct
  // call adds a third. The index stays 2 throughout, because switching the camera does not touch
  // it; loading a racing map does.
  EXPECT_EQ(Events(), "2,2;2,2;2,1") << "the racing switch reports the index it finds";
  // Fetched as a shared pointer to the object that the script filled in, so the fields it set can
  // be read from this side.
  auto config = state.Globals().Get<std::shared_ptr<world::MapMgrConfig>>("Config");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->url, "city/9");
  EXPECT_EQ(config->mapHeight, 40);
}

// The rest of the scripts' surface, each name called as the scripts spell it: the
// sea map's forwards, the map objects' fan-out and the racing switch.
TEST_F(MapMgrTest, ScriptsReachTheSeaMapTheMapObjectsAndTheRacingSwitch) {
  Wake();
  SeaTemplate("sea/a", "seaA");
  NpcTemplate("npc/a");
  RacingTemplate(loads, "race/a");
  testsupport::StackBalance balance(state);
  // Setting each camera to itself runs the getter and the setter and leaves the manager as it was.
  state.DoString(R"lua(
    local m = MapMgr.inst
    m.mapCamera = m.mapCamera
    m.seaCamera = m.seaCamera
    m:LoadSeaMap("sea/a", 6)
  )lua", "sea");
  loads.Finish("sea/a");
  SeaMapObj* sea = mgr->SeaMap();
  ASSERT_NE(sea, nullptr);
  EXPECT_EQ(Events(), "-1,1");
  engine.AddToScene(SceneObject::CreateDetached("event0"), sea->randomEvent.get());
  sea->randomEvent->FindChild("event0")->SetActive(false);

  state.DoString(R"lua(
    local m = MapMgr.inst
    assert(m:AddNpcObjToMap(1.5, 2, "npc/a", "n1", "Ann", false) == true)
  )lua", "npc");
  loads.Finish("npc/a");
  auto* npc = sea->npc->GetComponentInChildren<SeaNpcObj>();
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->npcId, "n1");
  EXPECT_FALSE(npc->hasOpne());
  EXPECT_EQ(npc->transform()->localPosition(), (engine::Vector3{1.5f, 2, 0}));

  // Seven answers are collected in the order of the calls. The second stop for "n1" and the second
  // delete of "n1" are the repeats that must answer false. The values go through tostring because
  // table.concat does not take booleans.
  auto r = state.DoString(R"lua(
    local m = MapMgr.inst
    local out = {}
    out[#out + 1] = m:ChangeNpcObjToMap("n1", true)
    out[#out + 1] = m:ChangeNpcObjToMap("nobody", true)
    out[#out + 1] = m:AddStopMovePos(3, 4, "n1")
    out[#out + 1] = m:AddStopMovePos(5, 5, "n1")
    out[#out + 1] = m:RemoveStopMovePos("n1")
    m:AddMarkPos(2, -3)
    m:AddMarkPos(4, 4)
    m:CleareObstacle()
    m:AddMarkPos(1, 1)
    m:ShowRandomEvent(0)
    out[#out + 1] = m:DelNpcObjToMap("n1")
    out[#out + 1] = m:DelNpcObjToMap("n1")
    return table.concat((function() local t = {} for i, v in ipairs(out) do t[i] = tostring(v) end return t end)(), ",")
  )lua", "forwards");
  EXPECT_EQ(r.at(0).AsString(), "true,false,true,false,true,true,false");
  // The marks (2,-3) and (4,4) came before the clearing, so only (1,1) is left.
  EXPECT_EQ(sea->obstacle(), (std::vector<world::Cell>{{1, 1}}));
  EXPECT_TRUE(sea->randomEvent->FindChild("event0")->activeSelf());
  EXPECT_EQ(sea->npc->GetComponentInChildren<SeaNpcObj>(), nullptr);

  // The map objects below the manager get night, flags and the home building.
  auto* city = engine.CreateSceneObject("city", mapObject);
  auto* map = city->AddComponent<world::mapObj>();
  map->homeBuilding = engine.CreateSceneObject("home", city);
  state.DoString(R"lua(
    local m = MapMgr.inst
    m:SetMapToNight(1)
    m:SetFlag("flag/a")
    m:SetFlagPole("pole/a")
    m:SetHomeBuilding("home/a")
    m:LoadRacingMap("race/a", "track/segment")
  )lua", "fan-out");
  EXPECT_TRUE(map->isNight);
  // Still pending shows that the script's URI reached the load. It is not completed in this test.
  EXPECT_EQ(loads.Pending("home/a"), 1u);
  EXPECT_EQ(loads.Pending("race/a"), 1u);
  // And each map object takes the same calls itself.
  state.Globals().Set("city", map);
  state.DoString(R"lua(
    city:SetDayOrNight(false)
    city:SetFlag("flag/b")
    city:SetFlagPole("pole/b")
    city:SetHomeBuilding("")
  )lua", "map object");
  // Takes the object out of Lua's globals before the racing map arrives and the manager removes
  // the city, so that no script name is left for a destroyed object.
  state.Globals().Set("city", lua::Value());
  EXPECT_FALSE(map->isNight);
  EXPECT_EQ(map->homeBuildUrl, "");
  loads.Finish("race/a");
  // Both the sea map and the hand-made city are gone: the switch clears everything below the
  // manager, not just the map it loaded last.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"RacingMap(Clone)"}));
  EXPECT_EQ(mgr->nowMapIndex, -1);
}

}  // namespace
