#pragma once
// A stand-in for the platform's expansion-file downloader: the folder where the
// store's expansion files live (or none when storage is unavailable), the main
// expansion file's path in a folder (or none when it is not there), and the start
// of its fetch. The installed downloader is the one the host uses.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace device {

class ExpansionDownloader {
 public:
  virtual ~ExpansionDownloader() = default;
  virtual std::optional<std::string> GetExpansionFilePath() = 0;
  virtual std::optional<std::string> GetMainOBBPath(std::string_view folder) = 0;
  virtual void FetchOBB() = 0;

  static ExpansionDownloader* Current();
  static void Install(std::shared_ptr<ExpansionDownloader> downloader);
};

class ExpansionDownloaderStandIn : public ExpansionDownloader {
 public:
  std::optional<std::string> folder = "/storage/obb";
  std::optional<std::string> mainFile;
  int folderQueries = 0;
  int fetches = 0;

  std::optional<std::string> GetExpansionFilePath() override {
    ++folderQueries;
    return folder;
  }
  std::optional<std::string> GetMainOBBPath(std::string_view) override { return mainFile; }
  void FetchOBB() override { ++fetches; }

  static std::shared_ptr<ExpansionDownloaderStandIn> Install();
};

}  // namespace device
