#include "services/media/DownloadObbExample.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "platform/device/ExpansionDownloader.h"
#include "platform/device/JavaBridge.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

void DownloadObbExample::Start() {
  if (engine::Engine::Get().application().platform() != engine::RuntimePlatform::Android) return;
  auto* downloader = device::ExpansionDownloader::Current();
  if (!downloader) {
    engine::Log::Warning("DownloadObbExample: no expansion-file downloader");
    return;
  }
  const auto folder = downloader->GetExpansionFilePath();
  if (!folder) {
    engine::Log::Warning("DownloadObbExample: the expansion-file folder is not available");
    return;
  }
  if (!downloader->GetMainOBBPath(*folder)) downloader->FetchOBB();
}

void DownloadObbExample::doRestart(int delay) {
  auto* bridge = device::JavaBridge::Current();
  if (!bridge) throw std::runtime_error("DownloadObbExample.doRestart: no Java bridge");
  // The handles are released when they go out of scope, also when the call throws.
  auto playerClass = bridge->FindClass(device::kPlayerClassName);
  auto activity = playerClass->GetStaticObject("currentActivity");
  if (!activity) throw std::runtime_error("DownloadObbExample.doRestart: no Android activity");
  const std::array<device::JavaValue, 1> args{int32_t{delay}};
  activity->CallVoid("doRestart", args);
}

bool DownloadObbExample::ReceiveMessage(std::string_view operation, std::string_view argument) {
  if (operation != "doRestart") return false;
  int delay = 0;
  const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), delay);
  if (error != std::errc() || end != argument.data() + argument.size())
    throw std::invalid_argument("DownloadObbExample.doRestart: the delay is not a number");
  doRestart(delay);
  return true;
}
