/*
 * Answers the build's questions that depend on the engine, the device or the channel. The
 * channel-dependent getters go through Settings(), which reads the channel anew, builds a whole
 * row and hands back one field of it. No result is cached, so a changed SDK channel shows on the
 * next call.
 */
#include "core/AppConst.h"

#include "core/Languages.h"
#include "core/TextSwitches.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/core/Engine.h"

namespace Tessaro {

std::string AppConst::UserId;
int AppConst::SocketPort = 0;
std::string AppConst::SocketAddress;

std::string AppConst::FrameworkRoot() { return engine::Engine::Get().application().dataPath() + "/Tessaro"; }

std::string AppConst::ResourcesRoot() { return engine::Engine::Get().application().dataPath() + "/Resources/"; }

std::string AppConst::getDeviceUUID() { return device::DeviceUniqueIdentifier(); }

std::string AppConst::getdeviceName() { return device::DeviceName(); }

namespace {
AppConst::SdkChannelReader sdkChannelReader = nullptr;
}  // namespace

void AppConst::SetSdkChannelReader(SdkChannelReader reader) { sdkChannelReader = reader; }

// A reader that returns 3 gives channel 5, and one that returns 1003 gives channel 6, the test
// twin of the same pair.
int AppConst::Channel() { return ChannelFromSdk(sdkChannelReader ? sdkChannelReader() : 0); }

ChannelSettings AppConst::Settings() {
  return ResolveChannel(Channel(), kBuildEndpoints, engine::Engine::Get().application().platform());
}

int AppConst::UseVostrelSdk() { return PairOfChannel(Channel()); }

std::string AppConst::GetUpdateUrl() { return Settings().updateUrl; }

std::string AppConst::AccountServer() { return Settings().accountServer; }

std::string AppConst::AccountBackServer() { return Settings().accountBackServer; }

std::string AppConst::PaymentAddr() { return Settings().paymentAddr; }

std::string AppConst::UplaodUrl() { return Settings().uploadUrl; }

std::string AppConst::GetSupportLanguage() { return std::string(Settings().supportLanguages); }

std::string AppConst::GetDeviceDefaultLanguage() {
  return std::string(DeviceLanguageCode(engine::Engine::Get().application().info().systemLanguage));
}

std::string AppConst::GetDefaultLanguage() {
  const ChannelSettings settings = Settings();
  auto& prefs = engine::Engine::Get().prefs();
  // A stored choice wins; the device language is asked for only when the key is missing.
  const std::string preference = prefs.HasKey("lan") ? prefs.GetString("lan") : GetDeviceDefaultLanguage();
  // The loop goes by the supported list, not by the language chosen below: a channel that lists
  // both "tr" and "ru" switches on both, even when the result is "cn".
  for (auto entry : SplitLanguages(settings.supportLanguages)) {
    if (entry == "tr") SwitchOnTextHandling(TextHandling::Turkish);
    if (entry == "ru") SwitchOnTextHandling(TextHandling::Russian);
  }
  return ChooseDefaultLanguage(settings.supportLanguages, settings.firstLanguage, preference);
}

}  // namespace Tessaro
