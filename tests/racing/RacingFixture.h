/*
 * Gives the racing tests a running engine, a map and cars, and turns what happens into comparable
 * text. SetUp creates the map manager and camera, then the track and its segment template. Car
 * stores a template in the Loader, has the track load it and returns the car that appeared; Step
 * then advances the engine. Events sent by cars reach MapStandIn, which keeps them as text and as
 * values until TakeEvents empties both lists.
 */
#pragma once
// A small racing map built in code: a racing root with the track (three slots),
// "Player" and "Npc", car and track templates served by a test loader, and a map
// manager stand-in on "/mapMgr" that records the race events and can answer speed
// conversions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PrefabSource.h"
#include "core/RacingLinks.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/Rigidbody2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "racing/CameraForRacing.h"
#include "racing/CarMgr.h"
#include "racing/TrackMgr.h"

namespace racingtest {

// One race event as text: "name car p1 p2", objects by their object's name.
inline std::string Text(const lua::Value& v) {
  switch (v.kind()) {
    case lua::Value::Kind::Number: {
      char buf[32];
      // %g keeps six significant digits and drops trailing zeros, so 0.02 / 3.6 becomes
      // "0.00555556" and 70.0 becomes "70". Expected event strings rely on this.
      std::snprintf(buf, sizeof buf, "%g", v.AsNumber());
      return buf;
    }
    case lua::Value::Kind::Nil:
      return "nil";
    case lua::Value::Kind::EngineObject: {
      engine::Object* o = v.AsObject();
      // Engine objects are held weakly, so one destroyed since the value was made reads as null.
      if (!o) return "dead";
      if (auto* c = dynamic_cast<engine::Component*>(o)) {
        std::string name = c->sceneObject() ? c->sceneObject()->name() : "?";
        // A car appears under its object's name alone; other components get their class in front,
        // as in "BoxCollider2D@item".
        return dynamic_cast<CarMgr*>(c) ? name : std::string(c->className()) + "@" + name;
      }
      return o->name();
    }
    case lua::Value::Kind::HostObject:
      return "record";
    default:
      return std::string(v.typeName());
  }
}

inline std::string EventName(int value) {
  for (const auto& [name, type] : kRacingEventTypes)
    if (static_cast<int>(type) == value) return std::string(name);
  // A type that is not in the table is shown as its number, so it still appears in a failing
  // comparison.
  return std::to_string(value);
}

// The map manager's object: the racing camera switch and the touch dispatcher.
class MapStandIn : public engine::Component, public Tessaro::RacingDispatcher, public Tessaro::RacingMapCamera {
 public:
  std::optional<std::vector<lua::Value>> ConvertRacingSpeed(float speed) override {
    // Counted before the check for a function, so requests that get no answer are included.
    ++convertCalls;
    if (!convert) return std::nullopt;
    return convert(speed);
  }
  void DispaterRacingEvent(int type, engine::Component* car, const lua::Value& p1, const lua::Value& p2) override {
    // The text is made before onEvent runs, because that callback may destroy the cars it names.
    // Calling it last also means the event is already in both lists by then.
    std::string line = EventName(type) + " " + Text(lua::Value(car)) + " " + Text(p1) + " " + Text(p2);
    events.push_back(line);
    records.push_back({type, engine::Ref<engine::Component>(car), p1, p2});
    if (onEvent) onEvent(type, car, p1, p2);
  }
  engine::Component* SetRacingMapCamera() override {
    ++cameraSwitches;
    return camera.get();
  }

  struct Record {
    int type;
    // A weak reference, so a kept record does not dangle when its car is destroyed.
    engine::Ref<engine::Component> car;
    lua::Value p1, p2;
  };
  std::function<std::optional<std::vector<lua::Value>>(float)> convert;
  std::function<void(int, engine::Component*, const lua::Value&, const lua::Value&)> onEvent;
  std::vector<std::string> events;
  std::vector<Record> records;
  engine::Ref<CameraForRacing> camera;
  int convertCalls = 0;
  int cameraSwitches = 0;
};

// Templates by URI; loads complete at once unless `deferLoads` holds them back.
class Loader {
 public:
  Loader() {
    // The installed callback captures this, so the destructor has to remove it before the loader's
    // memory goes away. An unknown URI is answered with a null template.
    Tessaro::PrefabSource::Install([this](std::string_view uri, Tessaro::PrefabSource::Callback cb) {
      auto it = templates.find(std::string(uri));
      engine::SceneObject* found = it == templates.end() ? nullptr : it->second.get();
      if (deferLoads)
        pending.push_back([cb, found] { cb(found); });
      else
        cb(found);
    });
  }
  ~Loader() { Tessaro::PrefabSource::Install(nullptr); }
  void Finish(size_t index) {
    // The call is taken out of the queue before it runs, so a callback that requests another load
    // can append safely. Later entries move down by one, and index must be within the queue.
    auto call = pending[index];
    pending.erase(pending.begin() + static_cast<long>(index));
    call();
  }

