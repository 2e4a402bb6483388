/*
 * Resolves a bundle name to a queue key, then loads and hands out the assets asked for under that
 * key. LoadAsset files the request and starts OnLoadAsset when needed; that routine has the
 * registry open the bundle, loads request by request, runs the callbacks and counts one reference
 * per served request. The prefab and material loads end in LoadAsset and differ in the callback
 * they wrap. A wait or a callback can close the bundle or destroy the host, so the routine checks
 * for both again before going on.
 */
#include "resources/AssetRequests.h"

#include <stdexcept>

#include "platform/engine/core/AsyncOperation.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/BundleNames.h"
#include "resources/BundleUri.h"
#include "resources/TexturePick.h"

namespace Tessaro {

using engine::Log;

namespace {
// Runs after the scope ends whatever way it ends.
template <typename F>
struct AtExit {
  // Must not throw: it runs in a destructor, where an escaping exception ends the program.
  F run;
  ~AtExit() { run(); }
};
template <typename F>
AtExit(F) -> AtExit<F>;

// Logs and swallows what a callback throws, so one bad caller cannot stop the routine before it
// serves the requests queued behind it.
void CallGuarded(const std::string& bundle, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Errorf("A load callback of {} failed: {}", bundle, e.what());
  } catch (...) {
    Log::Errorf("A load callback of {} failed", bundle);
  }
}
}  // namespace

AssetRequests::AssetRequests(engine::Component& host, BundleRegistry& registry, LoadRequestTable& requests)
    : host_(host), registry_(registry), requests_(requests) {}

// The callback is moved out before it runs, so failing the same request again cannot call it a
// second time.
void AssetRequests::Fail(LoadAssetRequest& request) {
  if (auto callback = std::exchange(request.sharpFunc, nullptr))
    CallGuarded("a failed bundle", [&] { callback(nullptr, {}, std::string()); });
  request.luaFunc.Clear();
}

void AssetRequests::LoadAsset(const engine::AssetType& type, const std::string& abName,
                              std::vector<std::string> assetNames, std::string assetUrl, BundleLoadCallback action,
                              ScriptLoadCallback func, bool loadSubAssets) {
  std::string name = bundlenames::GetRealAssetPath(abName, registry_.allManifest());
  // For a web bundle the key and the address part here: a name ending in
  // "StreamingAssets/car/a?ver=3" gives the key "car/a" and version 3, while location keeps the
  // whole path without the query.
  std::string location = name;
  uint32_t version = 0;
  const bool web = name.find("http") != std::string::npos;
  if (web) bundlenames::ParseBundleName(true, name, version, location);

  LoadAssetRequest request{type, std::move(assetNames), std::move(func), std::move(action), loadSubAssets,
                           std::move(assetUrl)};
  // Catches the throw for a destroyed host and logs it. The version is parsed before this block,
  // so its exception still reaches the caller.
  try {
    requests_.JoinOrStart(name, std::move(request), [&] {
      if (host_.destroyed()) throw std::runtime_error("LoadAsset: the resource manager is gone");
      host_.StartRoutine(OnLoadAsset(type, name, web, version, location));
    });
  } catch (const std::exception& e) {
    Log::Warning(e.what());
  }
}

