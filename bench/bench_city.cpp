// A frame of the city map under a pan: a 5,000-node city map (a map object, 200
// disaster sections, 200 map items each with its "UIPanel" button, ten department
// areas, a looping background and decorations) loaded through the map manager's
// city path, the city camera on the main camera, the UI stage, and a finger
// dragging back and forth through the engine's input every frame. The night frame
// is the same city switched to night with 200 NPC cars driving 10-point routes,
// their direction models coming from an in-memory template source.
//
// The baselines in the same run are the same trees, cameras, panels and touches
// with none of the city's components (no map manager, map object, sections, map
// items, areas, loop, city camera or NPC cars); at night each car is moved along
// its route by a bare component. Compare each frame with its baseline: the machine
// is shared. Counters: nodes in the scene, sections in view, cars.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/NpcCarParts.h"
#include "core/PrefabSource.h"
#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIObjectFactory.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/UIPanel.h"
#include "world/camera/CameraForMap.h"
#include "world/map/DepartmentArea.h"
#include "world/map/LoopMap.h"
#include "world/map/MapMgr.h"
#include "world/map/mapItem.h"
#include "world/map/mapObj.h"
#include "world/npc/FadeInAndFadeOut.h"
#include "world/npc/NpcController.h"
#include "world/npc/NpcManager.h"
#include "world/sections/SecMgr.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace {

using namespace engine;
using npcbench::CarModel;
using npcbench::Mover;
using npcbench::RouteJson;

constexpr int kNodes = 5000;
constexpr int kSections = 200;
constexpr int kItems = 200;
constexpr int kDepartments = 10;
constexpr int kCars = 200;
constexpr int kRoutePoints = 10;
constexpr float kMapWidth = 45.06f, kMapHeight = 39.02f;
constexpr float kFrame = 1 / 30.0f;
constexpr const char* kCityUri = "Map/city_1";

// The map items' button: package "City" with a button component "Btn".
constexpr const char* kPackage = R"({
  "id": "cb01", "name": "City",
  "items": [ { "id": "c1", "name": "Btn", "type": "component", "width": 100, "height": 40,
               "extension": "Button", "file": "Btn" } ] })";
constexpr const char* kButton = R"(<component size="100,40">
  <displayList>
    <text id="t0" name="title" xy="10,10" size="80,20" fontSize="20" text="shop"/>
  </displayList>
  <Button title="shop"/>
</component>)";

void AddCityPackage() {
  AssetBundleWriter description("ui/city");
  description.AddText(std::string(gui::UIPackage::kDescriptionAsset), kPackage);
  AssetBundleWriter resources("ui/city_res");
  resources.AddText("Btn", kButton);
  gui::UIPackage::AddPackage(AssetBundle::LoadFromMemory(description.ToBytes()),
                             AssetBundle::LoadFromMemory(resources.ToBytes()));
}

// A point of the map's rectangle (centred on 0) for the i-th of n objects.
Vector3 Spread(int i, int n, float salt) {
  const int columns = 1 + static_cast<int>(std::sqrt(static_cast<float>(n)));
  const float dx = kMapWidth / static_cast<float>(columns), dy = kMapHeight / static_cast<float>(columns);
  return {-kMapWidth / 2 + (static_cast<float>(i % columns) + 0.5f) * dx + salt,
          -kMapHeight / 2 + (static_cast<float>(i / columns) + 0.5f) * dy - salt, 0};
}

std::vector<Vector2> Square(float half) { return {{-half, -half}, {half, -half}, {half, half}, {-half, half}}; }

// Builds the city map template; `city` false leaves every city component out.
class CityBuilder {
 public:
  CityBuilder(Engine& engine, bool city)
      : city_(city), material_(engine.Adopt(std::make_unique<Material>("Sprites/Default"))) {}

