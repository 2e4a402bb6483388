/*
 * Loads a headlight template at the first frame and hangs an instance under the car's model, with
 * an offset and rotation chosen from the model's name. Start hands over to SetUp when the load
 * completes; SetUp then either registers the light with the nearest NpcManager above, whose day
 * and night changes reach it from there on, or shows it by showLight alone.
 */
#include "world/npc/CarLight.h"

#include <nlohmann/json.hpp>

#include "core/PrefabSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Renderer.h"
#include "world/npc/NpcManager.h"

namespace world {

CarLight::Placement CarLight::PlacementFor(std::string_view modelName) {
  // The match is case-sensitive and may sit anywhere in the name: a model named "RD" gets the
  // offset (0.46, -0.30, 0) and the angles (180, 180, 0), while a name without a heading gets
  // neither.
  auto has = [modelName](std::string_view heading) { return modelName.find(heading) != std::string_view::npos; };
  if (has("LU")) return {true, {-0.49f, 0.28f, 0}, false, {}};
  if (has("RU")) return {true, {0.46f, 0.29f, 0}, true, {0, 180, 0}};
  if (has("LD")) return {true, {-0.48f, -0.28f, 0}, true, {180, 0, 0}};
  if (has("RD")) return {true, {0.46f, -0.30f, 0}, true, {180, 180, 0}};
  return {};
}

void CarLight::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  if (auto it = fields.find("showLight"); it != fields.end() && it->is_boolean()) showLight = it->get<bool>();
}

void CarLight::Start() {
  engine::Ref<CarLight> self(this);
  Tessaro::PrefabSource::Load(kTemplateUri, [self](engine::SceneObject* loaded) {
    // The load may outlive the component or its object; there is then nothing to hang the light
    // on.
    if (!loaded || !self || !self->sceneObject() || self->sceneObject()->destroyed()) return;
    self->SetUp(*loaded);
  });
}

void CarLight::SetUp(const engine::SceneObject& lightTemplate) {
  engine::SceneObject* light = engine::Engine::Get().Instantiate(lightTemplate, sceneObject());
  if (!light) return;  // the model left the scene while the headlight loaded
  light->transform()->setLocalPosition(engine::Vector3::zero());
  light->setName(std::string(kObjectName));
  if (auto* sprite = light->GetComponent<engine::SpriteRenderer>(); sprite && sprite->drawnMaterial())
    sprite->material()->setRenderQueue(kQueue);
  const Placement placement = PlacementFor(sceneObject()->name());
  if (placement.placed) light->transform()->setLocalPosition(placement.localPosition);
  if (placement.turned) light->transform()->setEulerAngles(placement.worldEuler);
  carLightObj = light;
  // Night and day reach the headlight through the car's manager when there is one.
  if (NpcManager* manager = NpcManager::Above(*sceneObject())) {
    // The manager's state replaces whatever showLight held; a showCarLight other than 1 counts as
    // off.
    showLight = manager->showCarLight == 1;
    manager->AddLight(*light);
  } else {
    light->SetActive(showLight);
  }
}

void CarLight::SetCarLight(bool value) {
  showLight = value;
  if (carLightObj && !carLightObj->destroyed()) carLightObj->SetActive(value);
}

}  // namespace world
