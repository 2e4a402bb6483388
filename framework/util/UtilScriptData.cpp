/*
 * Loads a text asset from a bundle and passes it to a script callback. Both loaders share
 * LoadText, which parses the URI, finds the resource manager and starts the load; its completion
 * handler gives them the text and an unload function they must call themselves. When LoadText
 * answers false that handler never runs, so the loader invokes the callback directly.
 */
#include "framework/util/UtilScriptData.h"

#include <exception>
#include <string>
#include <utility>

#include "framework/startup/AppFacade.h"
#include "core/ManagerName.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/TranslatedStrings.h"
#include "resources/BundleUri.h"
#include "resources/ResourceManager.h"

namespace Tessaro::Util {

bool loadFinish = false;

namespace {

// Loads the URI's one text asset and hands it (or none) to done, which unloads the
// bundle itself. Answers false (with the error logged) when no load could be asked for.
template <typename Done>
bool LoadText(std::string_view caller, std::string_view uri, Done done) {
  std::string bundle, asset;
  try {
    ParseBundleAssetURI(uri, bundle, asset);
  } catch (const std::exception& e) {
    engine::Log::Errorf("{}: {}: {}", caller, uri, e.what());
    return false;
  }
  auto* manager = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
  if (!manager) {
    engine::Log::Errorf("{}: {}: there is no resource manager", caller, uri);
    return false;
  }
  engine::Ref<ResourceManager> owner(manager);
  manager->LoadAsset<engine::TextAsset>(
      bundle, {asset}, "",
      [owner, bundle, done = std::move(done)](engine::AssetBundle*, const ObjectArray& objects, const std::string&) {
        // An empty result and an asset of another type both become null, so done has one failure
        // case to handle.
        const auto* text = objects.empty() ? nullptr : dynamic_cast<const engine::TextAsset*>(objects.front());
        auto unload = [owner, bundle] {
          if (owner) owner->UnloadAssetBundle(bundle, false);
        };
        done(text, unload);
      });
  return true;
}

}  // namespace

void GetLanguage(std::string_view uri, lua::ScriptCallback<> func) {
  func.SetPolicy(lua::CallbackPolicy::OneShot);
  const std::string name(uri);
  const bool asked = LoadText("GetLanguage", uri, [name, func](const engine::TextAsset* text, auto unload) {
    if (text) {
      try {
        gui::TranslatedStrings::Instance().LoadFromXML(text->text());
        // Reached only if LoadFromXML did not raise, so a failed load leaves an earlier true as it
        // was.
        loadFinish = true;
      } catch (const std::exception& e) {
        engine::Log::Errorf("GetLanguage: {}: {}", name, e.what());
      }
    }
    // Here the bundle goes before the callback runs; GetjsonFile does it the other way round.
    unload();
    func.Invoke();
  });
  if (!asked) func.Invoke();
}

void GetjsonFile(std::string_view uri, lua::ScriptCallback<std::string> func) {
  func.SetPolicy(lua::CallbackPolicy::OneShot);
  const bool asked = LoadText("GetjsonFile", uri, [func](const engine::TextAsset* text, auto unload) {
    // The script sees the text before the bundle goes, also when it raises.
    try {
      func.Invoke(text ? std::string(text->text()) : std::string("{}"));
    } catch (...) {
      // Unloads before passing the error on, since the normal unload below is skipped.
      unload();
      throw;
    }
    unload();
  });
  if (!asked) func.Invoke("{}");
}

}  // namespace Tessaro::Util
