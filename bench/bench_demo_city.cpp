// One frame of the demo's city under a pan: the city template of the demo content
// (buildings, the fountain item, the district, the section, the looping background,
// the night overlay) laid out in a grid of copies until 200 map items stand on the
// map, plain nodes added up to 5,000, the city camera on the main camera and a finger
// dragging back and forth, so every frame is a drag step. Beside it in the same run:
// the same map with a main camera that carries no city camera, and 5,000 plain
// nodes with a bare camera under the same touches. Compare the figures within one
// run (the machine is shared).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "world/Registration.h"
#include "world/camera/CameraForMap.h"
#include "world/map/MapMgrConfig.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace {

using namespace engine;

constexpr int kNodes = 5000;
constexpr int kItems = 200;
constexpr float kCityWidth = 32, kCityHeight = 20;  // one copy, as the demo's map

nlohmann::json CityTemplate() {
  std::ifstream in(std::string(TESSARO_DEMO_CONTENT) + "/update/model/map/map/map@City.prefab.json");
  if (!in) throw std::runtime_error("the demo's city template is missing");
  return nlohmann::json::parse(in);
}

int CountNodes(const SceneObject& o) {
  int n = 1;
  for (const auto& child : o.children()) n += CountNodes(*child);
  return n;
}

struct City {
  Engine engine;
  world::CameraForMap* cam = nullptr;
  int items = 0;
  int nodes = 0;

  enum class Kind { City, CityWithoutCameraController, PlainNodes };

  explicit City(Kind kind) {
    Log::SetStderrEnabled(false);
    Tessaro::RegisterWorldComponents();
    Screen::SetResolution(1920, 1080);
    engine.CreateSceneObject("mapMgr")->AddComponent<world::LuaTouchDispatcher>();
    SceneObject* map = engine.CreateSceneObject("map");
    int columns = 1;
    if (kind != Kind::PlainNodes) {
      auto made = BuildSceneTree(CityTemplate(), NoAssets{});
      const int perCopy = std::max(1, CountItems(*made));
      const int copies = (kItems + perCopy - 1) / perCopy;
      columns = 5;
      for (int i = 0; i < copies; ++i) {
        SceneObject* copy = engine.Instantiate(*made);
        copy->transform()->SetParent(map->transform(), false);
        copy->transform()->setLocalPosition({(static_cast<float>(i % columns) - 2) * kCityWidth,
                                             (static_cast<float>(i / columns) - 1.5f) * kCityHeight, 0});
        items += perCopy;
      }
    }
    nodes = CountNodes(*map);
    for (int i = 0; nodes < kNodes; ++i, ++nodes) {
      SceneObject* node = engine.CreateSceneObject("n" + std::to_string(i), map);
      const float x = static_cast<float>(i % 71) * 0.63f - 22, y = static_cast<float>(i / 71) * 0.55f - 19;
      node->transform()->setPosition({x, y, 0});
    }
    SceneObject* cameraObject = engine.CreateSceneObject("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(6);
    cameraObject->AddComponent<BoxCollider2D>()->setIsTrigger(true);
    if (kind == Kind::City) {
      cam = cameraObject->AddComponent<world::CameraForMap>();
      world::MapMgrConfig config;
      config.mapWidth = kCityWidth * static_cast<float>(columns);
      config.mapHeight = kCityHeight * 4;
      config.minScale = 5;
      config.maxScale = 8;
      config.defaultScale = 6;
      cam->SetNowMapConfig(config);
      cam->HandleBoundaryAndPosImmediately(0);
    }
    engine.Tick(0.02f);
    engine.input().TouchDown(0, {960, 540});
    engine.Tick(0.02f);
  }

  // Buildings and clickable items of one copy.
  static int CountItems(const SceneObject& root) {
    int n = 0;
    for (auto* c : root.GetComponentsInChildren<Component>(true))
      if (c->className() == "BuildingItem" || c->className() == "mapItem") ++n;
    return n;
  }

  // One frame with the finger 12 px further one way or the other.
  void Frame(int i) {
    const float x = 960 + static_cast<float>((i / 20) % 2 == 0 ? i % 20 : 20 - i % 20) * 12;
    engine.input().TouchMove(0, {x, 540});
    engine.Tick(1 / 30.0f);
  }
};

void PanFrame(benchmark::State& state, City::Kind kind) {
  City city(kind);
  Transform* camera = city.engine.Find("Main Camera")->transform();
  float left = camera->position().x, right = left;
  int i = 0;
  for (auto _ : state) {
    city.Frame(++i);
    left = std::min(left, camera->position().x);
    right = std::max(right, camera->position().x);
  }
  state.counters["panned"] = right - left;  // world units the camera swept
  state.counters["nodes"] = city.nodes;
  state.counters["items"] = city.items;
}

void BM_CityPanFrame(benchmark::State& state) { PanFrame(state, City::Kind::City); }
void BM_CityPanFrameNoCameraController(benchmark::State& state) {
  PanFrame(state, City::Kind::CityWithoutCameraController);
}
void BM_PlainNodesPanFrame(benchmark::State& state) { PanFrame(state, City::Kind::PlainNodes); }

BENCHMARK(BM_CityPanFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityPanFrameNoCameraController)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainNodesPanFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
