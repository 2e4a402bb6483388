#include "platform/engine/core/SceneTree.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"

namespace engine {
namespace {

bool ReadVector(const nlohmann::json& node, const char* key, Vector3& out) {
  auto it = node.find(key);
  if (it == node.end()) return false;
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
      !(*it)[2].is_number()) {
    Log::Errorf("Scene tree: \"{}\" must be an array of three numbers", key);
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  return true;
}

}  // namespace

std::unique_ptr<SceneObject> BuildSceneTree(const nlohmann::json& node, const AssetResolver& assets) {
  if (!node.is_object()) throw nlohmann::json::type_error::create(302, "a scene tree node must be an object", &node);
  auto object = SceneObject::CreateDetached(node.value("name", std::string("SceneObject")));
  object->setTag(node.value("tag", std::string("Untagged")));
  object->setLayer(node.value("layer", 0));
  if (!node.value("active", true)) object->SetActive(false);

  Vector3 v;
  auto* t = object->transform();
  if (ReadVector(node, "position", v)) t->setLocalPosition(v);
  if (ReadVector(node, "rotation", v)) t->setLocalEulerAngles(v);
  if (ReadVector(node, "scale", v)) t->setLocalScale(v);

  if (auto it = node.find("components"); it != node.end() && it->is_array()) {
    for (auto& entry : *it) {
      std::string type = entry.is_object() ? entry.value("type", std::string()) : std::string();
      auto component = ComponentRegistry::Instance().Create(type);
      if (!component) {
        Log::Errorf("Scene tree: unknown component type \"{}\" on {}", type, object->name());
        continue;
      }
      component->Deserialize(entry, assets);
      if (!entry.value("enabled", true)) component->setEnabled(false);
      object->AddComponent(std::move(component));
    }
  }
  if (auto it = node.find("children"); it != node.end() && it->is_array()) {
    for (auto& child : *it) {
      if (!child.is_object()) {
        Log::Errorf("Scene tree: a child of {} is not an object", object->name());
        continue;
      }
      object->AddChild(BuildSceneTree(child, assets));
    }
  }
  return object;
}

bool BuildScene(std::string_view sceneJson, const AssetResolver& assets) {
  auto scene = nlohmann::json::parse(sceneJson, nullptr, /*allow_exceptions=*/false);
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
    Log::Error("Scene file: expected an object with an \"objects\" array");
    return false;
  }
  auto& engine = Engine::Get();
  for (auto& tree : scene["objects"]) {
    if (!tree.is_object()) {
      Log::Error("Scene file: an entry of \"objects\" is not an object");
      continue;
    }
    engine.AddToScene(BuildSceneTree(tree, assets));
  }
  return true;
}

}  // namespace engine
