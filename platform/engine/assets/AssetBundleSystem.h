#pragma once
// The running engine's registry of open bundles and its queue of asynchronous bundle
// work. Reached through EngineService<AssetBundleSystem>(); AssetBundle's static
// calls use it. Tests hold asynchronous opens pending to open "load under way"
// windows.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/Object.h"

namespace engine {

class Engine;

class AssetBundleSystem final : public Object {
 public:
  explicit AssetBundleSystem(Engine& engine);
  ~AssetBundleSystem() override;
  std::string_view className() const override { return "AssetBundleSystem"; }

  static AssetBundleSystem& Get();

  AssetBundle* Open(const std::filesystem::path& path);
  AssetBundle* OpenFromMemory(std::vector<uint8_t> bytes, std::string_view origin);
  AssetBundle* Replace(const std::filesystem::path& path, AssetBundle* old, bool unloadAllObjects, std::string* error);
  std::shared_ptr<AssetBundleCreateRequest> OpenAsync(const std::filesystem::path& path);
  AssetBundle* Find(std::string_view bundleName) const;  // ignoring ASCII case
  std::vector<AssetBundle*> All() const;
  void UnloadAll(bool unloadAllObjects);

  // Asynchronous opens of files whose path ends with the suffix stay pending until
  // released (an empty suffix holds every open).
  void HoldOpens(std::string pathSuffix);
  void ReleaseOpens(std::string_view pathSuffix);

  // Counters for tests and benchmarks.
  uint64_t openCount() const { return openCount_; }              // bundles opened
  uint64_t missingReferences() const { return missingReferences_; }  // unresolved "bundle@asset"

 private:
  friend class AssetBundle;
  friend class BundleReferenceResolver;

  struct Pending {
    int64_t frame;                 // queued in this frame; completes in a later one
    std::filesystem::path path;    // held opens are matched on it
    std::function<void()> complete;
  };
  void Queue(std::filesystem::path path, std::function<void()> complete);
  void RunPending();
  bool Held(const std::filesystem::path& path) const;
  AssetBundle* Register(std::unique_ptr<AssetBundle> bundle, std::string_view origin);
  void Close(AssetBundle& bundle, bool unloadAllObjects);

  std::map<std::string, std::unique_ptr<AssetBundle>, std::less<>> open_;  // lower-case name
  std::vector<Pending> pending_;
  std::vector<std::string> held_;
  Engine& engine_;
  int hook_ = 0;
  uint64_t openCount_ = 0;
  uint64_t missingReferences_ = 0;
};

}  // namespace engine
