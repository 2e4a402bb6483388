#include <string>
#include <utility>

#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "services/LuaBindings.h"
#include "services/SDKManager.h"

namespace Tessaro {

void BindServices(lua::State& state) {
  lua::Class<SDKManager, engine::Component>(state, "SDKManager")
      .StaticProperty("currentChannel", &SDKManager::currentChannel)
      .StaticProperty("accountChannel", &SDKManager::accountChannel)
      .StaticProperty("moneyChannel", &SDKManager::moneyChannel)
      .Method("DoGameEvent", &SDKManager::DoGameEvent)
      .Method("GetDeveiceUUID", &SDKManager::GetDeveiceUUID)
      .Method("GetDeveiceNotchScreenHeight", &SDKManager::GetDeveiceNotchScreenHeight)
      .Method("OnGameSDKCallBack", &SDKManager::OnGameSDKCallBack);
}

void RegisterServicesLuaBindings() { lua::BindingList::Instance().Add("services", &BindServices); }

}  // namespace Tessaro
