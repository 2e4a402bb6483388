#pragma once
// What the NPC-car benchmarks share: a car's direction model, its route as the
// scripts write it, and the baseline's bare mover.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Renderer.h"
#include "world/npc/FadeInAndFadeOut.h"
#include "world/npc/NpcManager.h"

namespace npcbench {

// A direction model: sprite, fade (cars only), a tagged light, a night and an
// effect node.
inline std::unique_ptr<engine::SceneObject> CarModel(engine::Engine& engine, bool withFade) {
  using engine::SceneObject;
  using engine::SpriteRenderer;
  engine::Material* material = engine.Adopt(std::make_unique<engine::Material>("Sprites/Default"));
  auto model = SceneObject::CreateDetached("model");
  model->AddComponent<SpriteRenderer>()->setSharedMaterial(material);
  if (withFade) model->AddComponent<world::FadeInAndFadeOut>();
  auto lamp = SceneObject::CreateDetached("lamp");
  lamp->setTag(std::string(world::NpcManager::kLightTag));
  lamp->AddComponent<SpriteRenderer>()->setSharedMaterial(material);
  model->AddChild(std::move(lamp));
  model->AddChild(SceneObject::CreateDetached("night_glow"));
  model->AddChild(SceneObject::CreateDetached("uieffect_smoke"));
  return model;
}

// The route as the JSON array of points the cars are created with.
inline std::string RouteJson(const std::vector<engine::Vector3>& points) {
  std::string json = "[";
  for (const engine::Vector3& p : points) {
    if (json.size() > 1) json += ",";
    json += "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + ",\"z\":0}";
  }
  return json + "]";
}

// Moves its object along its route and back to the start, nothing else.
struct Mover final : engine::CloneableComponent<Mover> {
  std::vector<engine::Vector3> route;
  size_t next = 1;
  void Update() override {
    engine::Transform* t = transform();
    const engine::Vector3 delta = route[next] - t->position();
    const float step = engine::Engine::Get().time().deltaTime, distance = delta.magnitude();
    if (distance <= step) {
      t->setPosition(route[next]);
      if (++next == route.size()) {
        next = 1;
        t->setPosition(route[0]);
      }
    } else {
      t->setPosition(t->position() + delta * (step / distance));
    }
  }
};

}  // namespace npcbench
