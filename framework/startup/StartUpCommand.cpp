#include "framework/startup/StartUpCommand.h"

#include <array>

#include "framework/startup/AppFacade.h"
#include "framework/startup/GameManager.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "core/NotiConst.h"
#include "framework/managers/ObjectPoolManager.h"
#include "framework/managers/PanelManager.h"
#include "framework/managers/SoundManager.h"
#include "framework/managers/TimerManager.h"
#include "framework/managers/ThreadManager.h"
#include "framework/util/Util.h"
#include "net/NetworkManager.h"
#include "net/SocketCommand.h"
#include "resources/ResourceManager.h"
#include "services/SDKManager.h"
#include "services/translation/GoogleTranslationManager.h"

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
    StartUpCommand::ManagerEntry{ManagerName::GoogleTranslation, &Add<GoogleTranslationManager>},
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
