#pragma once
// What the sea map needs of the map's touch dispatcher: the component named
// "LuaTouchDispatcher" on the root object "/mapMgr" hands a tap on a sea NPC
// ("OnSeaNpc") and a ship reaching a stop ("StopNpc") to the scripts. The
// dispatcher implements this beside its own work; the sea map finds it by that
// path and name each time it has an event, and drops the event without one.

#include <string_view>

namespace Tessaro {

class SeaEventTarget {
 public:
  virtual ~SeaEventTarget() = default;
  virtual void dispaterOnSeaNpc(std::string_view npcId, bool hasOpen) = 0;
  virtual void dispaterStopNpc(std::string_view npcId) = 0;
};

}  // namespace Tessaro
