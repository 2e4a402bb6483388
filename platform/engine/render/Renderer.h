#pragma once
// Renderers: what a camera draws for a scene object. The sprite renderer is drawn
// by the CPU renderer; mesh and skinned-mesh renderers are records (their
// materials and flags), as nothing rasterises meshes here apart from the textured
// quad kernel.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {

// Named sorting layers in drawing order; "Default" is always there, at value 0.
// Layers defined later draw above it. Unknown names sort as "Default".
class SortingLayers {
 public:
  static constexpr std::string_view kDefault = "Default";
  // Adds a layer above the existing ones (no-op for a known name).
  static void Define(std::string_view name);
  // Adds a layer below every existing one.
  static void DefineBelow(std::string_view name);
  static int ValueOf(std::string_view name);
  static void Reset();  // back to "Default" only
};

class Renderer : public Component {
 public:
  std::string_view className() const override { return "Renderer"; }

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }

  // The material shared with the template and other renderers.
  Material* sharedMaterial() const { return sharedMaterial_.get(); }
  void setSharedMaterial(Material* material);
  // This renderer's own material: made on first access as a copy of the shared one
  // (or of a default material for the renderer's kind), then kept; the renderer owns
  // it and destroys it with itself. Setting it replaces both.
  Material* material();
  void setMaterial(Material* material);
  // The instance when one was made, else the shared material.
  Material* drawnMaterial() const { return instance_ ? instance_.get() : sharedMaterial_.get(); }

  void OnDestroy() override;

 protected:
  Renderer() = default;
  Renderer(const Renderer& other);
  virtual std::string_view defaultShader() const { return "Standard"; }
  void DeserializeCommon(const nlohmann::json& fields, const AssetResolver& assets);

 private:
  std::string sortingLayerName_{SortingLayers::kDefault};
  int sortingOrder_ = 0;
  Ref<Material> sharedMaterial_;
  Ref<Material> instance_;  // owned: made here, destroyed with the renderer
};

class SpriteRenderer final : public CloneableComponent<SpriteRenderer, Renderer> {
 public:
  static constexpr std::string_view kDefaultShader = "Sprites/Default";
  std::string_view className() const override { return "SpriteRenderer"; }

  Sprite* sprite() const { return sprite_.get(); }
  void setSprite(Sprite* sprite) { sprite_ = sprite; }
  // The renderer's tint (multiplied with the texture and the material colour).
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool f) { flipX_ = f; }
  bool flipY() const { return flipY_; }
  void setFlipY(bool f) { flipY_ = f; }

  // { "sprite": "bundle@asset", "color": [r, g, b, a], "sortingLayerName": "...",
  //   "sortingOrder": 0, "material": "bundle@asset", "flipX": false, "flipY": false }
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 protected:
  std::string_view defaultShader() const override { return kDefaultShader; }

 private:
  Ref<Sprite> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipY_ = false;
};

// Vertex data of a mesh; kept for the code that builds it and for the textured quad.
class Mesh final : public Object {
 public:
  static constexpr std::string_view kTypeName = "Mesh";
  Mesh() : Object("Mesh") {}
  std::string_view className() const override { return kTypeName; }

  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Vector2> uv2;
  std::vector<Color> colors;
  std::vector<int> triangles;
};

class MeshFilter final : public CloneableComponent<MeshFilter> {
 public:
  std::string_view className() const override { return "MeshFilter"; }
  Mesh* mesh() const { return mesh_.get(); }
  void setMesh(Mesh* mesh) { mesh_ = mesh; }

 private:
  Ref<Mesh> mesh_;
};

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class MeshRenderer final : public CloneableComponent<MeshRenderer, Renderer> {
 public:
  std::string_view className() const override { return "MeshRenderer"; }
  ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
  void setShadowCastingMode(ShadowCastingMode mode) { shadowCasting_ = mode; }
  bool receiveShadows() const { return receiveShadows_; }
  void setReceiveShadows(bool on) { receiveShadows_ = on; }

  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 private:
  ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
  bool receiveShadows_ = true;
};

class SkinnedMeshRenderer final : public CloneableComponent<SkinnedMeshRenderer, Renderer> {
 public:
  std::string_view className() const override { return "SkinnedMeshRenderer"; }
  Mesh* sharedMesh() const { return mesh_.get(); }
  void setSharedMesh(Mesh* mesh) { mesh_ = mesh; }

  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 private:
  Ref<Mesh> mesh_;
};

}  // namespace engine
