#pragma once
// Cycles the sprites of a sprite renderer at a frame rate: one frame at most per
// update, the first change showing frame 1.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/render/Renderer.h"

class Anim final : public engine::CloneableComponent<Anim> {
 public:
  std::string_view className() const override { return "Anim"; }

  float animSpeed = 10;  // frames per second
  float animTimeInterval = 0;
  engine::Ref<engine::SpriteRenderer> animRenderer;
  std::vector<engine::Ref<engine::Sprite>> SpriteArray;
  int frameIndex = 0;
  int animLength = 0;
  float animTimer = 0;

  void Start() override;
  void Update() override;

  // { "animSpeed": 10, "animRenderer": "." (a path, world/anim/ObjectPath.h),
  //   "SpriteArray": [ "bundle@sprite", ... ] }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  Anim() = default;

 protected:
  friend class engine::CloneableComponent<Anim>;
  Anim(const Anim& other);

 private:
  std::string rendererPath_;
  bool hasRendererPath_ = false;
};
