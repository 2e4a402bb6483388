/*
 * Picks where an object template comes from and hands it to the caller's callback.
 */
#include "ui/TemplateLoader.h"

#include <string>
#include <utility>

#include "core/AppConst.h"
#include "core/PrefabSource.h"
#include "platform/engine/assets/Resources.h"
#include "platform/engine/core/SceneObject.h"

namespace Tessaro {

void TemplateLoader::Load(std::string_view uri, Done done) {
  if (AppConst::LuaBundleMode && PrefabSource::installed()) {
    PrefabSource::Load(uri, std::move(done));
    return;
  }
  // This path answers before Load returns, so the caller's state must be ready beforehand; a
  // template not found is passed on as null.
  engine::SceneObject* original = LoadBuiltIn(uri);
  if (done) done(original);
}

engine::SceneObject* TemplateLoader::LoadBuiltIn(std::string_view uri) {
  std::string path = "BundleResources/";
  path += uri;
  return engine::Resources::Load<engine::SceneObject>(path);
}

}  // namespace Tessaro
