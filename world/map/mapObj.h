#pragma once
// The root component of a city or sea map template: the map manager hands it day
// and night, the flag and the home building. For now only those calls.

#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"

namespace world {

class mapObj final : public engine::CloneableComponent<mapObj> {
 public:
  std::string_view className() const override { return "mapObj"; }

  void SetDayOrNight(bool) {}
  void SetFlag(const std::string&) {}
  void SetFlagPole(const std::string&) {}
  void SetHomeBuilding(const std::string&) {}
};

}  // namespace world
