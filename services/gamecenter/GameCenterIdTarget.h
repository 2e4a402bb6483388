#pragma once
// What the achievement sign-in needs of the map's touch dispatcher: a component
// named "LuaTouchDispatcher" on the map object "/mapMgr" that takes the player's
// service id and hands it to the scripts ("GameCenterIdBack"). The dispatcher
// implements this beside its own work.

#include <string_view>

namespace Tessaro {

class GameCenterIdTarget {
 public:
  virtual ~GameCenterIdTarget() = default;
  virtual void dospaterGameCenterId(std::string_view id) = 0;
};

}  // namespace Tessaro
