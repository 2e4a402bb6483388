/*
 * Makes the services known at start-up, first their component classes to the engine's registry and
 * then their Lua bindings to the binding list.
 */
#include "services/Registration.h"

#include "services/LuaBindings.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/device/VideoTexturePlayer.h"
#include "services/SDKManager.h"
#include "services/media/DownloadObbExample.h"
#include "services/media/VideoManager.h"
#include "services/translation/GoogleTranslationHelper.h"
#include "services/translation/GoogleTranslationManager.h"

namespace Tessaro {

void RegisterServicesComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // The registered name is a separate string, so renaming a C++ class does not change it; code
  // that looks components up by name depends on these spellings.
  registry.Register<SDKManager>("SDKManager");
  registry.Register<GoogleTranslationManager>("GoogleTranslationManager");
  registry.Register<Lingwell::GoogleTranslationHelper>("Lingwell.GoogleTranslationHelper");
  registry.Register<DownloadObbExample>("DownloadObbExample");
  registry.Register<VideoManager>("VideoManager");
  registry.Register<device::VideoTexturePlayer>("VideoTexturePlayer");
}

void RegisterServices() {
  RegisterServicesComponents();
  RegisterServicesLuaBindings();
}

}  // namespace Tessaro
