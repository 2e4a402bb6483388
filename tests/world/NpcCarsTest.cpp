/*
 * Drives the NPC cars through whole engine frames and checks what a player would see: position,
 * the one model shown, its alpha and its lights. A fixture builds a map with a manager and
 * detached templates. A fake prefab source holds back each model load until a test completes it,
 * or answers at once when told to. Tests create a car from a JSON route, tick the engine by fixed
 * steps and read the state back from the scene tree. The expected values follow from leg length,
 * speed and frame time, so changing one of these means working the others out again.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PrefabSource.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Renderer.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "world/LuaBindings.h"
#include "world/npc/CarLight.h"
#include "world/npc/FadeInAndFadeOut.h"
#include "world/npc/NpcController.h"
#include "world/npc/NpcManager.h"

using Tessaro::PrefabSource;
using world::CarLight;
using world::FadeInAndFadeOut;
using world::NpcController;
using world::NpcManager;
using engine::Vector3;

namespace {

// A resource manager that answers when the test says, with the template registered
// for the URI (none for an unknown one).
struct Loads {
  // One request as it came in. The callback is emptied once it has been answered, while the entry
  // stays so that the order of requests can still be read.
  struct Pending {
    std::string uri;
    PrefabSource::Callback callback;
  };
  std::vector<Pending> pending;
  // Borrowed pointers: the test or fixture that registers a template must keep it alive for as
  // long as it can be loaded.
  std::map<std::string, engine::SceneObject*> templates;
  // When true, a load is answered inside the request itself and leaves no entry in pending.
  bool immediate = false;

  Loads() {
    // The installed function keeps a pointer to this object, so a Loads must stay where it was
    // built until its destructor takes the function out again.
    PrefabSource::Install([this](std::string_view uri, PrefabSource::Callback callback) {
      if (immediate) return callback(Find(uri));
      pending.push_back({std::string(uri), std::move(callback)});
    });
  }
  ~Loads() { PrefabSource::Install(nullptr); }
  engine::SceneObject* Find(std::string_view uri) const {
    auto it = templates.find(std::string(uri));
    return it == templates.end() ? nullptr : it->second;
  }
  // Completes the first pending load of the URI.
  void Complete(std::string_view uri) {
    for (auto& p : pending)
      if (p.uri == uri && p.callback) {
        // The callback is taken out and its slot cleared before the call, because the callback may
        // ask for another load. That would grow pending and leave p dangling, so nothing touches p
        // afterwards and the loop is left at once.
        auto callback = std::move(p.callback);
        p.callback = nullptr;
        callback(Find(uri));
        return;
      }
    ADD_FAILURE() << "no pending load of " << uri;
  }
  void CompleteAll() {
    // Goes by index and reads the size again on each pass, so loads requested by a callback are
    // completed too and a reallocation of the vector does no harm.
    for (size_t i = 0; i < pending.size(); ++i)
      if (pending[i].callback) {
        auto callback = std::move(pending[i].callback);
        pending[i].callback = nullptr;
        callback(Find(pending[i].uri));
      }
  }
  // Lists the requests in the order they were made, answered ones included.
  std::vector<std::string> Uris() const {
    std::vector<std::string> out;
    for (auto& p : pending) out.push_back(p.uri);
    return out;
  }
};

// The engine adopts the material, so it outlives the local pointer. Each sprite gets a material of
// its own, which keeps a fade on one template from changing another.
engine::SpriteRenderer* AddSprite(engine::Engine& engine, engine::SceneObject& object) {
  auto* sprite = object.AddComponent<engine::SpriteRenderer>();
  sprite->setSharedMaterial(engine.Adopt(std::make_unique<engine::Material>("Sprites/Default")));
  return sprite;
}

// Reads the alpha from the material the sprite is drawn with, under the same property name the
// fade writes. The object must carry a SpriteRenderer, since the pointer is used untested.
float Alpha(const engine::SceneObject* object) {
  auto* sprite = object->GetComponent<engine::SpriteRenderer>();
  return sprite->drawnMaterial()->GetColor(FadeInAndFadeOut::kColorProperty).a;
}

int Queue(const engine::SceneObject* object) {
  return object->GetComponent<engine::SpriteRenderer>()->drawnMaterial()->renderQueue();
}

// Writes the points as a JSON array of x, y, z objects, with six decimals from std::to_string. No
// points give "[]".
std::string RouteJson(const std::vector<Vector3>& points) {
  std::string json = "[";
  for (const Vector3& p : points) {
    // The text starts as "[", so a length above 1 means a point has been written already and a
    // comma is due.
    if (json.size() > 1) json += ",";
    json += "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + ",\"z\":" + std::to_string(p.z) + "}";
  }
  return json + "]";
}

// A map with a car manager; the car template carries a controller and a child that
// is no direction model; every direction model is a faded sprite with a tagged
// light, a night node and an effect node below it.
struct NpcFixture {
  // Declared first and so destroyed last: the sprites on the templates below use materials that
  // the engine owns.
  engine::Engine engine;
  Loads loads;
  std::unique_ptr<engine::SceneObject> carTemplate = engine::SceneObject::CreateDetached("car");
  std::vector<std::unique_ptr<engine::SceneObject>> models;
  engine::SceneObject* map = nullptr;
  NpcManager* manager = nullptr;

  explicit NpcFixture(std::string_view carName = "7") {
    // Both limits lie far above the longest frame ticked in these tests, 150 s, so that a long
    // frame reaches the cars as one step of full length.
    engine.time().maximumDeltaTime = 1000;
    engine.time().fixedDeltaTime = 1000;
    carTemplate->AddComponent<NpcController>();
    // Starts out active. Shown() would answer "*" for a car with a model on display if this child
    // were not hidden as well.
    carTemplate->AddChild(engine::SceneObject::CreateDetached("shadow"));
    for (std::string_view heading : NpcManager::kHeadings) {
      auto model = engine::SceneObject::CreateDetached("npc_" + std::string(heading));
      AddSprite(engine, *model);
      model->AddComponent<FadeInAndFadeOut>();
      auto light = engine::SceneObject::CreateDetached("lamp");
      light->setTag("CarLight");
      AddSprite(engine, *light);
      model->AddChild(std::move(light));
      // Night and effect nodes start switched off, so a test that finds one on knows that the car
      // code did it.
      auto night = engine::SceneObject::CreateDetached("night_glow");
      night->SetActive(false);
      model->AddChild(std::move(night));
      auto effect = engine::SceneObject::CreateDetached("uieffect_smoke");
      effect->SetActive(false);
      model->AddChild(std::move(effect));
      // The key has to match the address the manager builds, such as "Model/Npc/npc@7_LU" for car
      // "7". A car of another name finds no template here.
      loads.templates["Model/Npc/npc@" + std::string(carName) + "_" + std::string(heading)] = model.get();
      models.push_back(std::move(model));
    }
    map = engine.CreateSceneObject("map");
    manager = map->AddComponent<NpcManager>();
    manager->NpcObj = carTemplate.get();
  }

  // Returns the new car, or null when the map gained no child. The count is compared because
  // manager->NPC alone could still point at an earlier car.
  engine::SceneObject* Create(const std::vector<Vector3>& route, float speed = 1, int cd = 1,
                              const std::string& name = "7") {
    const size_t before = map->children().size();
    manager->CreateNpc(name, RouteJson(route), static_cast<int>(route.size()), speed, cd);
    if (map->children().size() == before) return nullptr;
    return manager->NPC.get();
  }
  static NpcController& Car(engine::SceneObject* car) { return *car->GetComponent<NpcController>(); }
  // The name of the one direct child shown, "" when none, "*" when several.
  static std::string Shown(engine::SceneObject* car) {
    std::string shown;
    // The first active child gives its name. A second finds the text no longer empty and turns it
    // into "*", which a third leaves as it is.
    for (auto& child : car->children())
      if (child->activeSelf()) shown = shown.empty() ? child->name() : "*";
    return shown;
  }
};

TEST(NpcCarsTest, HeadingsFollowTheDiagonalsAndTheCarFadesInAndOut) {
  NpcFixture f;
  // The legs go up-left, up-right and down-right. Each is about 1.414 long, so at speed 1 and 0.1
  // s a frame it takes about 15 frames.
  engine::SceneObject* car = f.Create({{0, 0, 0}, {-1, 1, 0}, {0, 2, 0}, {1, 1, 0}});
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "7");
  EXPECT_EQ(car->parent(), f.map);
  // Four requests at creation, although this route has no leg heading down-left.
  EXPECT_EQ(f.loads.Uris(), (std::vector<std::string>{"Model/Npc/npc@7_LU", "Model/Npc/npc@7_LD",
                                                     "Model/Npc/npc@7_RU", "Model/Npc/npc@7_RD"}));
  f.loads.CompleteAll();
  // The model of the first leg came after the car set off and joined in, fading in.
  engine::SceneObject* lu = car->FindChild("LU");
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(NpcFixture::Shown(car), "LU");
  EXPECT_FLOAT_EQ(Alpha(lu), 0);
  EXPECT_TRUE(lu->GetComponent<FadeInAndFadeOut>()->IsFadeIn);
  EXPECT_EQ(Queue(lu), NpcManager::kModelQueue);

  std::vector<std::string> shown{"LU"};
  bool fadeOutOnLast = false;
  int frames = 0;
  // Ends when nothing is shown any more. The limit of 200 is far above the roughly 45 frames the
  // route needs and only keeps a stuck car from looping for ever.
  for (; frames < 200 && !NpcFixture::Shown(car).empty(); ++frames) {
    f.engine.Tick(0.1f);
    const std::string now = NpcFixture::Shown(car);
    // Notes a heading only when it changes, so the list holds one entry per leg and not one per
    // frame.
    if (!now.empty() && now != shown.back()) shown.push_back(now);
    // Overwritten on each frame of the last leg, so what remains is the flag as it stood on the
    // last frame the model was shown.
    if (now == "RD") fadeOutOnLast = car->FindChild("RD")->GetComponent<FadeInAndFadeOut>()->IsFadeOut;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"LU", "RU", "RD"}));
  EXPECT_TRUE(fadeOutOnLast);
  // Compared exactly: the car has to be set onto the end point, not merely come close to it.
  EXPECT_EQ(car->transform()->position(), (Vector3{1, 1, 0}));
  // The fade raised LU's alpha while it drove its first leg; a later leg shows its
  // model opaque with its light at full alpha and its effect node on.
  EXPECT_GT(Alpha(lu), 0.5f);
  engine::SceneObject* ru = car->FindChild("RU");
  EXPECT_FLOAT_EQ(Alpha(ru->FindChild("lamp")), 1);
  EXPECT_TRUE(ru->FindChild("uieffect_smoke")->activeSelf());
  EXPECT_FALSE(ru->FindChild("night_glow")->activeSelf()) << "night nodes stay off by day";
  EXPECT_FALSE(car->FindChild("shadow")->activeSelf());
  // The route is done: everything hidden on the frame after arrival, counting minutes.
  EXPECT_EQ(NpcFixture::Shown(car), "");
  EXPECT_TRUE(NpcFixture::Car(car).MoveEnd);
  EXPECT_GT(NpcFixture::Car(car).CountTime, 0);
}

TEST(NpcCarsTest, ShortAndAxisRoutes) {
  NpcFixture f;
  f.loads.immediate = true;
  // Two points: fades in on its only leg, never gets the fade-out flag.
  engine::SceneObject* two = f.Create({{0, 0, 0}, {1, 1, 0}}, 1, 1, "7");
  bool fadedOut = false;
  // Checks before it ticks, so the state straight after creation is covered too. The leg takes
  // about 15 frames, half the limit.
  for (int i = 0; i < 30 && !NpcFixture::Shown(two).empty(); ++i) {
    EXPECT_EQ(NpcFixture::Shown(two), "RU");
    fadedOut = fadedOut || two->FindChild("RU")->GetComponent<FadeInAndFadeOut>()->IsFadeOut;
    f.engine.Tick(0.1f);
  }
  EXPECT_FALSE(fadedOut);
  EXPECT_EQ(NpcFixture::Shown(two), "");

  // A first leg along an axis has no heading: all models stay hidden on it.
  engine::SceneObject* axis = f.Create({{0, 0, 0}, {0, 1, 0}, {1, 2, 0}}, 1, 1, "7");
  EXPECT_EQ(NpcFixture::Car(axis).CurrDirection, "");
  for (int i = 0; i < 5; ++i) {
    f.engine.Tick(0.1f);
    EXPECT_EQ(NpcFixture::Shown(axis), "");
  }
  for (int i = 0; i < 10; ++i) f.engine.Tick(0.1f);
  EXPECT_EQ(NpcFixture::Shown(axis), "RU");

  // One point: the car stands there with every model hidden.
  engine::SceneObject* one = f.Create({{3, 4, 0}});
  ASSERT_NE(one, nullptr);
  f.engine.Tick(0.1f);
  EXPECT_EQ(one->transform()->position(), (Vector3{3, 4, 0}));
  for (std::string_view heading : NpcManager::kHeadings) EXPECT_FALSE(one->FindChild(heading)->activeSelf());
  EXPECT_TRUE(NpcFixture::Car(one).MovePointList.empty());
}

TEST(NpcCarsTest, SpeedMovesTheCarNeverPastThePoint) {
  // One speed, the number of frames to run and the x the car should then have.
  struct Case {
    float speed;
    int frames;
    float x;
  };
  // Frames of 0.5 s on a 3-unit leg along x.
  const Case cases[] = {{1, 4, 2}, {2, 2, 2}, {10, 1, 3}, {0, 50, 0}, {-1, 50, 0}, {-100, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    NpcFixture f;
    engine::SceneObject* car = f.Create({{0, 0, 0}, {3, 0, 0}}, c.speed);
    for (int i = 0; i < c.frames; ++i) f.engine.Tick(0.5f);
    EXPECT_FLOAT_EQ(car->transform()->position().x, c.x);
    EXPECT_EQ(car->transform()->position().y, 0);
  }
}

TEST(NpcCarsTest, CooldownRestartsTheRoute) {
  struct Case {
    int cd;
    float dt;
    int restartFrame;  // counted from the frame the car arrived at the route's end
    float countTime;   // left after the restart
  };
  // With cd 2 and 30 s frames the counter reads 30, then 60, which becomes one minute and 0 s,
  // then 30, then 60 again. The second minute completes on frame 4 and the route restarts with 0 s
  // left.
  const Case cases[] = {
      {2, 30, 4, 0},     // the frame where the second minute completes
      {0, 30, 1, 30},    // no cooldown: the first frame after arriving
      {-3, 30, 1, 30},   // negative counts as none
      {1, 60, 1, 0},     // a minute reached exactly counts
      {2, 150, 2, 180},  // at most one minute per frame: 90 s, then 240 - 60
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cd " << c.cd << " dt " << c.dt);
    NpcFixture f;
    f.loads.immediate = true;
    // At speed 1000 even the first 30 s frame covers the whole leg, so each case begins its count
    // from a car that has just arrived.
    engine::SceneObject* car = f.Create({{0, 0, 0}, {1, 1, 0}}, 1000, c.cd);
    NpcController& npc = NpcFixture::Car(car);
    f.engine.Tick(c.dt);  // arrives
    ASSERT_EQ(car->transform()->position(), (Vector3{1, 1, 0}));
    int frame = 0;
    while (frame < 10 && car->transform()->position() == Vector3{1, 1, 0}) {
      f.engine.Tick(c.dt);
      ++frame;
      // On the frame of the restart the car is back at the start with a model showing, so the
      // check for hidden models applies to waiting frames only.
      if (car->transform()->position() == Vector3{1, 1, 0}) {
        EXPECT_EQ(NpcFixture::Shown(car), "");
      }
    }
    EXPECT_EQ(frame, c.restartFrame);
    // The restarting frame puts the car on the first point and does not drive as well. At speed
    // 1000 a step in the same frame would carry it straight to the end again.
    EXPECT_EQ(car->transform()->position(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(npc.MoveEnd);
    // Index names the point being driven to, so 1 is the first leg. Minutes go back to 0, while
    // seconds left over are kept.
    EXPECT_EQ(npc.Index, 1);
    EXPECT_EQ(npc.CountMinute, 0);
    EXPECT_FLOAT_EQ(npc.CountTime, c.countTime);
    // The new round fades in again.
    EXPECT_EQ(NpcFixture::Shown(car), "RU");
    EXPECT_TRUE(car->FindChild("RU")->GetComponent<FadeInAndFadeOut>()->IsFadeIn);
    EXPECT_FLOAT_EQ(Alpha(car->FindChild("RU")), 0);
  }
}

TEST(NpcCarsTest, LateModelsJoinTheirHeadingOrWaitForIt) {
  NpcFixture f;
  // RU, RD, RU.
  engine::SceneObject* car = f.Create({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  // At speed 0.1 this car covers about 0.17 units during the test, so it stays on its only leg,
  // heading up-left.
  engine::SceneObject* other = f.Create({{5, 5, 0}, {4, 6, 0}}, 0.1f, 1, "7");
  for (int i = 0; i < 3; ++i) f.engine.Tick(0.1f);
  f.loads.Complete("Model/Npc/npc@7_LD");  // no leg of the first car: stays hidden
  EXPECT_EQ(NpcFixture::Shown(car), "");
  f.loads.Complete("Model/Npc/npc@7_RU");  // the heading of the running leg: shown, mid fade-in
  EXPECT_EQ(NpcFixture::Shown(car), "RU");
  EXPECT_TRUE(car->FindChild("RU")->GetComponent<FadeInAndFadeOut>()->IsFadeIn);
  // Together with the first three ticks this makes 1.7 s. The first leg of 1.414 is then done and
  // the car is a little way into the second, heading down-right.
  for (int i = 0; i < 14; ++i) f.engine.Tick(0.1f);
  EXPECT_EQ(NpcFixture::Car(car).CurrDirection, "RD");
  EXPECT_EQ(NpcFixture::Shown(car), "") << "the RD model has not come yet";
  // Both cars asked for the same four addresses. Complete() answers the oldest open request, so
  // the first call for an address serves the first car and the next one the second car.
  f.loads.Complete("Model/Npc/npc@7_LU");  // the first car's: no leg of it
  EXPECT_EQ(NpcFixture::Shown(car), "");
  f.loads.Complete("Model/Npc/npc@7_LU");  // the second car's, on its heading
  f.loads.Complete("Model/Npc/npc@7_RU");  // the second car's, not its heading
  EXPECT_EQ(NpcFixture::Shown(other), "LU");
  EXPECT_FALSE(other->FindChild("RU")->activeSelf());
  f.loads.Complete("Model/Npc/npc@7_RD");
  EXPECT_EQ(NpcFixture::Shown(car), "RD");
  // This is a middle leg, where a model appears at full alpha at once; fading in belongs to the
  // first leg.
  EXPECT_FLOAT_EQ(Alpha(car->FindChild("RD")), 1);
  EXPECT_FALSE(car->FindChild("RD")->GetComponent<FadeInAndFadeOut>()->IsFadeIn);
  // A car destroyed while its models load gets nothing.
  const size_t lights = f.manager->carLights.size();
  f.engine.Destroy(other);
  f.loads.Complete("Model/Npc/npc@7_LD");
  f.loads.Complete("Model/Npc/npc@7_RD");
  EXPECT_EQ(f.manager->carLights.size(), lights);
  f.engine.Tick(0.1f);
}

TEST(NpcCarsTest, CarLightsFollowNightAndSkipDestroyedCars) {
  NpcFixture f;
  f.loads.immediate = true;
  // Night is set before a car exists, so the lights have to take on the current state when their
  // models are added later.
  f.manager->SetCarLight(1);
  engine::SceneObject* a = f.Create({{0, 0, 0}, {1, 1, 0}});
  engine::SceneObject* b = f.Create({{0, 0, 0}, {-1, 1, 0}});
  // Two cars with four models each and one tagged lamp per model. Lamps below hidden models count
  // as well, since activeSelf reads only a node's own flag.
  ASSERT_EQ(f.manager->carLights.size(), 8u);
  for (auto& light : f.manager->carLights) {
    EXPECT_TRUE(light->activeSelf());
    EXPECT_EQ(Queue(light.get()), NpcManager::kLightQueue);
  }
  f.engine.Destroy(b);
  f.manager->SetCarLight(0);
  EXPECT_EQ(f.manager->showCarLight, 0);
  ASSERT_EQ(f.manager->carLights.size(), 4u) << "a destroyed car's lights are dropped";
  for (auto& light : f.manager->carLights) {
    EXPECT_FALSE(light->activeSelf());
    // The lamp hangs below a model and the model below the car, so two steps up must lead to the
    // car that is left.
    EXPECT_EQ(light->parent()->parent(), a);
  }
  f.manager->SetCarLight(1);
  for (auto& light : f.manager->carLights) EXPECT_TRUE(light->activeSelf());
  f.manager->SetCarLight(2);  // anything but 1 is off
  for (auto& light : f.manager->carLights) EXPECT_FALSE(light->activeSelf());
  f.engine.Tick(0.1f);
}

TEST(NpcCarsTest, ChurnKeepsTheLightListBounded) {
  NpcFixture f;
  f.loads.immediate = true;
  size_t most = 0;
  for (int i = 0; i < 10000; ++i) {
    // Each round adds four lights, 40000 over the loop. The list may not rely on SetCarLight to
    // shed dead entries, since that is called only after the loop.
    engine::SceneObject* car = f.Create({{0, 0, 0}, {1, 1, 0}});
    ASSERT_NE(car, nullptr);
    f.engine.Destroy(car);
    most = std::max(most, f.manager->carLights.size());
    if (i % 100 == 99) f.engine.Tick(0.02f);
  }
  EXPECT_LT(most, 200u);
  f.manager->SetCarLight(1);
  EXPECT_TRUE(f.manager->carLights.empty());
  EXPECT_TRUE(f.map->children().empty());
}

TEST(NpcCarsTest, BadRoutesAndTemplatesCreateNoCar) {
  NpcFixture f;
  std::vector<std::string> errors;
  // The sink writes into the local errors vector by reference and has to be removed before that
  // vector goes away.
  const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::Error) errors.emplace_back(entry.text);
  });
  struct Case {
    const char* json;
    bool logged;
  };
  // A null or empty route is quietly no car. The others log one error each: cut-off text, an
  // object in place of the array, a missing z, a number given as a string, and text after a
  // complete array, which would parse only if pasted into a larger object.
  const Case cases[] = {{"null", false},
                        {"[]", false},
                        {"[{\"x\":1,\"y\":2", true},
                        {"{\"x\":1,\"y\":2,\"z\":0}", true},
                        {"[{\"x\":1,\"y\":2}]", true},
                        {"[{\"x\":\"1\",\"y\":2,\"z\":0},{\"x\":1,\"y\":2,\"z\":0}]", true},
                        {"[], \"data\": [{\"x\":1,\"y\":2,\"z\":0}]", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    errors.clear();
    f.manager->CreateNpc("7", c.json, 2, 1, 1);
    EXPECT_TRUE(f.map->children().empty());
    EXPECT_EQ(errors.size(), c.logged ? 1u : 0u);
  }
  // The route is checked before models are requested, so a bad one causes no loads.
  EXPECT_TRUE(f.loads.pending.empty());

  errors.clear();
  f.manager->NpcObj = nullptr;
  f.manager->CreateNpc("7", RouteJson({{0, 0, 0}, {1, 1, 0}}), 2, 1, 1);
  EXPECT_TRUE(f.map->children().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "NpcManager.CreateNpc: no car template (NpcObj) for \"7\"");
  engine::Log::RemoveSink(sink);

  // A template without a controller gives a car that is not started.
  auto plain = engine::SceneObject::CreateDetached("plain");
  f.manager->NpcObj = plain.get();
  // The car still stands on the first point of its route, (2, 3), and remains there because
  // nothing drives it.
  f.manager->CreateNpc("7", RouteJson({{2, 3, 0}, {1, 1, 0}}), 2, 1, 1);
  ASSERT_EQ(f.map->children().size(), 1u);
  f.engine.Tick(0.5f);
  EXPECT_EQ(f.manager->GetNpcObj()->transform()->position(), (Vector3{2, 3, 0}));
}

TEST(NpcCarsTest, HeadlightsArePlacedByHeadingAndFollowNight) {
  // turned tells whether the heading sets a rotation of its own. When false, the template's 30
  // degrees about z must survive, and euler is not used.
  struct Case {
    const char* model;
    Vector3 position;
    bool turned;
    Vector3 euler;
  };
  // The heading is looked for inside the model's name: "x_RU_LD" contains two and is treated as
  // RU. A name with none puts the light at the origin.
  const Case cases[] = {{"LU", {-0.49f, 0.28f, 0}, false, {}},
                        {"RU", {0.46f, 0.29f, 0}, true, {0, 180, 0}},
                        {"LD", {-0.48f, -0.28f, 0}, true, {180, 0, 0}},
                        {"RD", {0.46f, -0.30f, 0}, true, {180, 180, 0}},
                        {"x_RU_LD", {0.46f, 0.29f, 0}, true, {0, 180, 0}},
                        {"plain", {0, 0, 0}, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    NpcFixture f;
    auto headlight = engine::SceneObject::CreateDetached("npc@carlight");
    AddSprite(f.engine, *headlight);
    // An offset and a rotation that match no case, so a position left over from the template would
    // be noticed.
    headlight->transform()->setLocalPosition({0.1f, 0.2f, 0});
    headlight->transform()->setLocalEulerAngles({0, 0, 30});
    f.loads.templates["Model/Npc/npc@CarLight"] = headlight.get();
    f.manager->SetCarLight(1);
    engine::SceneObject* car = f.engine.CreateSceneObject("car", f.map);
    engine::SceneObject* model = f.engine.CreateSceneObject(c.model, car);
    // Switched off before the component is added, which shows that the load waits for the first
    // active frame and not for the component's creation.
    model->SetActive(false);
    auto* light = model->AddComponent<CarLight>();
    f.engine.Tick(0.1f);
    EXPECT_TRUE(f.loads.pending.empty()) << "a hidden model has not had its first frame";
    model->SetActive(true);
    f.engine.Tick(0.1f);
    f.loads.Complete("Model/Npc/npc@CarLight");
    engine::SceneObject* made = model->FindChild("CarLight");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(light->carLightObj.get(), made);
    const Vector3 p = made->transform()->localPosition();
    EXPECT_FLOAT_EQ(p.x, c.position.x);
    EXPECT_FLOAT_EQ(p.y, c.position.y);
    const engine::Quaternion want =
        c.turned ? engine::Quaternion::Euler(c.euler) : engine::Quaternion::Euler({0, 0, 30});
    const engine::Quaternion got = made->transform()->rotation();
    // A quaternion and its negative describe the same rotation. For unit quaternions the dot
    // product is 1 or -1 when the rotations agree, so the absolute value is compared.
    const float dot = want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w;
    EXPECT_NEAR(std::fabs(dot), 1, 1e-5);
    EXPECT_EQ(Queue(made), CarLight::kQueue);
    // The manager's night reaches the headlight.
    EXPECT_TRUE(made->activeSelf());
    ASSERT_EQ(f.manager->carLights.size(), 1u);
    f.manager->SetCarLight(0);
    EXPECT_FALSE(made->activeSelf());
    // The model's own switch works apart from the manager's: it lights this headlight while the
    // manager is still set to day.
    light->SetCarLight(true);
    EXPECT_TRUE(made->activeSelf());
  }
}

TEST(NpcCarsTest, FadeStepsUntilTheAlphaLeavesTheRange) {
  struct Case {
    bool fadeIn;
    float start;
    int clearedOn;  // the frame whose range test ends the fade
    float last;
  };
  // Frames of 0.1 s: +0.05 fading in, -0.03 fading out; the test comes before the step.
  const Case cases[] = {{true, 0.9f, 4, 1.05f}, {true, 1.0f, 2, 1.05f}, {false, 0.1f, 5, -0.02f},
                        {false, 0.0f, 2, -0.03f}, {true, 1.2f, 1, 1.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.fadeIn ? "in from " : "out from ") << c.start);
    engine::Engine engine;
    engine::SceneObject* model = engine.CreateSceneObject("RU");
    AddSprite(engine, *model)->material()->SetColor(FadeInAndFadeOut::kColorProperty, {1, 1, 1, c.start});
    engine::SceneObject* lamp = engine.CreateSceneObject("lamp", model);
    lamp->setTag("CarLight");
    AddSprite(engine, *lamp);
    // The statement below picks one of the two flags as its target, so exactly one fade is
    // running.
    auto* fade = model->AddComponent<FadeInAndFadeOut>();
    (c.fadeIn ? fade->IsFadeIn : fade->IsFadeOut) = true;
    int frame = 0;
    while (frame < 20 && (fade->IsFadeIn || fade->IsFadeOut)) {
      const float before = Alpha(model);
      engine.Tick(0.1f);
      ++frame;
      // Skipped on the frame that ends the fade, because no step is taken there. Otherwise a model
      // going from 0.9 to 0.95 has its lamp at 1.0.
      if (fade->IsFadeIn || fade->IsFadeOut) {
        // The light runs one step ahead of the model.
        EXPECT_NEAR(Alpha(lamp), Alpha(model) + (Alpha(model) - before), 1e-5);
      }
    }
    EXPECT_EQ(frame, c.clearedOn);
    EXPECT_NEAR(Alpha(model), c.last, 1e-5);
  }
}

TEST(NpcCarsTest, FadeSwitchesEffectNodesAndNightNodesOnlyAtNight) {
  for (int night : {0, 1}) {
    SCOPED_TRACE(night);
    engine::Engine engine;
    engine::SceneObject* map = engine.CreateSceneObject("map");
    // The manager sits on the map, two levels above the model, so the fade has to find the night
    // setting further up the tree.
    map->AddComponent<NpcManager>()->SetCarLight(night);
    engine::SceneObject* model = engine.CreateSceneObject("LD", engine.CreateSceneObject("car", map));
    AddSprite(engine, *model)->material()->SetColor(FadeInAndFadeOut::kColorProperty, {1, 1, 1, 0});
    engine::SceneObject* effect = engine.CreateSceneObject("uieffect_dust", model);
    // Placed below the effect node and not directly below the model, so the search must reach
    // deeper than direct children.
    engine::SceneObject* glow = engine.CreateSceneObject("night_glow", effect);
    effect->SetActive(false);
    glow->SetActive(false);
    auto* fade = model->AddComponent<FadeInAndFadeOut>();
    fade->IsFadeIn = true;
    engine.Tick(0.1f);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(glow->activeSelf(), night == 1);
    fade->IsFadeIn = false;
    fade->IsFadeOut = true;
    // Switched on by hand, so that in the daytime pass too there is something for the fade-out to
    // switch off.
    glow->SetActive(true);
    engine.Tick(0.1f);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_FALSE(glow->activeSelf());

    // Without a sprite material there is nothing to fade: the flag stays, nothing moves.
    engine::SceneObject* bare = engine.CreateSceneObject("bare", model);
    engine::SceneObject* bareEffect = engine.CreateSceneObject("uieffect", bare);
    bareEffect->SetActive(false);
    auto* bareFade = bare->AddComponent<FadeInAndFadeOut>();
    bareFade->IsFadeIn = true;
    engine.Tick(0.1f);
    EXPECT_TRUE(bareFade->IsFadeIn);
    EXPECT_FALSE(bareEffect->activeSelf());
  }
}

TEST(NpcCarsTest, AModelBackOnAMiddleLegGetsItsLightsBack) {
  NpcFixture f;
  f.loads.immediate = true;
  // RU, RD, RU, RD: the model of the last leg comes back on the second leg of the next round.
  engine::SceneObject* car = f.Create({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, 2, 0);
  engine::SceneObject* rd = car->FindChild("RD");
  engine::SceneObject* lamp = rd->FindChild("lamp");
  engine::SceneObject* effect = rd->FindChild("uieffect_smoke");
  bool fadedOut = false;
  int frames = 0;
  for (; frames < 400; ++frames) {
    f.engine.Tick(0.05f);
    NpcController& npc = NpcFixture::Car(car);
    // Index 4 is the last leg, and an alpha below 0.9 proves that its fade-out has begun. Only
    // then does Index 2 mean the second round; without the flag the loop would stop in the first.
    if (npc.Index == 4 && !npc.MoveEnd && Alpha(rd) < 0.9f) fadedOut = true;
    if (fadedOut && npc.Index == 2 && !npc.MoveEnd) break;
  }
  ASSERT_TRUE(fadedOut);
  ASSERT_LT(frames, 400);
  EXPECT_EQ(NpcFixture::Shown(car), "RD");
  EXPECT_FLOAT_EQ(Alpha(rd), 1);
  EXPECT_FLOAT_EQ(Alpha(lamp), 1);
  EXPECT_TRUE(effect->activeSelf());
}

TEST(NpcCarsTest, TheCarTemplateComesFromTheBundleOrTheMapsTree) {
  // Knows a single reference and answers null for others, which leaves "cars/template" to be
  // looked up in the scene tree.
  struct Assets final : engine::AssetResolver {
    engine::SceneObject* car = nullptr;
    engine::Object* Resolve(std::string_view reference) const override { return reference == "npc@car" ? car : nullptr; }
  };
  engine::Engine engine;
  auto bundled = engine::SceneObject::CreateDetached("npc@car");
  Assets assets;
  assets.car = bundled.get();
  engine::SceneObject* map = engine.CreateSceneObject("map");
  engine::SceneObject* inTree = engine.CreateSceneObject("cars", map);
  engine.CreateSceneObject("template", inTree);
  for (const char* reference : {"npc@car", "cars/template"}) {
    SCOPED_TRACE(reference);
    engine::SceneObject* holder = engine.CreateSceneObject("npc", map);
    // Kept inactive while the component is added and filled, so that Awake runs on activation,
    // when the reference has been read.
    holder->SetActive(false);
    auto* manager = holder->AddComponent<NpcManager>();
    manager->Deserialize(nlohmann::json{{"NpcObj", reference}}, assets);
    holder->SetActive(true);
    // From the holder "npc" the path "cars/template" leads nowhere, because "cars" is its sibling
    // and not its child. The result stays null until the path goes up first.
    EXPECT_EQ(manager->NpcObj.get(), reference == std::string("npc@car") ? bundled.get() : nullptr);
    if (reference != std::string("npc@car")) {
      // Paths start at the manager's own object.
      manager->Deserialize(nlohmann::json{{"NpcObj", "../cars/template"}}, assets);
      // Called by hand, since activation has already happened and the new reference still has to
      // be resolved.
      manager->Awake();
      EXPECT_EQ(manager->NpcObj.get(), inTree->FindChild("template"));
    }
  }
}

TEST(NpcCarsTest, ScriptsDriveTheCars) {
  NpcFixture f;
  f.loads.immediate = true;
  // Declared after the fixture, so the Lua state closes before the engine and the objects handed
  // to scripts go away.
  lua::State state;
  // The binding list is shared by the whole process. It is emptied before use and again after
  // binding, so registrations from one test do not pile up in the next.
  lua::BindingList::Instance().Clear();
  lua::RegisterEngineLuaBindings();
  Tessaro::RegisterWorldLuaBindings();
  lua::BindingList::Instance().BindAll(state);
  lua::BindingList::Instance().Clear();
  state.DoString(R"(
    function Make(m)
      local template = m.NpcObj
      m:CreateNpc("7", '[{"x":0,"y":0,"z":0},{"x":1,"y":1,"z":0}]', 2, 2.5, 3)
      m:SetCarLight(1)
      return m:GetNpcObj(), template
    end
    function Reroute(c)
      c:NpcMoveStart({{x = 4, y = 4, z = 0}, {x = 3, y = 5, z = 0}, {x = 2, y = 4, z = 0}}, 4, 2)
    end
    function Clear(m) m.NpcObj = nil end
    function Light(l, on) l:SetCarLight(on) end
  )",
                 "npc");
  // Remembered so that the end of the test can show that the calls left nothing behind on the Lua
  // stack.
  const int top = lua_gettop(state.raw());
  auto made = state.CallByName("Make", f.manager);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->size(), 2u);
  engine::SceneObject* car = f.manager->NPC.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(made->at(0).AsObject(), car);
  EXPECT_EQ(made->at(1).AsObject(), f.carTemplate.get());
  EXPECT_EQ(f.manager->showCarLight, 1);
  EXPECT_EQ(NpcFixture::Car(car).Speed, 2.5f);
  EXPECT_EQ(NpcFixture::Car(car).CD, 3);

  state.CallByName("Reroute", &NpcFixture::Car(car));
  EXPECT_EQ(NpcFixture::Car(car).MovePointList.size(), 3u);
  // The new route starts from (4, 4) to (3, 5), which is up-left. The heading changes within the
  // call, before a frame has run.
  EXPECT_EQ(NpcFixture::Car(car).CurrDirection, "LU");
  EXPECT_EQ(NpcFixture::Car(car).CD, 2);

  auto* light = car->FindChild("LU")->AddComponent<CarLight>();
  // No headlight has been made here: no frame has run since the component was added, and the
  // fixture registers no template for it. The wish is kept in showLight all the same.
  state.CallByName("Light", light, true);
  EXPECT_TRUE(light->showLight);
  state.CallByName("Clear", f.manager);
  EXPECT_FALSE(f.manager->NpcObj);
  EXPECT_EQ(lua_gettop(state.raw()), top);
}

}  // namespace

namespace {

// Takes another object away when its own object is switched off.
class TakesAwayOnDisable : public engine::Component {
 public:
  // May be empty, in which case switching the object off takes nothing away.
  engine::Ref<engine::SceneObject> victim;
  void OnDisable() override {
    if (engine::SceneObject* v = victim.get()) engine::Destroy(v);
  }
};

// A model's switch-off at the route's end may take other models away: the rest are
// still hidden and the car goes on counting.
TEST(NpcCarsTest, AModelThatTakesASiblingAwayWhenHiddenLeavesTheRestHidden) {
  NpcFixture f;
  f.loads.immediate = true;
  engine::SceneObject* car = f.Create({{0, 0, 0}, {1, 1, 0}}, 1000, 1);
  ASSERT_NE(car, nullptr);
  auto* taker = car->FindChild("RU")->AddComponent<TakesAwayOnDisable>();
  taker->victim = car->FindChild("LU");
  // Shown as a second model on purpose. If removing LU made the hiding loop skip a neighbour, this
  // one could stay visible and Shown() would report it.
  car->FindChild("LD")->SetActive(true);
  f.engine.Tick(0.5f);  // arrives
  f.engine.Tick(0.5f);  // the route's end: everything hidden
  EXPECT_EQ(car->FindChild("LU"), nullptr);
  EXPECT_EQ(NpcFixture::Shown(car), "");
  // Only the second frame counts towards the cooldown; the arriving frame adds nothing.
  EXPECT_FLOAT_EQ(NpcFixture::Car(car).CountTime, 0.5f);
}

// SetModel from a script: a model under a car in the scene, none under a car outside
// it (the template itself).
TEST(NpcCarsTest, ScriptsAddModelsOnlyToCarsInTheScene) {
  NpcFixture f;
  f.loads.immediate = true;
  engine::SceneObject* car = f.Create({{0, 0, 0}, {1, 1, 0}});
  ASSERT_NE(car, nullptr);
  lua::State state;
  lua::BindingList::Instance().Clear();
  lua::RegisterEngineLuaBindings();
  Tessaro::RegisterWorldLuaBindings();
  lua::BindingList::Instance().BindAll(state);
  lua::BindingList::Instance().Clear();
  state.DoString(R"(
    function Add(m, car)
      m:SetModel("Model/Npc/npc@7_LU", car, "Spare", true)
      m:SetModel("Model/Npc/npc@7_LU", m.NpcObj, "LU", false)
    end
  )",
                 "models");
  // Both SetModel calls use a template with one lamp. A rise of exactly one therefore shows that
  // the call for the car outside the scene registered no light either.
  const size_t lights = f.manager->carLights.size();
  state.CallByName("Add", f.manager, car);
  engine::SceneObject* spare = car->FindChild("Spare");
  ASSERT_NE(spare, nullptr);
  EXPECT_FALSE(spare->activeSelf());
  EXPECT_EQ(f.manager->carLights.size(), lights + 1) << "the spare model's light";
  EXPECT_EQ(f.carTemplate->FindChild("LU"), nullptr);
}

}  // namespace
