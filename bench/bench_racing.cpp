// One racing step: the player (burning), the rival (changing lanes between the road
// edges) and 50, 200 or 800 cars of types 2, 3 and 4, with a script dispatcher whose
// "ConvertRacingSpeed" returns one number and whose "DispaterRacingEvent" counts,
// and with no dispatcher (the host's own conversion, events dropped). The baseline
// beside it is the same field of bodies and boxes stepped with no car logic.
// Counters: script calls per step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/PrefabSource.h"
#include "core/RacingLinks.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/Rigidbody2D.h"
#include "platform/engine/render/Screen.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "racing/CarMgr.h"
#include "racing/LuaBindings.h"
#include "racing/TrackMgr.h"

namespace {

using namespace engine;

constexpr int kSteps = 3000;

class LuaDispatcher : public Component, public Tessaro::RacingDispatcher {
 public:
  std::optional<std::vector<lua::Value>> ConvertRacingSpeed(float speed) override {
    ++calls;
    return convert.CallMulti(table, speed);
  }
  void DispaterRacingEvent(int type, Component* car, const lua::Value& p1, const lua::Value& p2) override {
    ++calls;
    dispatch.Call(table, type, car, p1, p2);
  }
  lua::Table table;
  lua::Function convert, dispatch;
  int64_t calls = 0;
};

std::unique_ptr<SceneObject> CarTemplate(bool withCar) {
  auto t = SceneObject::CreateDetached("car");
  t->AddComponent<Rigidbody2D>();
  t->AddComponent<BoxCollider2D>()->setSize({0.8f, 1.6f});
  if (withCar) t->AddComponent<CarMgr>();
  return t;
}

// Cars spread over 8 lanes and the screen's height, a lane neighbour apart.
Vector3 Place(int i) {
  return {static_cast<float>(i % 8) * 1.2f - 4.2f, 4 + static_cast<float>(i / 8 % 40) * 1.8f, 0};
}

// Ticks kSteps fixed frames per iteration, timing only the ticks; records
// "us/step" and returns the steps run.
int64_t TimeSteps(benchmark::State& state, Engine& engine) {
  int64_t steps = 0;
  std::chrono::duration<double> elapsed{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) engine.Tick(0.02f);
    elapsed += std::chrono::steady_clock::now() - start;
    steps += kSteps;
  }
  state.counters["us/step"] = elapsed.count() * 1e6 / static_cast<double>(steps);
  return steps;
}

void Race(benchmark::State& state, bool withScripts) {
  Log::SetStderrEnabled(false);
  Engine engine;
  Screen::SetResolution(1080, 1920);
  lua::State lua;
  LuaDispatcher* dispatcher = nullptr;
  if (withScripts) {
    lua::BindEngine(lua);
    Tessaro::BindRacing(lua);
    lua.DoString(R"(
      D = { count = 0 }
      function D:ConvertRacingSpeed(speed) return speed / 30 end
      function D:DispaterRacingEvent(t, car, p1, p2) self.count = self.count + 1 end
    )", "bench");
    dispatcher = engine.CreateSceneObject("mapMgr")->AddComponent<LuaDispatcher>();
    dispatcher->table = lua.Globals().Get<lua::Table>("D");
    dispatcher->convert = dispatcher->table.Get<lua::Function>("ConvertRacingSpeed");
    dispatcher->dispatch = dispatcher->table.Get<lua::Function>("DispaterRacingEvent");
  }
  auto carTemplate = CarTemplate(true);
  auto segment = SceneObject::CreateDetached("segment");
  segment->setTag("Track");
  for (float x : {-5.6f, 5.6f}) {
    auto* edge = segment->AddComponent<BoxCollider2D>();
    edge->setOffset({x, 0});
    edge->setSize({1, 10.24f});
  }
  Tessaro::PrefabSource::Install([&](std::string_view uri, Tessaro::PrefabSource::Callback cb) {
    cb(uri == "track" ? segment.get() : carTemplate.get());
  });

  SceneObject* root = engine.CreateSceneObject("RacingMap");
  SceneObject* trackObject = engine.CreateSceneObject("Track", root);
  engine.CreateSceneObject("Player", root);
  engine.CreateSceneObject("Npc", root);
  auto* track = trackObject->AddComponent<TrackMgr>();
  for (int i = 0; i < 3; ++i) track->tracks.emplace_back(engine.CreateSceneObject("slot", trackObject));
  track->outfitSpeedX = 0;
  track->outfitSpeedY = 0;
  track->fireHarm = 0.001f;  // burning all race long without wrecking
  track->LoadTrack("track");
  const int n = static_cast<int>(state.range(0));
  track->LoadCar(0, "car", 0, {0, 1, 0}, 300, 0.01f, 100, 100, 0, 0, 0, 0);
  track->LoadCar(1, "car", 1, {-3, 1, 0}, 300, 0.01f, 100, 100, 0, 0, 0, 0);
  for (int i = 0; i < n; ++i)
    track->LoadCar(2 + i, "car", 2 + i % 3, Place(i), 300, 0.01f, 1e9f, 100, 0, 0, 0, 0);
  engine.Tick(0.02f);
  track->hasStart = true;
  track->player()->isFire = true;
  track->player()->isInvincible = true;

  const int64_t callsBefore = dispatcher ? dispatcher->calls : 0;
  const int64_t steps = TimeSteps(state, engine);
  state.counters["cars"] = static_cast<double>(root->GetComponentsInChildren<CarMgr>().size());
  state.counters["calls/step"] =
      dispatcher ? static_cast<double>(dispatcher->calls - callsBefore) / static_cast<double>(steps) : 0;
  Tessaro::PrefabSource::Install(nullptr);
}

void BM_RaceWithScripts(benchmark::State& state) { Race(state, true); }
void BM_RaceNative(benchmark::State& state) { Race(state, false); }

// The same bodies and boxes stepped by the engine with no car logic.
void BM_BaselineBodies(benchmark::State& state) {
  Log::SetStderrEnabled(false);
  Engine engine;
  auto carTemplate = CarTemplate(false);
  const int n = static_cast<int>(state.range(0)) + 2;
  for (int i = 0; i < n; ++i) engine.Instantiate(*carTemplate)->transform()->setPosition(Place(i));
  engine.Tick(0.02f);
  TimeSteps(state, engine);
}

}  // namespace

BENCHMARK(BM_RaceWithScripts)->Arg(50)->Arg(200)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceNative)->Arg(50)->Arg(200)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineBodies)->Arg(50)->Arg(200)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
