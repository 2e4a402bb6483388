// NPC cars: 500 cars driving 10-point routes for 36,000 frames at 1/60 s (ten
// minutes of map time), each with its four direction models (sprite, fade, a
// tagged light, a night and an effect node), restarting without cooldown. The
// baseline beside it is the same field of objects, each moved along the same route
// by a bare component with no heading, fade or light work. Counter: us per frame
// per car.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/NpcCarParts.h"
#include "core/PrefabSource.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Renderer.h"
#include "world/npc/FadeInAndFadeOut.h"
#include "world/npc/NpcController.h"
#include "world/npc/NpcManager.h"

namespace {

using namespace engine;
using npcbench::CarModel;
using npcbench::Mover;
using npcbench::RouteJson;

constexpr int kCars = 500;
constexpr int kPoints = 10;
constexpr int kFrames = 36000;
constexpr float kFrame = 1.0f / 60;

// A zigzag of diagonal legs, each car's route shifted so that they spread out.
std::vector<Vector3> Route(int car) {
  std::vector<Vector3> points;
  const float x0 = static_cast<float>(car % 25) * 3, y0 = static_cast<float>(car / 25) * 3;
  for (int i = 0; i < kPoints; ++i) points.push_back({x0 + static_cast<float>(i), y0 + static_cast<float>(i % 2), 0});
  return points;
}

// Runs kFrames frames per iteration, timing only the ticks.
void TimeFrames(benchmark::State& state, Engine& engine) {
  std::chrono::duration<double> elapsed{};
  int64_t frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine.Tick(kFrame);
    elapsed += std::chrono::steady_clock::now() - start;
    frames += kFrames;
  }
  state.counters["us/frame/car"] = elapsed.count() * 1e6 / static_cast<double>(frames) / kCars;
}

void BM_NpcCars(benchmark::State& state) {
  Log::SetStderrEnabled(false);
  Engine engine;
  auto carTemplate = SceneObject::CreateDetached("car");
  carTemplate->AddComponent<world::NpcController>();
  auto model = CarModel(engine, true);
  Tessaro::PrefabSource::Install([&](std::string_view, Tessaro::PrefabSource::Callback cb) { cb(model.get()); });
  SceneObject* map = engine.CreateSceneObject("map");
  auto* manager = map->AddComponent<world::NpcManager>();
  manager->NpcObj = carTemplate.get();
  manager->SetCarLight(1);
  for (int i = 0; i < kCars; ++i) manager->CreateNpc(std::to_string(i), RouteJson(Route(i)), kPoints, 1, 0);
  TimeFrames(state, engine);
  state.counters["cars"] = static_cast<double>(map->children().size());
  Tessaro::PrefabSource::Install(nullptr);
}

void BM_BaselineMovers(benchmark::State& state) {
  Log::SetStderrEnabled(false);
  Engine engine;
  auto model = CarModel(engine, false);
  SceneObject* map = engine.CreateSceneObject("map");
  for (int i = 0; i < kCars; ++i) {
    SceneObject* car = engine.CreateSceneObject(std::to_string(i), map);
    for (int m = 0; m < 4; ++m) engine.Instantiate(*model, car)->SetActive(m == 0);
    auto* mover = car->AddComponent<Mover>();
    mover->route = Route(i);
    car->transform()->setPosition(mover->route[0]);
  }
  TimeFrames(state, engine);
}

}  // namespace

BENCHMARK(BM_BaselineMovers)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcCars)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
