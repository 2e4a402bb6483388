#pragma once
// The NPC cars of a city map. For now only what map objects call.

#include <string_view>

#include "platform/engine/core/Component.h"

namespace world {

class NpcManager final : public engine::CloneableComponent<NpcManager> {
 public:
  std::string_view className() const override { return "NpcManager"; }

  void SetCarLight(int) {}
};

}  // namespace world
