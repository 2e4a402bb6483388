/*
 * Holds the sorting layers of the running engine and the state that renderers have in common:
 * sorting fields, materials and their loading from JSON. A renderer draws its shared material
 * until material() makes an instance, which then takes precedence until a setter or OnDestroy
 * drops it. Each Deserialize reads the common fields before its own, and an absent field keeps its
 * present value.
 */
#include "platform/engine/render/Renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineService.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"

namespace engine {

namespace {

// The sorting layers of the running engine, in drawing order.
class SortingLayerTable final : public Object {
 public:
  SortingLayerTable() : Object("SortingLayers") {}
  std::string_view className() const override { return "SortingLayers"; }
  std::vector<std::string> names{std::string(SortingLayers::kDefault)};
  size_t defaultIndex = 0;
};

SortingLayerTable& Table() { return EngineService<SortingLayerTable>::Get(); }

bool Known(const SortingLayerTable& t, std::string_view name) {
  return std::find(t.names.begin(), t.names.end(), name) != t.names.end();
}

// Returns null silently for an absent or non-string field, but logs a string that resolves to
// nothing or to another type. The callers keep what they had on null.
template <typename T>
T* Resolve(const nlohmann::json& fields, std::string_view key, const AssetResolver& assets) {
  auto it = fields.find(key);
  if (it == fields.end() || !it->is_string()) return nullptr;
  auto* object = assets.Resolve(it->get<std::string>());
  auto* typed = dynamic_cast<T*>(object);
  if (!typed) Log::Errorf("{}: '{}' is not a {}", key, it->get<std::string>(), T::kTypeName);
  return typed;
}

}  // namespace

void SortingLayers::Define(std::string_view name) {
  auto& t = Table();
  if (!Known(t, name)) t.names.emplace_back(name);
}

void SortingLayers::DefineBelow(std::string_view name) {
  auto& t = Table();
  if (Known(t, name)) return;
  // Inserting at the front moves every index up by one, so defaultIndex must follow to keep
  // "Default" at value 0. After one DefineBelow the new layer is at index 0 and "Default" at 1,
  // which gives the new layer the value 0 - 1 = -1.
  t.names.insert(t.names.begin(), std::string(name));
  ++t.defaultIndex;
}

int SortingLayers::ValueOf(std::string_view name) {
  const auto& t = Table();
  auto it = std::find(t.names.begin(), t.names.end(), name);
  const size_t index = it == t.names.end() ? t.defaultIndex : static_cast<size_t>(it - t.names.begin());
  return static_cast<int>(index) - static_cast<int>(t.defaultIndex);
}

void SortingLayers::Reset() {
  auto& t = Table();
  t.names = {std::string(kDefault)};
  t.defaultIndex = 0;
}

// The copy takes what the original draws, its instance included, as a shared material. Its own
// instance_ stays empty, so that one material does not get two owners that would both destroy it.
Renderer::Renderer(const Renderer& other)
    : Component(other), sortingLayerName_(other.sortingLayerName_), sortingOrder_(other.sortingOrder_),
      sharedMaterial_(other.drawnMaterial()) {}

void Renderer::setSharedMaterial(Material* material) {
  sharedMaterial_ = material;
  // drawnMaterial prefers the instance, so the new shared material would not show while an old
  // instance remained.
  if (instance_) {
    Engine::Get().Destroy(instance_.get());
    instance_ = nullptr;
  }
}

Material* Renderer::material() {
  if (instance_) return instance_.get();
  std::unique_ptr<Material> made;
  if (auto* shared = sharedMaterial_.get()) {
    made = std::make_unique<Material>(shared->shader());
    made->CopyPropertiesFrom(*shared);
    made->setName(shared->name() + " (Instance)");
  } else {
    made = std::make_unique<Material>(std::string(defaultShader()));
    made->setName(std::string(defaultShader()) + " (Instance)");
  }
  instance_ = Engine::Get().Adopt(std::move(made));
  return instance_.get();
}

void Renderer::setMaterial(Material* material) {
  // Passing the renderer's own instance keeps it alive: it becomes the shared material, and
  // OnDestroy no longer destroys it.
  if (instance_ && instance_.get() != material) Engine::Get().Destroy(instance_.get());
  instance_ = nullptr;
  sharedMaterial_ = material;
}

void Renderer::OnDestroy() {
  if (instance_) Engine::Get().Destroy(instance_.get());
  instance_ = nullptr;
}

void Renderer::DeserializeCommon(const nlohmann::json& fields, const AssetResolver& assets) {
  if (auto it = fields.find("sortingLayerName"); it != fields.end() && it->is_string())
    sortingLayerName_ = it->get<std::string>();
  if (auto it = fields.find("sortingOrder"); it != fields.end() && it->is_number_integer())
    sortingOrder_ = it->get<int>();
  if (auto* m = Resolve<Material>(fields, "material", assets)) sharedMaterial_ = m;
}

void SpriteRenderer::Deserialize(const nlohmann::json& fields, const AssetResolver& assets) {
  DeserializeCommon(fields, assets);
  if (auto* s = Resolve<Sprite>(fields, "sprite", assets)) sprite_ = s;
  // Fewer than three components leave the tint as it was; with exactly three, as in [1, 0, 0],
  // alpha becomes 1.
  if (auto it = fields.find("color"); it != fields.end() && it->is_array() && it->size() >= 3) {
    const auto& c = *it;
    color_ = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f};
  }
  flipX_ = fields.value("flipX", flipX_);
  flipY_ = fields.value("flipY", flipY_);
}

void MeshRenderer::Deserialize(const nlohmann::json& fields, const AssetResolver& assets) {
  DeserializeCommon(fields, assets);
  receiveShadows_ = fields.value("receiveShadows", receiveShadows_);
}

void SkinnedMeshRenderer::Deserialize(const nlohmann::json& fields, const AssetResolver& assets) {
  DeserializeCommon(fields, assets);
}

}  // namespace engine
