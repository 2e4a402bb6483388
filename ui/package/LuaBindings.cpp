/*
 * Exposes the UI package functions and the external picture loader to Lua. Package calls go
 * straight to ExUIPackage's static functions, while most loader methods are forwarded to the
 * loader's image source, which does the work. Arguments a script may leave out arrive as optionals
 * and get their defaults here, before the C++ call.
 */
#include "ui/package/LuaBindings.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Facade.h"
#include "core/ManagerName.h"
#include "platform/gui/Stage.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "platform/lua/ScriptCallback.h"
#include "resources/ResourceManager.h"
#include "ui/package/ExLoader.h"
#include "ui/package/ExUIPackage.h"

namespace Tessaro {
namespace {

void BindPackageClasses(lua::State& state) {
  lua::Class<void>(state, "Tessaro.ExUIPackage")
      .Static("AddPackage", [](std::string fileName, std::optional<bool> hasRes) {
        // Leaving hasRes out means true, so the "_res" bundle is opened as well; a package without
        // one needs an explicit false.
        ExUIPackage::AddPackage(fileName, hasRes.value_or(true));
      })
      .Static("IsLoaded", [](std::string name) { return ExUIPackage::IsLoaded(name); })
      .Static("CreateObject", [](std::string pkg, std::string res) -> engine::Object* {
        return ExUIPackage::CreateObject(pkg, res);
      })
      .Static("RemovePackage", [](std::string pkg, std::optional<bool> clear) {
        // Without clear this gives back one count and removes the package only when that reaches
        // 0; the script gets false while objects are still counted.
        return ExUIPackage::RemovePackage(pkg, clear.value_or(false));
      })
      .Static("RemovePackageAll", [](std::vector<std::string> ignores, std::optional<bool> allowDestroyingAssets) {
        ExUIPackage::RemovePackageAll(ignores, allowDestroyingAssets.value_or(true));
      });

  lua::Class<ExLoader, gui::Loader>(state, std::string(ExLoader::kClassName))
      .Constructor([]() -> engine::Object* {
        // The manager is looked up for each new loader, so a script can create one only once the
        // resource manager is registered; before that it gets an error.
        auto* resources = Facade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
        if (!resources) throw std::runtime_error("ExLoader.New: no resource manager");
        // Ownership moves to the stage and the script receives a plain pointer, so dropping the
        // script's reference does not by itself delete the loader.
        return gui::Stage::inst().Keep(std::make_unique<ExLoader>(resources->core()));
      })
      .Method("SetIconUrl", [](ExLoader& l, std::string url, std::optional<bool> check, std::optional<std::string> def) {
        l.source().SetIconUrl(url, check.value_or(false), def.value_or(""));
      })
      .Method("UpLoadImageToServer",
              [](ExLoader& l, std::string imageUrl, std::string webUrl, std::optional<UploadCallback> fun) {
                // Without a function an empty callback is passed, so the upload can be started
                // with no one listening.
                l.source().UpLoadImageToServer(imageUrl, webUrl, fun ? std::move(*fun) : UploadCallback{});
              })
      .Method("ClearUploadData", [](ExLoader& l) { l.source().ClearUploadData(); })
      .Method("AddField", [](ExLoader& l, std::string key, std::string value) { l.source().AddField(key, value); })
      .Method("SelectImage", [](ExLoader& l) { return l.source().SelectImage(); })
      .Property("loadFromType", [](ExLoader& l) { return l.source().loadFromType(); })
      // A function (isSuccess, url), or nil to stop hearing.
      .Property("externalLoaded", [](const ExLoader&) { return std::optional<bool>(); },
                [](ExLoader& l, std::optional<lua::ScriptCallback<bool, std::string>> f) {
                  // Nil and an empty callback are treated alike; ExLoader tests the member before
                  // calling it, so clearing it simply ends the reports.
                  if (!f || !*f) {
                    l.externalLoaded = nullptr;
                    return;
                  }
                  // The script function moves into the lambda and lives until another assignment
                  // replaces it or the loader is destroyed.
                  l.externalLoaded = [f = std::move(*f)](bool ok, const std::string& url) { f.Invoke(ok, url); };
                })
      .Static("ClearCache", [](std::optional<bool> clear) { LoaderImageSource::ClearCache(clear.value_or(false)); })
      .Static("ClearTextureCacheByUrl", [](std::string key, std::optional<bool> clear) {
        LoaderImageSource::ClearTextureCacheByUrl(key, clear.value_or(false));
      })
      .Static("ClearSpriteCache", [](std::optional<bool> clear) { LoaderImageSource::ClearSpriteCache(clear.value_or(false)); })
      .Static("ClearSpriteTextureCacheByUrl", [](std::string key, std::optional<bool> clear) {
        LoaderImageSource::ClearSpriteTextureCacheByUrl(key, clear.value_or(false));
      });
}

}  // namespace

void BindUiPackages(lua::State& state) { BindPackageClasses(state); }

}  // namespace Tessaro
