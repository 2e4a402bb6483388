/*
 * Checks the root, makes its path absolute and derives the other paths from it. The persistent
 * folder is created if needed, while the scene file, StreamingAssets and cache are named without a
 * check that they exist.
 */
#include "app/ContentRoot.h"

#include <fmt/format.h>

#include <stdexcept>

namespace app {

ContentRoot OpenContentRoot(const std::string& rootText) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (rootText.empty() || !fs::is_directory(rootText, ec))
    throw std::runtime_error(fmt::format("content root '{}' is not a folder", rootText));
  ContentRoot out;
  // Resolves symlinks and relative parts, so a later change of working directory cannot move the
  // root.
  out.root = fs::canonical(rootText, ec);
  if (ec) throw std::runtime_error(fmt::format("content root '{}': {}", rootText, ec.message()));
  out.sceneFile = out.root / "scene.json";

  const fs::path persistent = out.root / "persistent";
  // An existing folder returns false without an error, so ec is tested instead of the result.
  fs::create_directories(persistent, ec);
  if (ec) throw std::runtime_error(fmt::format("cannot create {}: {}", persistent.string(), ec.message()));

  out.info.dataPath = out.root.string();
  out.info.streamingAssetsPath = (out.root / "StreamingAssets").string();
  out.info.persistentDataPath = persistent.string();
  out.info.temporaryCachePath = (out.root / "cache").string();
  return out;
}

}  // namespace app
