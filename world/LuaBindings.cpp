#include "world/LuaBindings.h"

#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"

namespace Tessaro {

void BindWorld(lua::State&) {
  // The animation and effect components that templates carry drive themselves from
  // the engine's callbacks; scripts call none of their members.
}

void RegisterWorldLuaBindings() { lua::BindingList::Instance().Add("world", &BindWorld); }

}  // namespace Tessaro