  std::unique_ptr<SceneObject> Build() {
    auto root = SceneObject::CreateDetached("city_1");
    nodes_ = 1;
    if (city_) root->AddComponent<world::mapObj>();
    SceneObject* night = Child(*root, "night");
    for (int i = 0; i < 20; ++i) Sprite(*Child(*night, "glow" + std::to_string(i)), Spread(i, 20, 0.3f));

    SceneObject* bg = Child(*root, "bg");
    std::vector<SceneObject*> tiles;
    for (int i = 0; i < 4; ++i) tiles.push_back(Sprite(*Child(*bg, "t" + std::to_string(i)), {}));

    SceneObject* sections = Child(*root, "sections");
    for (int i = 0; i < kSections; ++i) {
      SceneObject* s = Child(*sections, "sec" + std::to_string(i));
      s->transform()->setPosition(Spread(i, kSections, 0.1f));
      s->setTag(std::string(world::CameraForMap::kSectionTag));
      auto* box = s->AddComponent<BoxCollider2D>();
      box->setIsTrigger(true);
      box->setSize({2, 2});
      s->AddComponent<PolygonCollider2D>()->setPoints(Square(1));
      Sprite(*Child(*s, "ground"), {});
      Sprite(*Child(*s, "roof"), {});
      if (city_) s->AddComponent<world::SecMgr>();
    }

    SceneObject* items = Child(*root, "items");
    for (int i = 0; i < kItems; ++i) {
      SceneObject* item = Child(*items, "shop_" + std::to_string(i));
      item->transform()->setPosition(Spread(i, kItems, 0.6f));
      item->AddComponent<PolygonCollider2D>()->setPoints(Square(0.5f));
      Sprite(*item, {});
      auto* panel = Child(*item, std::string(world::mapItem::kPanelChild))->AddComponent<gui::UIPanel>();
      panel->packageName = "City";
      panel->componentName = "Btn";
      if (city_) item->AddComponent<world::mapItem>();
    }

    SceneObject* departments = Child(*root, "departments");
    for (int i = 0; i < kDepartments; ++i) {
      SceneObject* number = Child(*departments, std::to_string(i + 1));
      SceneObject* area = Child(*number, "area");
      area->transform()->setPosition(Spread(i, kDepartments, 0));
      area->AddComponent<PolygonCollider2D>()->setPoints(Square(3));
      if (city_) area->AddComponent<world::DepartmentArea>();
    }

    SceneObject* npc = Child(*root, "npc");
    if (city_) npc->AddComponent<world::NpcManager>();

    SceneObject* decor = Child(*root, "decor");
    const int rest = kNodes - nodes_;
    for (int i = 0; i < rest; ++i) Sprite(*Child(*decor, "d" + std::to_string(i)), Spread(i, rest, 0.2f));

    if (city_) {
      auto* loop = bg->AddComponent<world::LoopMap>();
      loop->mapWidth = kMapWidth;
      loop->mapHeight = kMapHeight;
      for (SceneObject* tile : tiles) loop->baseMaps.emplace_back(tile);
      root->GetComponent<world::mapObj>()->nightObj = night;
    }
    return root;
  }

  int nodes() const { return nodes_; }

 private:
  SceneObject* Child(SceneObject& parent, std::string name) {
    auto child = SceneObject::CreateDetached(std::move(name));
    SceneObject* raw = child.get();
    parent.AddChild(std::move(child));
    ++nodes_;
    return raw;
  }
  SceneObject* Sprite(SceneObject& object, Vector3 at) {
    object.AddComponent<SpriteRenderer>()->setSharedMaterial(material_);
    if (at != Vector3{}) object.transform()->setPosition(at);
    return &object;
  }

  bool city_;
  Material* material_;
  int nodes_ = 0;
};

// The routes: a zigzag of diagonal legs, each car's shifted across the map.
std::vector<Vector3> Route(int car) {
  std::vector<Vector3> points;
  const Vector3 start = Spread(car, kCars, 0) - Vector3{2, 0, 0};
  for (int i = 0; i < kRoutePoints; ++i)
    points.push_back(start + Vector3{static_cast<float>(i) * 0.4f, static_cast<float>(i % 2) * 0.4f, 0});
  return points;
}

struct City {
  Engine engine;
  std::map<std::string, std::unique_ptr<SceneObject>> templates;
  std::unique_ptr<SceneObject> carModel, carTemplate;
  SceneObject* mapRoot = nullptr;  // the map manager's object
  SceneObject* cameraObject = nullptr;
  world::CameraForMap* cam = nullptr;
  bool city;
  int cars = 0;

