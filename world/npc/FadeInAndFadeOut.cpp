/*
 * Changes the alpha of a model's sprite by a step each frame while one of two flags is set, and
 * clears the flag once the alpha is out of range. Update runs Step for each flag that is set; Step
 * also recolours the light sprites below the model and switches its effect and night nodes.
 * NpcController sets the starting alpha and the flags before a fade.
 */
#include "world/npc/FadeInAndFadeOut.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/render/Renderer.h"
#include "world/npc/NpcManager.h"

namespace world {

bool FadeInAndFadeOut::IsEffectNode(std::string_view name, bool night) {
  return name.find("uieffect") != std::string_view::npos || (night && name.find("night") != std::string_view::npos);
}

void FadeInAndFadeOut::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  if (auto it = fields.find("IsFadeIn"); it != fields.end() && it->is_boolean()) IsFadeIn = it->get<bool>();
  if (auto it = fields.find("IsFadeOut"); it != fields.end() && it->is_boolean()) IsFadeOut = it->get<bool>();
}

void FadeInAndFadeOut::Update() {
  const float deltaTime = engine::Engine::Get().time().deltaTime;
  if (IsFadeIn && !Step(deltaTime * kFadeInRate, true)) IsFadeIn = false;
  if (IsFadeOut && !Step(deltaTime * kFadeOutRate, false)) IsFadeOut = false;
}

bool FadeInAndFadeOut::Step(float step, bool show) {
  auto* sprite = sceneObject()->GetComponent<engine::SpriteRenderer>();
  // Nothing to fade: the flag stays as the car set it.
  if (!sprite || !sprite->drawnMaterial()) return true;
  engine::Material* material = sprite->material();
  engine::Color color = material->GetColor(kColorProperty);
  // Tested before the step, so a fade ends one call after it passes the limit: with steps of 0.25
  // from 0 the alpha goes 0.25, 0.5, 0.75, 1, 1.25, and the next call returns false. A fade
  // therefore has to start within 0 to 1.
  if (color.a < 0 || color.a > 1) return false;
  color.a += step;
  material->SetColor(kColorProperty, color);
  engine::Color lightColor = color;
  // Lights run one step ahead of the model: at a step of 0.25, a model going from 0.5 to 0.75 has
  // its lights at 1.
  lightColor.a += step;

  const NpcManager* manager = NpcManager::Above(*sceneObject());
  // A model with no manager above it counts as being at night.
  const bool night = !manager || manager->showCarLight == 1;
  std::vector<engine::SceneObject*> nodes{sceneObject()};
  for (engine::SceneObject* node : sceneObject()->Descendants(false)) nodes.push_back(node);
  for (engine::SceneObject* node : nodes) {
    // Lights fade with the model while they are shown; a hidden light keeps its colour.
    if (node->activeInHierarchy() && node->CompareTag(NpcManager::kLightTag)) {
      if (auto* light = node->GetComponent<engine::SpriteRenderer>(); light && light->drawnMaterial())
        light->material()->SetColor(kColorProperty, lightColor);
    }
    // Inactive nodes too: the fade is what brings them back.
    if (show ? IsEffectNode(node->name(), night) : IsEffectNode(node->name(), true)) node->SetActive(show);
  }
  return true;
}

}  // namespace world
