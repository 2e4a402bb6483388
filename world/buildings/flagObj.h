#pragma once
// A map's flag and flag pole. For now only what map objects call.

#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"

namespace world {

class flagObj final : public engine::CloneableComponent<flagObj> {
 public:
  std::string_view className() const override { return "flagObj"; }

  void SetFlag(const std::string&) {}
  void SetFlagPole(const std::string&) {}
};

}  // namespace world
