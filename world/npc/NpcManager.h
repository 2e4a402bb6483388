#pragma once
// The NPC cars of a city map: creates cars from the car template along routes the
// scripts send, loads their four direction models and keeps their light objects,
// which the map switches at every day and night change. The cars are children of
// this component's object. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace world {

class NpcManager final : public engine::CloneableComponent<NpcManager> {
 public:
  static constexpr int kModelQueue = 3050;
  static constexpr int kLightQueue = 3060;
  static constexpr std::string_view kLightTag = "CarLight";
  static constexpr std::string_view kModelPrefix = "Model/Npc/npc@";
  // The direction models in the order a car gets them.
  static constexpr std::string_view kHeadings[] = {"LU", "LD", "RU", "RD"};

  std::string_view className() const override { return "NpcManager"; }

  engine::Ref<engine::SceneObject> NpcObj;  // the car template
  engine::Ref<engine::SceneObject> NPC;     // the car created last
  // The light objects of the cars; entries of destroyed cars are dropped as they are met.
  std::vector<engine::Ref<engine::SceneObject>> carLights;
  int showCarLight = 0;  // 1: lights on

  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  // Creates a car at the route's first point and starts it; `len` (the point count
  // the scripts send) is not needed, the points come from the JSON array.
  void CreateNpc(const std::string& npcName, std::string_view posTableJson, int len, float speed, int cd);
  // Loads a direction model under the car; the load follows the bundle mode whatever
  // `autoBundle` says.
  void SetModel(const std::string& url, engine::SceneObject* npc, const std::string& name, bool autoBundle);
  // 1 shows every light object of the cars, any other value hides them.
  void SetCarLight(int value);
  engine::SceneObject* GetNpcObj() const { return NPC.get(); }

  // Takes a light object into the list and gives it the current state.
  void AddLight(engine::SceneObject& light);

  // The route of a JSON array of {x, y, z} points; none for "null" and, with an error
  // logged, for text that is not such an array.
  static std::optional<std::vector<engine::Vector3>> ParseRoute(std::string_view posTableJson);
  // The manager a car or one of its parts belongs to, or none.
  static NpcManager* Above(const engine::SceneObject& node);

 private:
  void SetUpModel(engine::SceneObject& npc, const engine::SceneObject& modelTemplate, const std::string& name);
  void PruneLights();

  std::string npcObjPath_;  // a template's path to a car template of its own tree
  size_t prunedSize_ = 0;   // light count after the last pruning
};

}  // namespace world
