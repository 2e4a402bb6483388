#pragma once
// The demo's content, built from the sources under demo/content: the packaged
// folder a fresh install ships with (the update-time script bundles), and the
// folder the content server serves (archives of the newer bundles, their list and
// the server list). Used by the demo runner and by the end-to-end test.
//
// Served folder:
//   files.txt         one line per archive: "name size md5"
//   scripts.zip       the script bundles (lua/...) under "StreamingAssets/"
//   assets.zip        every other bundle and the manifest, under "StreamingAssets/"
//   serverlist.json   { "servers": [ { "name", "host", "port" } ] }
//   pictures/...      web pictures the scripts show (copied from demo/content/web)
//
// Staging is repeatable: the same sources give byte-identical archives, so a second
// run finds the installed content up to date.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

struct Archive {
  std::string name;                  // "scripts.zip"
  std::uint64_t size = 0;
  std::string md5;                   // lower-case hex
  std::vector<std::string> bundles;  // the bundle names it holds
};

// Packs `sources` into `streamingAssets`, replacing what was there. Throws
// std::runtime_error with the packer's reasons when the sources are wrong.
void StagePackaged(const std::filesystem::path& sources, const std::filesystem::path& streamingAssets);

// Copies the install's loose resources (`sources`, e.g. the scratch card's brush)
// into the content root's `resources` folder, replacing what was there.
void StageResources(const std::filesystem::path& sources, const std::filesystem::path& resources);

// Packs `sources` and writes the archives and files.txt into `served`, replacing
// what was there; `scratch` is a work folder. Returns the archives in list order.
std::vector<Archive> StageUpdate(const std::filesystem::path& sources, const std::filesystem::path& served,
                                 const std::filesystem::path& scratch);

// Copies the files under `web` into `served`, keeping their paths ("pictures/flag.png").
void StageWebFiles(const std::filesystem::path& web, const std::filesystem::path& served);

// Writes served/serverlist.json naming one game server.
void WriteServerList(const std::filesystem::path& served, const std::string& name, const std::string& host, int port);

}  // namespace demo
