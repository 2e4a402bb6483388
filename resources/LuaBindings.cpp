#include <fmt/format.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine/assets/AssetType.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/Resources.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "resources/BundleUri.h"
#include "resources/LuaBindings.h"
#include "resources/MaskInfo.h"
#include "resources/ObjRes.h"
#include "resources/ResourceManager.h"
#include "resources/WebRequestDownLoad.h"
#include "resources/Zipper.h"

namespace Tessaro {
namespace {

// Marks come from the scripts as one-character strings.
char Mark(const std::optional<std::string>& given, char fallback) {
  if (!given) return fallback;
  if (given->size() != 1) throw std::invalid_argument(fmt::format("a mark is one character, not \"{}\"", *given));
  return given->front();
}

// Generic members take the asset type by name ("TextAsset", "Texture2D", ...).
engine::AssetType TypeNamed(std::string_view name) {
  auto type = engine::AssetType::FromName(name);
  if (!type) throw std::invalid_argument(fmt::format("no asset type named \"{}\"", name));
  return *type;
}

void BindUtil(lua::State& state) {
  using Opt = std::optional<std::string>;
  lua::Class<void>(state, "Tessaro.Util")
      // Both forms of the host: the out parameters come back as results (bundle,
      // asset, sub-asset); a caller of the short form ignores the third.
      .Static("ParseBundleAssetURI",
              [](std::string uri, Opt mark, Opt subMark) {
                std::string bundle, asset, sub;
                Util::ParseBundleAssetURI(uri, bundle, asset, sub, Mark(mark, Util::kBundleMark),
                                          Mark(subMark, Util::kSubAssetMark));
                return std::make_tuple(bundle, asset, sub);
              })
      .Static("GetBundleAssetURI",
              [](std::string uri, Opt mark) { return Util::GetBundleAssetURI(uri, Mark(mark, Util::kBundleMark)); })
      .Static("HasExABFile",
              [](std::string uri, Opt mark, Opt subMark) {
                return Util::HasExABFile(uri, Mark(mark, Util::kBundleMark), Mark(subMark, Util::kSubAssetMark));
              })
      .Static("GetFilePath",
              [](std::string fileName, std::optional<bool> fromPkg) {
                return Util::GetFilePath(fileName, fromPkg.value_or(false));
              })
      .Static("GetABFileURI", [](std::string bundleName) { return Util::GetABFileURI(bundleName); })
      .Static("LoadABFromFile",
              [](std::string bundleName, std::optional<bool> fromPkg) {
                return Util::LoadABFromFile(bundleName, fromPkg.value_or(false));
              })
      // withExt and resRoot are accepted and not used, as on the host.
      .Static("LoadAsset",
              [](std::string type, std::string uri, Opt, Opt) { return engine::Resources::Load(uri, TypeNamed(type)); })
      .Static("LoadAllAsset",
              [](std::string type, std::string uri, Opt, Opt) {
                return engine::Resources::LoadAll(uri, TypeNamed(type));
              })
      .Static("LoadSubAsset",
              [](std::string type, std::string uri, std::string subAssets, Opt, Opt) -> engine::Object* {
                for (auto* object : engine::Resources::LoadAll(uri, TypeNamed(type)))
                  if (object->name() == subAssets) return object;
                return nullptr;
              })
      .Static("LoadExAssetsConfig", [](std::string destDirName2) { Util::LoadExAssetsConfig(destDirName2); })
      .Static("isExAssetResource", [](std::string key) { return Util::isExAssetResource(key); });
}

void BindResourceManager(lua::State& state) {
  using R = ResourceManager;
  lua::Class<AssetBundleInfo>(state, "Tessaro.AssetBundleInfo")
      .Property("m_AssetBundle", [](const AssetBundleInfo& i) { return i.m_AssetBundle.get(); })
      .Property("m_ReferencedCount", [](const AssetBundleInfo& i) { return i.m_ReferencedCount; });
  lua::Class<R, engine::Component>(state, "Tessaro.ResourceManager")
      .Method("Initialize", [](R& r, std::string manifestName,
                               ScriptCallback<> initOK) { r.Initialize(manifestName, std::move(initOK)); })
      .Property("assetBundleManifest", [](const R& r) { return r.assetBundleManifest(); })
      .Method("LoadABFromFile",
              // The live record: its count follows later loads and unloads.
              [](R& r, std::string url, std::optional<bool> fromPkg) -> std::shared_ptr<AssetBundleInfo> {
                auto* info = r.LoadABFromFile(url, fromPkg.value_or(false));
                return info ? info->shared_from_this() : nullptr;
              })
      .Method("UnloadAssetBundle", [](R& r, std::string abName,
                                      std::optional<bool> isThorough) { r.UnloadAssetBundle(abName, isThorough.value_or(false)); })
      // LoadPrefab(uri, func(obj)), LoadPrefab(abName, assetName, func(bundle, objects, url)),
      // LoadPrefab(abName, assetNames, func(bundle, objects)). The host's form with names
      // and a native callback takes the same arguments from a script (a table and a
      // function), so a script's function is the script callback: never called for a
      // bundle that failed.
      .Method("LoadPrefab",
              [](R& r, std::string uri, std::function<void(engine::SceneObject*)> func) {
                r.LoadPrefab(uri, std::move(func));
              })
      .Method("LoadPrefab",
              [](R& r, std::string abName, std::string assetName, BundleLoadCallback func) {
                r.LoadPrefab(abName, assetName, std::move(func));
              })
      .Method("LoadPrefab",
              [](R& r, std::string abName, std::vector<std::string> assetNames, ScriptLoadCallback func) {
                r.LoadPrefab(abName, std::move(assetNames), std::move(func));
              })
      .Method("LoadMaterial",
              [](R& r, std::string uri, engine::Material* mat, std::function<void(engine::Material*)> func) {
                r.LoadMaterial(uri, mat, std::move(func));
              })
      .Method("Load", [](R& r, std::string resPath) { return r.Load(resPath); })
      // Web pictures.
      .Method("saveToLocalFile",
              [](R& r, std::string url, engine::Texture2D* t, std::optional<bool> del) {
                r.saveToLocalFile(url, t, del.value_or(false));
              })
      .Method("ClearNetHeadData", [](R& r) { r.ClearNetHeadData(); })
      .Method("ClearNetHeadDataByUrl", [](R& r, std::string url) { r.ClearNetHeadDataByUrl(url); })
      .Method("ClearNetHeadDataByNum", [](R& r) { r.ClearNetHeadDataByNum(); })
      .Method("SetMaxNetImage", [](R& r, int num) { r.SetMaxNetImage(num); })
      .Property("headFilePath", [](const R& r) { return r.headFilePath(); })
      .Method("LoadAssetFromLocal",
              [](R& r, std::string url, LocalImageCallback action) { r.LoadAssetFromLocal(url, std::move(action)); })
      // fields: a table of text fields. A Lua table keeps no insertion order, so its
      // fields go in the order of their keys.
      .Method("UpLoadImageToServer",
              [](R& r, engine::Texture2D* image, std::string url, std::optional<std::map<std::string, std::string>> fields,
                 UploadCallback action) {
                FormFields form;
                if (fields)
                  for (auto& [key, value] : *fields) form.Set(key, value);
                r.UpLoadImageToServer(image, url, form, std::move(action));
              })
      .Method("UpLoadLocalImage", [](R& r) { return r.UpLoadLocalImage(); });
}

void BindRecords(lua::State& state) {
  lua::Class<MaskInfo>(state, "MaskInfo")
      .Constructor<std::string, std::string, std::string>()
      .Field("cn_name", &MaskInfo::cn_name)
      .Field("name", &MaskInfo::name)
      .Field("path", &MaskInfo::path);
  lua::Class<ObjRes>(state, "Tessaro.ObjRes")
      .Constructor<std::string, std::string>()
      .Field("Name", &ObjRes::Name)
      .Field("Path", &ObjRes::Path);
}

// The update script's tools: the resumable download and the zipper.
void BindUpdateTools(lua::State& state) {
  using D = WebRequestDownLoad;
  lua::Class<D, engine::Component>(state, "WebRequestDownLoad")
      .Method("DownLoad",
              [](D& d, std::string url, std::string filePath, std::optional<D::Callback> callBack) {
                d.DownLoad(std::move(url), std::move(filePath), callBack ? std::move(*callBack) : D::Callback());
              })
      .Method("GetfileLength", &D::GetfileLength)
      .Property("isStop", [](const D& d) { return d.isStop; }, [](D& d, bool stop) { d.isStop = stop; })
      .Property("progress", [](const D& d) { return d.progress; })
      .Property("isDone", [](const D& d) { return d.isDone; });

  // The handle UnZipFile answers; the scripts poll the zipper instead.
  lua::Class<Zipper::ZipperAsyncOperation>(state, "Tessaro.ZipperAsyncOperation");
  lua::Class<Zipper>(state, "Tessaro.Zipper")
      .Constructor<std::string, std::string>()
      .Method("UnZipFile", &Zipper::UnZipFile)
      .Property("progress", &Zipper::progress)
      .Property("isDone", &Zipper::isDone)
      .Property("isError", &Zipper::isError)
      .Property("error", &Zipper::error);
}

}  // namespace

void BindResources(lua::State& state) {
  BindUtil(state);
  BindResourceManager(state);
  BindRecords(state);
  BindUpdateTools(state);
}

void RegisterResourcesLuaBindings() { lua::BindingList::Instance().Add("resources", &BindResources); }

}  // namespace Tessaro
