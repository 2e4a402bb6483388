#pragma once
// Fog of war over a map, seen from the camera it sits on. The headless host draws
// no fog; it keeps the record of re-initialisations, each of which clears what was
// revealed for a new map.

#include <string_view>

#include "platform/engine/core/Component.h"

namespace engine {

class FogOfWar final : public CloneableComponent<FogOfWar> {
 public:
  std::string_view className() const override { return "FogOfWar"; }

  void Reinitialize() { ++reinitializations_; }
  int reinitializations() const { return reinitializations_; }

 private:
  int reinitializations_ = 0;
};

}  // namespace engine
