#pragma once
// Sets the sorting order of a renderer (the object's own unless another is named)
// when the effect starts.

#include <nlohmann/json_fwd.hpp>

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Renderer.h"

class EffectSortingObject final : public engine::CloneableComponent<EffectSortingObject> {
 public:
  std::string_view className() const override { return "EffectSortingObject"; }

  bool isAllowCustom = false;
  bool isChild = false;
  int sortIndex = 0;
  int curIndex = 0;
  engine::Ref<engine::Renderer> r;

  void Start() override;

  // { "sortIndex": 5, "r": "child" (a path, world/anim/ObjectPath.h), "isAllowCustom",
  //   "isChild", "curIndex" }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  EffectSortingObject() = default;

 protected:
  friend class engine::CloneableComponent<EffectSortingObject>;
  EffectSortingObject(const EffectSortingObject& other);

 private:
  std::string rendererPath_;
};
