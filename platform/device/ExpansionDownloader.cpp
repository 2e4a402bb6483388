/*
 * Keeps the process's downloader in a function-local static, which Install replaces and Current
 * reads.
 */
#include "platform/device/ExpansionDownloader.h"

namespace device {
namespace {

std::shared_ptr<ExpansionDownloader>& Installed() {
  static std::shared_ptr<ExpansionDownloader> downloader;
  return downloader;
}

}  // namespace

// A borrowed pointer: a later Install may destroy the object behind it.
ExpansionDownloader* ExpansionDownloader::Current() { return Installed().get(); }
void ExpansionDownloader::Install(std::shared_ptr<ExpansionDownloader> downloader) { Installed() = std::move(downloader); }

// The caller shares ownership with the slot, so it can change the fields and read the counters
// after installing.
std::shared_ptr<ExpansionDownloaderStandIn> ExpansionDownloaderStandIn::Install() {
  auto downloader = std::make_shared<ExpansionDownloaderStandIn>();
  ExpansionDownloader::Install(downloader);
  return downloader;
}

}  // namespace device
