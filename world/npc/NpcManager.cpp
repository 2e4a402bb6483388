#include "world/npc/NpcManager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "core/PrefabSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Renderer.h"
#include "world/anim/ObjectPath.h"
#include "world/npc/NpcController.h"

namespace world {

namespace {

void SetSpriteQueue(engine::SceneObject& object, int queue) {
  if (auto* sprite = object.GetComponent<engine::SpriteRenderer>(); sprite && sprite->drawnMaterial())
    sprite->material()->setRenderQueue(queue);
}

}  // namespace

void NpcManager::Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) {
  auto it = fields.find("NpcObj");
  if (it == fields.end() || !it->is_string()) return;
  const std::string reference = it->get<std::string>();
  // A car template of the bundle, or an object of the map's own tree.
  if (auto* found = dynamic_cast<engine::SceneObject*>(assets.Resolve(reference)))
    NpcObj = found;
  else
    npcObjPath_ = reference;
}

void NpcManager::Awake() {
  if (!npcObjPath_.empty() && !NpcObj) NpcObj = ResolveObjectPath(sceneObject(), npcObjPath_);
}

NpcManager* NpcManager::Above(const engine::SceneObject& node) {
  for (const engine::SceneObject* at = &node; at; at = at->parent())
    if (auto* manager = at->GetComponent<NpcManager>()) return manager;
  return nullptr;
}

std::optional<std::vector<engine::Vector3>> NpcManager::ParseRoute(std::string_view posTableJson) {
  // Parsed as the array itself: splicing the text into a wrapper object would let it
  // close the wrapper and add members of its own.
  const nlohmann::json parsed = nlohmann::json::parse(posTableJson, nullptr, false);
  if (parsed.is_discarded()) {
    engine::Log::Error("NpcManager.CreateNpc: the route is not JSON");
    return std::nullopt;
  }
  if (parsed.is_null()) return std::nullopt;
  if (!parsed.is_array()) {
    engine::Log::Error("NpcManager.CreateNpc: the route is not an array of points");
    return std::nullopt;
  }
  std::vector<engine::Vector3> route;
  route.reserve(parsed.size());
  for (size_t i = 0; i < parsed.size(); ++i) {
    const nlohmann::json& point = parsed[i];
    float xyz[3] = {0, 0, 0};
    bool valid = point.is_object();
    const char* names[] = {"x", "y", "z"};
    for (int k = 0; valid && k < 3; ++k) {
      auto it = point.find(names[k]);
      valid = it != point.end() && it->is_number() && std::isfinite(it->get<double>());
      if (valid) xyz[k] = it->get<float>();
      valid = valid && std::isfinite(xyz[k]);
    }
    if (!valid) {
      engine::Log::Errorf("NpcManager.CreateNpc: route point {} needs the numbers x, y and z", i);
      return std::nullopt;
    }
    route.push_back({xyz[0], xyz[1], xyz[2]});
  }
  return route;
}

void NpcManager::CreateNpc(const std::string& npcName, std::string_view posTableJson, int /*len*/, float speed,
                           int cd) {
  if (!NpcObj) {
    engine::Log::Errorf("NpcManager.CreateNpc: no car template (NpcObj) for \"{}\"", npcName);
    return;
  }
  std::optional<std::vector<engine::Vector3>> route = ParseRoute(posTableJson);
  if (!route || route->empty()) return;
  engine::Engine& engine = engine::Engine::Get();
  engine::SceneObject* npc = engine.Instantiate(*NpcObj, route->front(), engine::Quaternion::identity());
  npc->transform()->SetParent(transform(), true);
  npc->setName(npcName);
  const std::string prefix = std::string(kModelPrefix) + npcName + "_";
  for (std::string_view heading : kHeadings)
    SetModel(prefix + std::string(heading), npc, std::string(heading), true);
  NPC = npc;
  if (auto* controller = npc->GetComponent<NpcController>()) controller->NpcMoveStart(std::move(*route), speed, cd);
}

void NpcManager::SetModel(const std::string& url, engine::SceneObject* npc, const std::string& name,
                          bool /*autoBundle*/) {
  engine::Ref<NpcManager> self(this);
  engine::Ref<engine::SceneObject> car(npc);
  Tessaro::PrefabSource::Load(url, [self, car, name](engine::SceneObject* loaded) {
    // A car destroyed while its model loaded gets nothing.
    if (!loaded || !self || !car || car->destroyed()) return;
    self->SetUpModel(*car, *loaded, name);
  });
}

void NpcManager::SetUpModel(engine::SceneObject& npc, const engine::SceneObject& modelTemplate,
                            const std::string& name) {
  // None when the car is outside the scene (a template, or one a script detached).
  engine::SceneObject* model = engine::Engine::Get().Instantiate(modelTemplate, &npc);
  if (!model) return;
  model->transform()->setLocalPosition(engine::Vector3::zero());
  model->setName(name);
  SetSpriteQueue(*model, kModelQueue);
  std::vector<engine::SceneObject*> lights;
  if (model->activeInHierarchy() && model->CompareTag(kLightTag)) lights.push_back(model);
  for (engine::SceneObject* node : model->Descendants(true))
    if (node->CompareTag(kLightTag)) lights.push_back(node);
  for (engine::SceneObject* light : lights) {
    SetSpriteQueue(*light, kLightQueue);
    AddLight(*light);
  }
  model->SetActive(false);
  // Loads finish after the car has set off: the model of the heading it shows joins in.
  if (auto* controller = npc.GetComponent<NpcController>()) controller->ModelArrived(*model);
}

void NpcManager::AddLight(engine::SceneObject& light) {
  light.SetActive(showCarLight == 1);
  // Cars come and go over a map's life: the list never grows far past its live lights.
  if (carLights.size() >= 2 * prunedSize_ + 64) PruneLights();
  carLights.emplace_back(&light);
}

void NpcManager::PruneLights() {
  std::erase_if(carLights, [](const engine::Ref<engine::SceneObject>& light) { return !light || light->destroyed(); });
  prunedSize_ = carLights.size();
}

void NpcManager::SetCarLight(int value) {
  showCarLight = value;
  PruneLights();
  // By index: a light's callbacks may take cars away or add lights.
  for (size_t i = 0; i < carLights.size(); ++i)
    if (engine::SceneObject* light = carLights[i].get(); light && !light->destroyed()) light->SetActive(value == 1);
}

}  // namespace world