  std::map<std::string, std::unique_ptr<engine::SceneObject>> templates;
  std::deque<std::function<void()>> pending;
  bool deferLoads = false;
};

// Tests fill this with designated initializers, which must follow the declaration order, so moving
// a field breaks them.
struct CarSpec {
  std::string name;
  int type = 2;
  engine::Vector3 pos{};
  float maxSpeed = 500;
  float accelerationTime = 2;
  float maxHp = 100;
  float mass = 100;
  float harm = 0;
  int direction = 0;
  float approachSpeed = 0;
  int approachDis = 0;
  engine::Vector2 size{1, 2};
  bool trigger = false;
};

class RacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetResolution(1080, 1920);
    engine::SceneObject* mapObject = engine.CreateSceneObject("mapMgr");
    map = mapObject->AddComponent<MapStandIn>();
    engine::SceneObject* cameraObject = engine.CreateSceneObject("RacingCamera");
    cameraObject->AddComponent<engine::Camera>()->setOrthographic(true);
    map->camera = cameraObject->AddComponent<CameraForRacing>();
    BuildMap();
    AddTrackTemplate("track", {-5.5f, 5.5f});
  }
  // Leaves no map lookup installed, so the next test does not reach into this one's engine.
  void TearDown() override { Tessaro::RacingLinks::InstallMapLookup(nullptr); }

  // A racing root with the track node and its three slots, "Player" and "Npc".
  TrackMgr* BuildMap(bool withNpc = true) {
    root = engine.CreateSceneObject("RacingMap");
    engine::SceneObject* trackObject = engine.CreateSceneObject("Track", root);
    engine.CreateSceneObject("Player", root);
    if (withNpc) engine.CreateSceneObject("Npc", root);
    std::vector<engine::Ref<engine::SceneObject>> slots;
    for (int i = 0; i < 3; ++i) slots.emplace_back(engine.CreateSceneObject("slot" + std::to_string(i), trackObject));
    track = trackObject->AddComponent<TrackMgr>();
    track->tracks = slots;
    // Matches the segment boxes, which are 10.24 long, at 100 to one unit.
    track->trackHeight = 1024;
    return track;
  }

  // A track segment with road edges at these offsets (size 1 x 10.24).
  void AddTrackTemplate(const std::string& uri, std::vector<float> edges) {
    auto segment = engine::SceneObject::CreateDetached("segment");
    segment->setTag("Track");
    for (float x : edges) {
      // One box per edge. With offsets of -5.5 and 5.5 and a width of 1, the inner faces are at -5
      // and 5.
      auto* box = segment->AddComponent<engine::BoxCollider2D>();
      box->setOffset({x, 0});
      box->setSize({1, 10.24f});
    }
    loader.templates[uri] = std::move(segment);
  }

  // Loads a car through the track from a template of its own.
  CarMgr* Car(const CarSpec& s) {
    auto t = engine::SceneObject::CreateDetached(s.name);
    t->AddComponent<engine::Rigidbody2D>();
    auto* box = t->AddComponent<engine::BoxCollider2D>();
    box->setSize(s.size);
    box->setIsTrigger(s.trigger);
    t->AddComponent<CarMgr>();
    // The name is the key, so a second car with the same name replaces the earlier template.
    loader.templates["car/" + s.name] = std::move(t);
    // The new car is found by comparing the cars under the root before and after the load. With
    // deferLoads set none has appeared yet, and the result is null.
    const auto before = NpcAndPlayers();
    track->LoadCar(1, "car/" + s.name, s.type, s.pos, s.maxSpeed, s.accelerationTime, s.maxHp, s.mass, s.harm,
                   s.direction, s.approachSpeed, s.approachDis);
    for (CarMgr* car : NpcAndPlayers())
      if (std::find(before.begin(), before.end(), car) == before.end()) {
        // Gives the loaded copy the plain name from the spec, because event texts are compared by
        // name.
        car->sceneObject()->setName(s.name);
        return car;
      }
    return nullptr;
  }

  std::vector<CarMgr*> NpcAndPlayers() const { return root->GetComponentsInChildren<CarMgr>(); }

  // One frame with exactly one fixed step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Tick(0.02f);
  }

  std::vector<std::string> TakeEvents() {
    auto out = std::move(map->events);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly. The records are
    // dropped too, which keeps both lists in step.
    map->events.clear();
    map->records.clear();
    return out;
  }
  // Events other than the player's per-step speed report.
  std::vector<std::string> TakeContactEvents() {
    std::vector<std::string> out;
    // Reports that are filtered out are still removed from the log. The space in each prefix keeps
    // longer event names from matching.
    for (auto& e : TakeEvents())
      if (e.rfind("sudu ", 0) != 0 && e.rfind("licheng ", 0) != 0 && e.rfind("jiazai ", 0) != 0)
        out.push_back(e);
    return out;
  }

  static float X(CarMgr* car) { return car->transform()->position().x; }
  static float Y(CarMgr* car) { return car->transform()->position().y; }

  // Declared before the loader and so destroyed after it: the templates are released while the
  // engine still exists.
  engine::Engine engine;
  Loader loader;
  // These three point to objects owned by the engine. A test that destroys one has to set a new
  // one before using the helpers that rely on it.
  MapStandIn* map = nullptr;
  engine::SceneObject* root = nullptr;
  TrackMgr* track = nullptr;
};

}  // namespace racingtest