  City(bool withCity, bool night) : city(withCity) {
    Log::SetStderrEnabled(false);
    Screen::SetResolution(1920, 1080);
    gui::UIPackage::RemoveAllPackages();
    gui::UIObjectFactory::Clear();
    AddCityPackage();
    gui::Stage::inst();
    templates[kCityUri] = CityBuilder(engine, city).Build();
    carModel = CarModel(engine, city);
    Tessaro::PrefabSource::Install([this](std::string_view uri, Tessaro::PrefabSource::Callback done) {
      auto found = templates.find(std::string(uri));
      if (found != templates.end()) done(found->second.get());
      else if (uri.starts_with(world::NpcManager::kModelPrefix)) done(carModel.get());
      else done(nullptr);
    });

    cameraObject = engine.CreateSceneObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform()->setPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(10);
    cameraObject->AddComponent<BoxCollider2D>()->setIsTrigger(true);

    mapRoot = engine.CreateSceneObject("mapMgr");
    mapRoot->AddComponent<world::LuaTouchDispatcher>();
    if (city) {
      cam = cameraObject->AddComponent<world::CameraForMap>();
      auto* mgr = mapRoot->AddComponent<world::MapMgr>();
      mgr->mapCamera = cameraObject;
      world::MapMgr::inst()->SetNowMap(1, kMapHeight, kMapWidth, kCityUri, 5.5f, 15, 5, 16, 10);
    } else {
      engine.Instantiate(*templates[kCityUri], mapRoot);
    }
    // The opening zoom and its bounds correction are over before the finger lands.
    for (int i = 0; i < 60; ++i) engine.Tick(kFrame);
    if (night) StartNight();
    engine.input().TouchDown(0, {960, 540});
    engine.Tick(kFrame);
  }
  ~City() { Tessaro::PrefabSource::Install(nullptr); }

  void StartNight() {
    SceneObject* npc = mapRoot->children().front()->FindChild("npc");
    if (city) {
      carTemplate = SceneObject::CreateDetached("car");
      carTemplate->AddComponent<world::NpcController>();
      auto* manager = npc->GetComponent<world::NpcManager>();
      manager->NpcObj = carTemplate.get();
      for (int i = 0; i < kCars; ++i) manager->CreateNpc(std::to_string(i), RouteJson(Route(i)), kRoutePoints, 1, 0);
      world::MapMgr::inst()->SetMapToNight(1);
    } else {
      for (int i = 0; i < kCars; ++i) {
        SceneObject* car = engine.CreateSceneObject(std::to_string(i), npc);
        for (int m = 0; m < 4; ++m) engine.Instantiate(*carModel, car)->SetActive(m == 0);
        auto* mover = car->AddComponent<Mover>();
        mover->route = Route(i);
        car->transform()->setPosition(mover->route[0]);
      }
      mapRoot->children().front()->FindChild("night")->SetActive(true);
    }
    cars = static_cast<int>(npc->children().size());
  }

  // One frame with the finger 12 px further one way or the other.
  void Frame(int i) {
    const float x = 960 + static_cast<float>((i / 20) % 2 == 0 ? i % 20 : 20 - i % 20) * 12;
    engine.input().TouchMove(0, {x, 540});
    engine.Tick(kFrame);
  }

  int Nodes() const {
    int n = 0;
    for (const auto& root : engine.roots()) n += 1 + static_cast<int>(root->Descendants().size());
    return n;
  }
};

void PanFrame(benchmark::State& state, bool withCity, bool night) {
  City city(withCity, night);
  int i = 0;
  double travel = 0;
  Vector3 last = city.cameraObject->transform()->position();
  for (auto _ : state) {
    city.Frame(++i);
    const Vector3 at = city.cameraObject->transform()->position();
    travel += (at - last).magnitude();
    last = at;
  }
  state.counters["nodes"] = city.Nodes();
  // World units the camera moved per frame: the pan is live.
  state.counters["travel"] = i > 0 ? travel / i : 0;
  if (city.cam) state.counters["inView"] = static_cast<double>(city.cam->stayingSection.size());
  if (night) {
    state.counters["cars"] = city.cars;
    int lit = 0;
    for (SceneObject* o : city.mapRoot->Descendants(true)) lit += o->CompareTag(world::NpcManager::kLightTag);
    state.counters["lightsOn"] = lit;
  }
}

void BM_CityFrame(benchmark::State& state) { PanFrame(state, true, false); }
void BM_CityFrameBaseline(benchmark::State& state) { PanFrame(state, false, false); }
void BM_CityNightFrame(benchmark::State& state) { PanFrame(state, true, true); }
void BM_CityNightFrameBaseline(benchmark::State& state) { PanFrame(state, false, true); }

BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityFrameBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityNightFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityNightFrameBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
