#include "framework/StartUpCommand.h"

#include <array>

#include "framework/AppFacade.h"
#include "framework/GameManager.h"
#include "framework/LuaManager.h"
#include "framework/ManagerName.h"
#include "framework/NotiConst.h"
#include "framework/ObjectPoolManager.h"
#include "framework/PanelManager.h"
#include "framework/SoundManager.h"
#include "framework/TimerManager.h"
#include "framework/ThreadManager.h"
#include "framework/Util.h"
#include "net/NetworkManager.h"
#include "net/SocketCommand.h"
#include "resources/ResourceManager.h"
#include "services/SDKManager.h"

namespace {

template <typename T>
engine::Component* Add(Facade& facade, std::string_view name) {
  return facade.AddManager<T>(name);
}

using Tessaro::ManagerName;

// The managers in their fixed order. A manager joins this table at its own place:
//   SDKManager, LuaManager, PanelManager, SoundManager, TimeManager, NetworkManager,
//   ResourceManager, ThreadManager, GameManager, ObjectPoolManager, GoogleTranslation.
// The SDK bridge comes first: the channel it reads selects the servers and languages
// that the Lua start-up asks for.
constexpr std::array kManagers{
    StartUpCommand::ManagerEntry{ManagerName::SDK, &Add<SDKManager>},
    StartUpCommand::ManagerEntry{ManagerName::Lua, &Add<Tessaro::LuaManager>},
    StartUpCommand::ManagerEntry{ManagerName::Panel, &Add<Tessaro::PanelManager>},
    StartUpCommand::ManagerEntry{ManagerName::Sound, &Add<Tessaro::SoundManager>},
    StartUpCommand::ManagerEntry{ManagerName::Timer, &Add<Tessaro::TimerManager>},
    StartUpCommand::ManagerEntry{ManagerName::Network, &Add<Tessaro::NetworkManager>},
    StartUpCommand::ManagerEntry{ManagerName::Resource, &Add<Tessaro::ResourceManager>},
    StartUpCommand::ManagerEntry{ManagerName::Thread, &Add<Tessaro::ThreadManager>},
    StartUpCommand::ManagerEntry{ManagerName::Game, &Add<Tessaro::GameManager>},
    StartUpCommand::ManagerEntry{ManagerName::ObjectPool, &Add<Tessaro::ObjectPoolManager>},
};

}  // namespace

std::span<const StartUpCommand::ManagerEntry> StartUpCommand::Managers() { return kManagers; }

void StartUpCommand::Execute(IMessage& message) {
  if (!Tessaro::Util::CheckEnvironment()) return;
  auto& facade = AppFacade::Instance();
  // Before any manager is added: the network manager hands its items to this command.
  facade.RegisterCommand(NotiConst::DISPATCH_MESSAGE, CommandType::Of<SocketCommand>());
  for (const auto& entry : kManagers) entry.add(facade, entry.name);
}
