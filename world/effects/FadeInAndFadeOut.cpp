/*
 * Moves the sprite's alpha one step per Update for each set flag, and clears a flag once Step
 * finds the alpha already out of range. Step reads the colour back from the material each time, so
 * the material itself holds the progress of the fade.
 */
#include "world/effects/FadeInAndFadeOut.h"

#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/render/Renderer.h"

namespace {

engine::Material* SpriteMaterial(const engine::SceneObject& object) {
  auto* sprite = object.GetComponent<engine::SpriteRenderer>();
  return sprite && sprite->drawnMaterial() ? sprite->material() : nullptr;
}

bool Contains(const std::string& name, std::string_view part) { return name.find(part) != std::string::npos; }

}  // namespace

bool FadeInAndFadeOut::Step(float rate, bool show) {
  engine::Material* material = SpriteMaterial(*sceneObject());
  if (!material) return true;  // nothing to fade: the flag stays as the car code set it
  engine::Color color = material->GetColor(kColorProperty);
  // The test comes before the step: at alpha 0.99 a step of 0.02 still writes 1.01, and the next
  // frame ends the fade without touching the colour. Exactly 0 and 1 count as inside.
  if (color.a < 0 || color.a > 1) return false;
  const float step = engine::Engine::Get().time().deltaTime * rate;
  color.a += step;
  material->SetColor(kColorProperty, color);
  engine::Color light = color;
  // With alpha 0.5 and a step of 0.02 the sprite gets 0.52 and the lights 0.54.
  light.a += step;
  // Inactive objects are visited too, so lights hidden by an earlier fade out come back.
  std::vector<engine::SceneObject*> nodes{sceneObject()};
  for (auto* node : sceneObject()->Descendants(false)) nodes.push_back(node);
  for (auto* node : nodes) {
    if (node->destroyed()) continue;
    if (node->CompareTag(kCarLightTag))
      if (auto* lightMaterial = SpriteMaterial(*node)) lightMaterial->SetColor(kColorProperty, light);
    const std::string& name = node->name();
    if (Contains(name, "uieffect") || Contains(name, "night")) {
      if (!show)
        node->SetActive(false);
      else if (isNight || !Contains(name, "night"))
        node->SetActive(true);
    }
  }
  return true;
}

void FadeInAndFadeOut::Update() {
  if (IsFadeIn && !Step(kFadeInRate, true)) IsFadeIn = false;
  if (IsFadeOut && !Step(kFadeOutRate, false)) IsFadeOut = false;
}
