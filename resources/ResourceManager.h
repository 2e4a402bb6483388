#pragma once
// Tessaro.ResourceManager: the one loader of asset bundles, object templates and
// assets, registered with the facade as "ResourceManager". Its work is done by three
// parts (ResourceCore): the bundle registry (manifest, open bundles, counts,
// dependencies, releases), the asset requests (queued loads served by one routine
// per bundle, templates, materials) and the name rules (BundleNames.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Manager.h"
#include "platform/engine/assets/AssetType.h"
#include "platform/engine/assets/Assets.h"
#include "resources/AssetBundleInfo.h"
#include "resources/LoadAssetRequest.h"
#include "resources/detail/ResourceCore.h"
#include "resources/ScriptCallback.h"

namespace Tessaro {

class ResourceManager : public Manager {
 public:
  static constexpr std::string_view kClassName = "Tessaro.ResourceManager";
  ResourceManager();
  ~ResourceManager() override;
  std::string_view className() const override { return kClassName; }

  // ---- bundles (script-facing: Initialize, assetBundleManifest, LoadABFromFile,
  // UnloadAssetBundle) ----
  void Initialize(const std::string& manifestName, ScriptCallback<> initOK);
  engine::AssetBundleManifest* assetBundleManifest() const { return core_.registry().manifest(); }
  AssetBundleInfo* GetLoadedAssetBundle(const std::string& abName) { return core_.registry().GetLoadedAssetBundle(abName); }
  engine::Routine OnLoadAssetBundle(std::string abName, engine::AssetType type, bool isWebAb, uint32_t verCode,
                                    std::string url);
  // Synchronous open of the URI's bundle (full bundle path, no short names) with its
  // dependencies; none when it cannot be opened.
  AssetBundleInfo* LoadABFromFile(std::string_view url, bool fromPkg = false);
  void LoadAllDependentBundle(const std::string& bundleName, bool fromPkg);
  void UnloadAssetBundle(const std::string& abName, bool isThorough = false);
  void UnloadAssetBundleInternal(const std::string& abName, bool isThorough);
  void UnloadDependencies(const std::string& abName, bool isThorough);

  // ---- assets (script-facing: the four LoadPrefab, LoadMaterial, Load) ----
  template <typename T>
  void LoadAsset(const std::string& abName, std::vector<std::string> assetNames, std::string assetUrl,
                 BundleLoadCallback action = nullptr, ScriptLoadCallback func = {}, bool loadSubAssets = false) {
    LoadAsset(engine::AssetType::Of<T>(), abName, std::move(assetNames), std::move(assetUrl), std::move(action),
              std::move(func), loadSubAssets);
  }
  void LoadAsset(const engine::AssetType& type, const std::string& abName, std::vector<std::string> assetNames,
                 std::string assetUrl, BundleLoadCallback action = nullptr, ScriptLoadCallback func = {},
                 bool loadSubAssets = false);
  template <typename T>
  engine::Routine OnLoadAsset(std::string abName, bool isWebAb, uint32_t verCode, std::string url) {
    return core_.assets().OnLoadAsset(engine::AssetType::Of<T>(), std::move(abName), isWebAb, verCode, std::move(url));
  }

  void LoadPrefab(std::string_view uri, std::function<void(engine::SceneObject*)> func);
  void LoadPrefab(const std::string& abName, const std::string& assetName, BundleLoadCallback func);
  void LoadPrefab(const std::string& abName, std::vector<std::string> assetNames, BundleLoadCallback func);
  void LoadPrefab(const std::string& abName, std::vector<std::string> assetNames, ScriptLoadCallback func);
  void LoadMaterial(const std::string& uri, engine::Material* mat, std::function<void(engine::Material*)> func);
  // The object at that path in the engine's built-in resources, or none.
  engine::Object* Load(std::string_view resPath);

  // ---- web pictures (script-facing: saveToLocalFile, ClearNetHeadData,
  // ClearNetHeadDataByUrl, ClearNetHeadDataByNum, SetMaxNetImage, headFilePath,
  // LoadAssetFromLocal, UpLoadImageToServer, UpLoadLocalImage); see NetImages.h ----
  NetImageCache& pictures() { return core_.pictures(); }
  // The working parts, for the UI loader's picture sources (LoaderImageSource).
  ResourceCore& core() { return core_; }
  void LoadAssetFromNet(const std::string& url, NetImageCallback action = nullptr, lua::Function func = {}) {
    core_.pictures().LoadAssetFromNet(url, std::move(action), std::move(func));
  }
  void LoadAssetFromLocalAndSave(const std::string& url, const std::string& localPath,
                                 NetImageCallback action = nullptr, lua::Function func = {}) {
    core_.pictures().LoadAssetFromLocalAndSave(url, localPath, std::move(action), std::move(func));
  }
  bool saveToLocalFile(const std::string& url, engine::Texture2D* t, bool del = false) {
    return core_.pictures().saveToLocalFile(url, t, del);
  }
  void ClearNetHeadData() { core_.pictures().ClearNetHeadData(); }
  void ClearNetHeadDataByUrl(const std::string& url) { core_.pictures().ClearNetHeadDataByUrl(url); }
  void ClearNetHeadDataByNum() { core_.pictures().ClearNetHeadDataByNum(); }
  void SetMaxNetImage(int num) { core_.pictures().SetMaxNetImage(num); }
  std::string headFilePath() const { return core_.pictures().headFilePath(); }
  void LoadAssetFromLocal(const std::string& url, LocalImageCallback action = {}) {
    core_.pictures().LoadAssetFromLocal(url, std::move(action));
  }
  void UpLoadImageToServer(engine::Texture2D* image, const std::string& url, const FormFields& fields,
                           UploadCallback action = {}) {
    core_.pictures().UpLoadImageToServer(image, url, fields, std::move(action));
  }
  std::string UpLoadLocalImage() const { return NetImageCache::UpLoadLocalImage(); }

  // ---- name rules (not script-facing) ----
  std::string GetRealAssetPath(std::string_view abName) const;
  static void ParseBundleName(bool isWebAb, std::string& bundleName, uint32_t& verCode, std::string& url);
  static std::string UrlToABName(std::string_view url);

  // The records, for the host and tests.
  const std::vector<std::string>& allManifest() const { return core_.registry().allManifest(); }
  const std::map<std::string, std::shared_ptr<AssetBundleInfo>>& loadedAssetBundles() const { return core_.registry().loaded(); }
  const std::map<std::string, std::vector<std::string>>& dependencies() const {
    return core_.registry().dependencies();
  }
  bool IsLoadUnderWay(const std::string& abName) { return core_.requests().Contains(abName); }

 private:
  mutable ResourceCore core_;
};

}  // namespace Tessaro
