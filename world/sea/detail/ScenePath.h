#pragma once
// Template references to other scene objects: a path from the scene's root when it
// starts with '/', else below the component's own object.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"

namespace world::detail {

inline engine::SceneObject* ResolvePath(const engine::Component& owner, const std::string& path) {
  if (path.empty() || !owner.sceneObject()) return nullptr;
  if (path.front() == '/') {
    auto* engine = engine::Engine::TryGet();
    return engine ? engine->Find(path) : nullptr;
  }
  auto* found = owner.transform()->Find(path);
  return found ? found->sceneObject() : nullptr;
}

inline std::string ReadPath(const nlohmann::json& fields, const char* key, std::string fallback) {
  auto it = fields.find(key);
  return it != fields.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace world::detail
