#include "platform/engine/core/SceneTree.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

// A template's JSON: two levels per object (the object, its "children" array) and
// room for the fields of its components.
constexpr int kMaxJsonDepth = 2 * kMaxSceneTreeDepth + 64;

std::string TooDeep() { return "the tree nests deeper than " + std::to_string(kMaxSceneTreeDepth) + " levels"; }

const nlohmann::json* ChildrenOf(const nlohmann::json& node) {
  auto it = node.find("children");
  return it != node.end() && it->is_array() ? &*it : nullptr;
}

// The depth of the deepest object, walked with a stack of its own.
void CheckDepth(const nlohmann::json& root) {
  std::vector<std::pair<const nlohmann::json*, int>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxSceneTreeDepth) throw SceneTreeError(TooDeep());
    if (const auto* children = ChildrenOf(*node))
      for (const auto& child : *children)
        if (child.is_object()) stack.emplace_back(&child, depth + 1);
  }
}

// A field of the expected kind, or the fallback (a field of another kind is logged).
template <typename T>
T Field(const nlohmann::json& node, const char* key, T fallback, std::string_view owner) {
  auto it = node.find(key);
  if (it == node.end()) return fallback;
  const bool fits = std::is_same_v<T, std::string> ? it->is_string()
                    : std::is_same_v<T, bool>      ? it->is_boolean()
                                                   : it->is_number_integer();
  if (!fits) {
    Log::Errorf("Scene tree: \"{}\" of {} has the wrong kind of value", key, owner);
    return fallback;
  }
  return it->template get<T>();
}

// One object of the tree with its own fields and components; no children.
std::unique_ptr<SceneObject> BuildNode(const nlohmann::json& node, const AssetResolver& assets) {
  auto object = SceneObject::CreateDetached(Field(node, "name", std::string("SceneObject"), "an object"));
  object->setTag(Field(node, "tag", std::string("Untagged"), object->name()));
  object->setLayer(Field(node, "layer", 0, object->name()));
  if (!Field(node, "active", true, object->name())) object->SetActive(false);

  Vector3 v;
  auto* t = object->transform();
  if (ReadVector(node, "position", v)) t->setLocalPosition(v);
  if (ReadVector(node, "rotation", v)) t->setLocalEulerAngles(v);
  if (ReadVector(node, "scale", v)) t->setLocalScale(v);

  if (auto it = node.find("components"); it != node.end() && it->is_array()) {
    for (auto& entry : *it) {
      std::string type = entry.is_object() ? Field(entry, "type", std::string(), object->name()) : std::string();
      auto component = ComponentRegistry::Instance().Create(type);
      if (!component) {
        Log::Errorf("Scene tree: unknown component type \"{}\" on {}", type, object->name());
        continue;
      }
      try {
        component->Deserialize(entry, assets);
      } catch (const nlohmann::json::exception& e) {
        // Fields of the wrong kind: the component is left out, the rest is built.
        Log::Errorf("Scene tree: component {} on {}: {}", type, object->name(), e.what());
        continue;
      }
      if (!Field(entry, "enabled", true, object->name())) component->setEnabled(false);
      object->AddComponent(std::move(component));
    }
  }
  return object;
}

}  // namespace

nlohmann::json ParseSceneJson(std::string_view text) {
  const auto limit = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (depth > kMaxJsonDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                  event == nlohmann::json::parse_event_t::array_start))
      throw SceneTreeError(TooDeep());
    return true;
  };
  try {
    return nlohmann::json::parse(text, limit);
  } catch (const nlohmann::json::exception& e) {  // syntax, or a number out of range
    throw SceneTreeError(e.what());
  }
}

std::unique_ptr<SceneObject> BuildSceneTree(const nlohmann::json& description, const AssetResolver& assets) {
  if (!description.is_object())
    throw nlohmann::json::type_error::create(302, "a scene tree node must be an object", &description);
  CheckDepth(description);
  // Objects are made parent first and children in order: a stack of the nodes still
  // to build, each with the object it goes under, the later siblings below.
  auto root = BuildNode(description, assets);
  std::vector<std::pair<const nlohmann::json*, SceneObject*>> pending;
  const auto queueChildren = [&pending](const nlohmann::json& node, SceneObject* parent) {
    const auto* children = ChildrenOf(node);
    if (!children) return;
    for (auto it = children->rbegin(); it != children->rend(); ++it) {
      if (!it->is_object()) {
        Log::Errorf("Scene tree: a child of {} is not an object", parent->name());
        continue;
      }
      pending.emplace_back(&*it, parent);
    }
  };
  queueChildren(description, root.get());
  while (!pending.empty()) {
    auto [node, parent] = pending.back();
    pending.pop_back();
    auto child = BuildNode(*node, assets);
    SceneObject* made = child.get();
    parent->AddChild(std::move(child));
    queueChildren(*node, made);
  }
  return root;
}

bool BuildScene(std::string_view sceneJson, const AssetResolver& assets) {
  nlohmann::json scene;
  try {
    scene = ParseSceneJson(sceneJson);
  } catch (const SceneTreeError& e) {
    Log::Errorf("Scene file: {}", e.what());
    return false;
  }
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
    Log::Error("Scene file: expected an object with an \"objects\" array");
    return false;
  }
  // Every tree is checked before the first goes into the scene.
  size_t index = 0;
  for (auto& tree : scene["objects"]) {
    ++index;
    if (!tree.is_object()) continue;
    try {
      CheckDepth(tree);
    } catch (const SceneTreeError& e) {
      Log::Errorf("Scene file: object {}: {}", index, e.what());
      return false;
    }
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
