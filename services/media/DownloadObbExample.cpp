#include "services/media/DownloadObbExample.h"

#include <array>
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
