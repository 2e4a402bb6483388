#include "resources/EffectLoader.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"

void EffectLoader::Awake() {
  auto& engine = engine::Engine::Get();
  for (auto& effect : Effects) {
    if (!effect) continue;
    // Placed as the template says in the world, then moved under this object there.
    if (auto* instance = engine.Instantiate(*effect)) instance->transform()->SetParent(transform(), true);
  }
}

void EffectLoader::Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) {
  Effects.clear();
  auto it = fields.find("Effects");
  if (it == fields.end() || !it->is_array()) return;
  for (auto& entry : *it) {
    engine::Object* found = entry.is_string() ? assets.Resolve(entry.get<std::string>()) : nullptr;
    auto* effect = dynamic_cast<engine::SceneObject*>(found);
    if (found && !effect) engine::Log::Warningf("EffectLoader: {} is not an object template", found->name());
    Effects.emplace_back(effect);  // an empty entry stays empty, as set
  }
}
