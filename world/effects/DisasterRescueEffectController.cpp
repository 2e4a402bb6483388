/*
 * Spawns one effect instance under each marker of a section and tears them down again. A start
 * walks the markers and requests a template for each; every load that arrives passes through
 * SetUp, which instantiates it and records it in curShowObjs. The generation counter ties the two
 * ends together: a load callback keeps the number it was issued under and does nothing once the
 * counter has moved on.
 */
#include "world/effects/DisasterRescueEffectController.h"

#include "core/PrefabSource.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Renderer.h"

namespace {

void SetSpriteQueue(engine::SceneObject& object, int queue) {
  if (auto* sprite = object.GetComponent<engine::SpriteRenderer>(); sprite && sprite->drawnMaterial())
    sprite->material()->setRenderQueue(queue);
}

}  // namespace

// The first match wins, anywhere in the name and case-sensitively: "LU_RD" gives "_LU", and a name
// with none of the marks gives "_RD".
std::string_view DisasterRescueEffectController::HeadingSuffix(std::string_view markerName) {
  if (markerName.find("LU") != std::string_view::npos) return "_LU";
  if (markerName.find("LD") != std::string_view::npos) return "_LD";
  if (markerName.find("RU") != std::string_view::npos) return "_RU";
  return "_RD";
}

// Type 2 with a marker named "p_LD" gives "Model/Npc/npc@Dis_2_LD".
std::string DisasterRescueEffectController::TemplateUri(int manageType, std::string_view markerName) {
  return "Model/Npc/npc@Dis_" + std::to_string(manageType) + std::string(HeadingSuffix(markerName));
}

void DisasterRescueEffectController::EffectStart(int manageType, int sectionId, bool showLight) {
  if (!curShowObjs.empty()) EffectEnd();
  // Needed even though EffectEnd raises it too: with loads pending but nothing shown yet,
  // EffectEnd is skipped. An unknown section therefore still cancels the earlier operation.
  ++generation_;
  engine::SceneObject* section = sceneObject()->FindChild("s_" + std::to_string(sectionId));
  if (!section) return;
  const uint64_t generation = generation_;
  engine::Ref<DisasterRescueEffectController> self(this);
  for (engine::SceneObject* marker : section->Descendants(true)) {
    engine::Ref<engine::SceneObject> markerRef(marker);
    Tessaro::PrefabSource::Load(
        TemplateUri(manageType, marker->name()),
        [self, markerRef, generation, showLight](engine::SceneObject* loaded) {
          // A load of an ended or replaced operation, or for a marker gone since, is dropped.
          if (!loaded || !self || !markerRef || markerRef->destroyed() || self->generation_ != generation) return;
          self->SetUp(*markerRef, *loaded, showLight);
        });
  }
}

void DisasterRescueEffectController::SetUp(engine::SceneObject& marker, engine::SceneObject& effectTemplate,
                                           bool showLight) {
  engine::SceneObject* effect = engine::Engine::Get().Instantiate(effectTemplate, &marker);
  effect->transform()->setLocalPosition({0, 0, 0});
  SetSpriteQueue(*effect, kEffectQueue);
  std::vector<engine::SceneObject*> lights;
  if (effect->activeInHierarchy() && effect->CompareTag(kLightTag)) lights.push_back(effect);
  for (engine::SceneObject* node : effect->Descendants(true))
    if (node->CompareTag(kLightTag)) lights.push_back(node);
  // Runs after the whole effect got kEffectQueue, so a root that is itself a light ends at 3060,
  // not 3050.
  for (engine::SceneObject* light : lights) {
    light->SetActive(showLight);
    SetSpriteQueue(*light, kLightQueue);
  }
  curShowObjs.emplace_back(effect);
}

void DisasterRescueEffectController::EffectEnd() {
  ++generation_;
  std::vector<engine::Ref<engine::SceneObject>> shown;
  // The member list is already empty before the first instance is detached or destroyed.
  shown.swap(curShowObjs);
  for (auto& effect : shown) {
    if (!effect || effect->destroyed()) continue;
    // Out of the markers' subtree first: the destroy is deferred to the end of the
    // frame, and a following start must not take the instance for a marker.
    effect->transform()->SetParent(nullptr, false);
    engine::Engine::Get().Destroy(effect.get());
  }
}
