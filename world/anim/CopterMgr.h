#pragma once
// The flight data of a helicopter template. Nothing in the host reads it; it is
// kept so templates that carry it build and clone whole.

#include <nlohmann/json_fwd.hpp>

#include <array>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

struct flyConfig {
  engine::Vector2 pos;
  float time = 0;
};

class CopterMgr final : public engine::CloneableComponent<CopterMgr> {
 public:
  std::string_view className() const override { return "CopterMgr"; }

  int posNum = 0;
  std::array<flyConfig, 2> configList{};
  // The timeline player of the template; held, never driven.
  engine::Ref<engine::Component> PD;

  // { "posNum": 2, "configList": [ { "pos": [x, y], "time": 1.5 }, { ... } ] }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;
};
