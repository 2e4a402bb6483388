// Opens arbitrary bytes as a bundle and builds every asset in it, and reads the same
// bytes as a scene file and as a template. Bundles and templates arrive from the
// content server: however they nest or lie, opening and building must end with a
// bundle, an object or a logged refusal, never a crash.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"

namespace {

engine::Engine& Running() {
  static engine::Engine* engine = [] {
    engine::Log::SetStderrEnabled(false);
    return new engine::Engine();
  }();
  return *engine;
}

void AsBundle(const uint8_t* data, size_t size) {
  auto* bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size));
  if (!bundle) return;
  for (const auto& name : bundle->GetAllAssetNames()) bundle->LoadAsset<engine::Object>(name);
  bundle->Unload(true);
}

void AsText(std::string_view text) {
  try {
    auto json = engine::ParseSceneJson(text);
    if (json.is_object()) engine::BuildSceneTree(json, engine::NoAssets{});
  } catch (const engine::SceneTreeError&) {
  } catch (const nlohmann::json::exception&) {
  }
  engine::BuildScene(text, engine::NoAssets{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& engine = Running();
  AsBundle(data, size);
  AsText(std::string_view(reinterpret_cast<const char*>(data), size));
  // Scene objects and closed bundles go at the end of a frame.
  std::vector<engine::SceneObject*> roots;
  for (const auto& root : engine.roots()) roots.push_back(root.get());
  for (auto* root : roots) engine.Destroy(root);
  engine.Tick(0.02f);
  return 0;
}
