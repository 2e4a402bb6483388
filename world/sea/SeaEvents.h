#pragma once
// The map's touch dispatcher as the sea map reaches it: the "LuaTouchDispatcher"
// component of the root object "/mapMgr", when it takes sea events.

#include "core/SeaEventTarget.h"

namespace world {

Tessaro::SeaEventTarget* FindSeaEventTarget();

}  // namespace world
