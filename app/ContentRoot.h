#pragma once
// The folders of a content root:
//
//   <root>/scene.json        the first scene (optional: a built-in default otherwise)
//   <root>/StreamingAssets/  streaming-assets folder: the packaged, read-only content
//   <root>/persistent/       persistent data folder: downloads, preferences (created)
//   <root>/cache/            temporary cache folder
//   <root>                   application data folder itself

#include <filesystem>
#include <string>

#include "platform/engine/core/Application.h"

namespace app {

struct ContentRoot {
  std::filesystem::path root;
  std::filesystem::path sceneFile;
  engine::ApplicationInfo info;
};

// Throws std::runtime_error with a readable message when the root is not a folder or
// its persistent data folder cannot be created.
ContentRoot OpenContentRoot(const std::string& root);

}  // namespace app
