#pragma once
// The build configuration: fixed constants and mode flags, the application version,
// and the channel-dependent endpoints and languages. The channel follows the SDK
// bridge's currentChannel on every read. Main thread only.

#include <string>
#include <string_view>

#include "core/BuildEndpoints.h"
#include "core/ChannelTable.h"

namespace Tessaro {

class AppConst {
 public:
  // Not offered to the scripts.
  static constexpr int TimerInterval = 1;   // seconds between timer runs
  static constexpr int GameFrameRate = -1;  // leave the frame rate to the platform

  static constexpr std::string_view AppName = "Tessaro";
  static constexpr std::string_view LuaTempDir = "Lua/";
  static constexpr std::string_view UIDir = "UI/";
  static constexpr std::string_view AppPrefix = "Tessaro_";
  static constexpr std::string_view ExtName = "";  // bundles have no extension
  static constexpr std::string_view AssetDir = "StreamingAssets";
  static constexpr std::string_view WebUrl = kBuildEndpoints.webUrl;  // a build setting
  static constexpr std::string_view ExAssetDir = "ExAssets";

  // Set by the scripts.
  static std::string UserId;
  static int SocketPort;
  static std::string SocketAddress;

  static constexpr bool DebugMode = false;
  static constexpr bool UpdateMode = true;
  static constexpr bool LuaByteMode = true;
  static constexpr bool LuaBundleMode = true;
  static constexpr bool LoadSceneByBundle = true;
  static constexpr bool IsArbResource = false;
  static constexpr bool IsEditModel = false;
  static constexpr bool IsRtl = true;
  static constexpr int AppVersion = 4252;

  static std::string FrameworkRoot();  // application data folder + "/Tessaro"
  static std::string ResourcesRoot();  // application data folder + "/Resources/"
  static std::string getDeviceUUID();
  static std::string getdeviceName();

  // Channel-dependent.
  static int UseVostrelSdk();  // the channel's pair number, 0 for the "other" row
  static std::string GetUpdateUrl();
  static std::string AccountServer();
  static std::string AccountBackServer();
  static std::string PaymentAddr();
  static std::string UplaodUrl();
  static std::string GetSupportLanguage();
  // Also switches on the text renderer's Turkish or Russian handling for every "tr"
  // or "ru" in the supported list, on every read.
  static std::string GetDefaultLanguage();

  // The channel's whole row with the build's hosts.
  static ChannelSettings Settings();

  // The SDK bridge's currentChannel, read on every channel lookup. The bridge installs
  // its reader when it is part of the program; without one the channel reads as 0.
  using SdkChannelReader = int (*)();
  static void SetSdkChannelReader(SdkChannelReader reader);

 private:
  static int Channel();
  static std::string GetDeviceDefaultLanguage();
};

}  // namespace Tessaro