// The parameters are taken by value because the routine outlives the call that starts it;
// references would dangle after the first wait.
engine::Routine AssetRequests::OnLoadAsset(engine::AssetType type, std::string abName, bool isWebAb, uint32_t verCode,
                                           std::string url) {
  // Whatever way this ends, the bundle's entry goes and no request is left waiting.
  LoadRequestTable::Guard guard(requests_, abName, engine::Ref<engine::Object>(&host_),
                                [](LoadAssetRequest& r) { Fail(r); });

  // An open bundle with a closed dependency counts as not loaded here, so the registry gets to
  // reopen what is missing. Its routine returns no result, hence the second look after the wait.
  if (!registry_.GetLoadedAssetBundle(abName)) {
    co_await registry_.OnLoadAssetBundle(abName, type, isWebAb, verCode, url);
    if (!registry_.GetLoadedAssetBundle(abName)) {
      for (auto& request : requests_.Take(abName)) Fail(request);
      Log::Error("OnLoadAsset--->>>" + abName);
      co_return;
    }
  }

  // Looks the bundle up on each use, since a pointer kept across a wait could outlive the bundle.
  auto bundleNow = [&]() -> engine::AssetBundle* {
    auto* info = registry_.FindOpen(abName);
    return info ? info->m_AssetBundle.get() : nullptr;
  };
  // By index, re-reading the length: requests added while serving are served now.
  for (size_t i = 0;; ++i) {
    auto* list = requests_.Find(abName);
    if (!list || i >= list->size()) break;
    // Moved out of the list before the first wait, because requests that join meanwhile can change
    // the list.
    LoadAssetRequest request = std::move((*list)[i]);
    guard.served = i + 1;

    // Held as Refs during the waits: an object destroyed meanwhile reads as none. Raw pointers are
    // taken only after the last wait.
    std::vector<engine::Ref<engine::Object>> loaded;
    for (const auto& name : request.assetNames) {
      engine::AssetBundle* bundle = bundleNow();
      if (!bundle) break;
      if (request.loadSubAssets) {
        // Every asset of the type; the name itself plays no part.
        auto op = bundle->LoadAllAssetsAsync(request.assetType);
        co_await engine::WaitFor(op);
        for (auto* object : op->allAssets())
          if (request.assetType.IsExactly(*object)) loaded.emplace_back(object);
      } else {
        auto op = bundle->LoadAssetAsync(name, request.assetType);
        co_await engine::WaitFor(op);
        loaded.emplace_back(op->asset());  // a missing name keeps its slot, empty
      }
    }
    if (host_.destroyed()) co_return;

    engine::AssetBundle* bundle = bundleNow();
    // No reopening is tried: requests still queued find no bundle either and fail in turn.
    if (!bundle) {  // closed while this request loaded
      Fail(request);
      continue;
    }
    ObjectArray objects;
    objects.reserve(loaded.size());
    for (auto& ref : loaded) objects.push_back(ref.get());
    if (auto callback = std::exchange(request.sharpFunc, nullptr))
      CallGuarded(abName, [&] { callback(bundle, objects, request.url); });
    if (request.luaFunc) CallGuarded(abName, [&] { request.luaFunc.Invoke(bundle, objects); });
    request.luaFunc.Clear();
    // A callback may have destroyed the host, so this comes before the registry is used again.
    if (host_.destroyed()) co_return;
    // One count per served request, however many assets it named. LoadMaterial's callback has
    // already given its count back by now: with no other user the count goes from 0 to -1 and
    // returns to 0 here, and the bundle stays open meanwhile because its requests are still
    // listed.
    registry_.AddReference(abName);
  }
}

void AssetRequests::LoadPrefab(std::string_view uri, std::function<void(engine::SceneObject*)> func) {
  std::string bundle, asset;
  Util::ParseBundleAssetURI(uri, bundle, asset);
  // Naming BundleLoadCallback selects the overload for native callbacks.
  LoadPrefab(bundle, {asset}, BundleLoadCallback([func = std::move(func)](engine::AssetBundle*, const ObjectArray& objects,
                                                                          const std::string&) {
               if (func) func(objects.empty() ? nullptr : dynamic_cast<engine::SceneObject*>(objects.front()));
             }));
}

void AssetRequests::LoadPrefab(const std::string& abName, std::vector<std::string> assetNames, BundleLoadCallback func) {
  LoadAsset(engine::AssetType::Of<engine::SceneObject>(), abName, std::move(assetNames), std::string(), std::move(func),
            {}, false);
}

void AssetRequests::LoadPrefab(const std::string& abName, std::vector<std::string> assetNames, ScriptLoadCallback func) {
  LoadAsset(engine::AssetType::Of<engine::SceneObject>(), abName, std::move(assetNames), std::string(), nullptr,
            std::move(func), false);
}

void AssetRequests::LoadMaterial(const std::string& uri, engine::Material* mat,
                                 std::function<void(engine::Material*)> func) {
  // A hit calls func before this method returns, a miss calls it later. An entry whose material
  // was destroyed reads as none and is built again.
  if (auto it = m_matDic.find(uri); it != m_matDic.end() && it->second) {
    if (func) func(it->second.get());
    return;
  }
  std::string bundleName, assetName, subAssetName;
  Util::ParseBundleAssetURI(uri, bundleName, assetName, subAssetName);
  // A Ref, because mat may be destroyed before the texture arrives; the new material then starts
  // without its shader name and properties.
  engine::Ref<engine::Material> base = mat;
  auto complete = [this, base, func = std::move(func), bundleName, assetName](
                      engine::AssetBundle*, const ObjectArray& objects, const std::string& replyUrl) {
    // The texture bundle's dependencies go once the material holds its texture.
    AtExit release{[&] { registry_.UnloadAssetBundle(bundleName, false); }};
    engine::Material* material = nullptr;
    if (auto it = m_matDic.find(replyUrl); it != m_matDic.end() && it->second) {
      material = it->second.get();  // a concurrent load of this URI got there first
    } else {
      auto made = std::make_unique<engine::Material>(base ? base->shader() : std::string());
      if (base) {
        made->setName(base->name());
        made->CopyPropertiesFrom(*base);
      }
      made->setMainTexture(PickTexture(objects, assetName));
      // The engine takes ownership; the cache holds only a Ref.
      material = engine::Engine::Get().Adopt(std::move(made));
      m_matDic.insert_or_assign(replyUrl, material);
    }
    if (func) func(material);
  };
  // The URI travels as the asset URL and comes back as replyUrl, the cache key. All textures of
  // the bundle are loaded, and PickTexture chooses among them by assetName.
  LoadAsset(engine::AssetType::Of<engine::Texture2D>(), bundleName, {assetName}, uri, std::move(complete), {}, true);
}

}  // namespace Tessaro
