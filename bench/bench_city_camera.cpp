// The city camera under a pan: one frame of a 5,000-node map with 200 disaster
// sections (trigger boxes) while a finger drags back and forth, so every frame is a
// drag step with its bounds computation, the view box and the physics step over the
// sections. The baseline in the same run is the same scene and the same touches with
// a camera object that carries no city camera: compare the two (the machine is
// shared). GetTriggerSection is timed with 200 sections in view.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "world/camera/CameraForMap.h"
#include "world/map/MapMgrConfig.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace {

using namespace engine;

constexpr int kNodes = 5000;
constexpr int kSections = 200;

struct City {
  Engine engine;
  SceneObject* cameraObject = nullptr;
  world::CameraForMap* cam = nullptr;

  explicit City(bool withCamera) {
    Log::SetStderrEnabled(false);
    Screen::SetResolution(1920, 1080);
    engine.CreateSceneObject("mapMgr")->AddComponent<world::LuaTouchDispatcher>();
    SceneObject* map = engine.CreateSceneObject("map");
    for (int i = 0; i < kNodes; ++i) {
      SceneObject* node = engine.CreateSceneObject("n" + std::to_string(i), map);
      const float x = static_cast<float>(i % 71) * 0.63f - 22, y = static_cast<float>(i / 71) * 0.55f - 19;
      node->transform()->setPosition({x, y, 0});
      if (i % (kNodes / kSections) == 0) {
        node->setTag("DisasterSection");
        auto* box = node->AddComponent<BoxCollider2D>();
        box->setIsTrigger(true);
        box->setSize({2, 2});
      }
    }
    cameraObject = engine.CreateSceneObject("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(10);
    cameraObject->AddComponent<BoxCollider2D>()->setIsTrigger(true);
    if (withCamera) {
      cam = cameraObject->AddComponent<world::CameraForMap>();
      world::MapMgrConfig config;
      config.mapWidth = 45.06f;
      config.mapHeight = 39.02f;
      config.minScale = 5.5f;
      config.maxScale = 15;
      cam->SetNowMapConfig(config);
      cam->HandleBoundaryAndPosImmediately(0);
    }
    engine.Tick(0.02f);
    engine.input().TouchDown(0, {960, 540});
    engine.Tick(0.02f);
  }

  // One frame with the finger 12 px further one way or the other.
  void Frame(int i) {
    const float x = 960 + static_cast<float>((i / 20) % 2 == 0 ? i % 20 : 20 - i % 20) * 12;
    engine.input().TouchMove(0, {x, 540});
    engine.Tick(1 / 30.0f);
  }
};

void PanFrame(benchmark::State& state, bool withCamera) {
  City city(withCamera);
  int i = 0;
  for (auto _ : state) city.Frame(++i);
  state.counters["nodes"] = kNodes;
  if (city.cam) state.counters["inView"] = static_cast<double>(city.cam->stayingSection.size());
}

void BM_CityPanFrame(benchmark::State& state) { PanFrame(state, true); }
void BM_CityPanFrameBaseline(benchmark::State& state) { PanFrame(state, false); }

void BM_GetTriggerSection(benchmark::State& state) {
  City city(true);
  // Zoomed out until the view covers the whole map.
  city.engine.Find("Main Camera")->GetComponent<Camera>()->setOrthographicSize(30);
  city.engine.Tick(0.02f);
  city.engine.Tick(0.02f);
  for (auto _ : state) benchmark::DoNotOptimize(city.cam->GetTriggerSection());
  state.counters["sections"] = static_cast<double>(city.cam->stayingSection.size());
}

BENCHMARK(BM_CityPanFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityPanFrameBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetTriggerSection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
