#pragma once
// The names under which managers are registered with the facade. Only the names the
// start-up adds resolve to a manager; the timer manager's name is "TimeManager".

#include <string_view>

namespace Tessaro {

struct ManagerName {
  static constexpr std::string_view Lua = "LuaManager";
  static constexpr std::string_view Game = "GameManager";
  static constexpr std::string_view Timer = "TimeManager";
  static constexpr std::string_view Sound = "SoundManager";
  static constexpr std::string_view Panel = "PanelManager";
  static constexpr std::string_view Network = "NetworkManager";
  static constexpr std::string_view Resource = "ResourceManager";
  static constexpr std::string_view Thread = "ThreadManager";
  static constexpr std::string_view ObjectPool = "ObjectPoolManager";
  static constexpr std::string_view Map = "MapManager";
  static constexpr std::string_view Debug = "DebugManager";
  static constexpr std::string_view MiniMap = "MiniMapManager";
  static constexpr std::string_view Level = "LevelManager";
  static constexpr std::string_view SDK = "SDKManager";
  static constexpr std::string_view Config = "ConfigManage";
  static constexpr std::string_view Battle = "BattleManage";
  static constexpr std::string_view SynPlayer = "SynPlayerManager";
  static constexpr std::string_view GoogleTranslation = "GoogleTranslation";
};

}  // namespace Tessaro
