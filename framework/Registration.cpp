#include "framework/Registration.h"

#include "framework/Main.h"
#include "platform/engine/ComponentRegistry.h"

namespace Tessaro {

void RegisterFrameworkComponents() { engine::ComponentRegistry::Instance().Register<Main>("Tessaro.Main"); }

}  // namespace Tessaro
