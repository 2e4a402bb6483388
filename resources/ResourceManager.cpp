#include "resources/ResourceManager.h"

#include "platform/engine/assets/Resources.h"
#include "resources/BundleNames.h"
#include "resources/BundleUri.h"

namespace Tessaro {

ResourceManager::ResourceManager() : core_(*this) {}
ResourceManager::~ResourceManager() = default;

void ResourceManager::Initialize(const std::string& manifestName, ScriptCallback<> initOK) {
  core_.Initialize(manifestName, std::move(initOK));
}

engine::Routine ResourceManager::OnLoadAssetBundle(std::string abName, engine::AssetType type, bool isWebAb,
                                                   uint32_t verCode, std::string url) {
  return core_.registry().OnLoadAssetBundle(std::move(abName), type, isWebAb, verCode, std::move(url));
}

AssetBundleInfo* ResourceManager::LoadABFromFile(std::string_view url, bool fromPkg) {
  std::string bundleName, assetName, subAssetName;
  Util::ParseBundleAssetURI(url, bundleName, assetName, subAssetName);
  return core_.registry().LoadABFromFile(bundleName, fromPkg);
}

void ResourceManager::LoadAllDependentBundle(const std::string& bundleName, bool fromPkg) {
  core_.registry().LoadAllDependentBundle(bundleName, fromPkg);
}

void ResourceManager::UnloadAssetBundle(const std::string& abName, bool isThorough) {
  core_.registry().UnloadAssetBundle(abName, isThorough);
}

void ResourceManager::UnloadAssetBundleInternal(const std::string& abName, bool isThorough) {
  core_.registry().UnloadAssetBundleInternal(abName, isThorough);
}

void ResourceManager::UnloadDependencies(const std::string& abName, bool isThorough) {
  core_.registry().UnloadDependencies(abName, isThorough);
}

void ResourceManager::LoadAsset(const engine::AssetType& type, const std::string& abName,
                                std::vector<std::string> assetNames, std::string assetUrl, BundleLoadCallback action,
                                ScriptLoadCallback func, bool loadSubAssets) {
  core_.assets().LoadAsset(type, abName, std::move(assetNames), std::move(assetUrl), std::move(action), std::move(func),
                           loadSubAssets);
}

void ResourceManager::LoadPrefab(std::string_view uri, std::function<void(engine::SceneObject*)> func) {
  core_.assets().LoadPrefab(uri, std::move(func));
}

void ResourceManager::LoadPrefab(const std::string& abName, const std::string& assetName, BundleLoadCallback func) {
  core_.assets().LoadPrefab(abName, {assetName}, std::move(func));
}

void ResourceManager::LoadPrefab(const std::string& abName, std::vector<std::string> assetNames,
                                 BundleLoadCallback func) {
  core_.assets().LoadPrefab(abName, std::move(assetNames), std::move(func));
}

void ResourceManager::LoadPrefab(const std::string& abName, std::vector<std::string> assetNames,
                                 ScriptLoadCallback func) {
  core_.assets().LoadPrefab(abName, std::move(assetNames), std::move(func));
}

void ResourceManager::LoadMaterial(const std::string& uri, engine::Material* mat,
                                   std::function<void(engine::Material*)> func) {
  core_.assets().LoadMaterial(uri, mat, std::move(func));
}

engine::Object* ResourceManager::Load(std::string_view resPath) {
  return engine::Resources::Load(resPath, engine::AssetType::Of<engine::Object>());
}

std::string ResourceManager::GetRealAssetPath(std::string_view abName) const {
  return bundlenames::GetRealAssetPath(abName, core_.registry().allManifest());
}

void ResourceManager::ParseBundleName(bool isWebAb, std::string& bundleName, uint32_t& verCode, std::string& url) {
  bundlenames::ParseBundleName(isWebAb, bundleName, verCode, url);
}

std::string ResourceManager::UrlToABName(std::string_view url) { return bundlenames::UrlToABName(url); }

}  // namespace Tessaro
