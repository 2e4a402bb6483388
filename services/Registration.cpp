#include "services/Registration.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "services/SDKManager.h"

namespace Tessaro {

void RegisterServicesComponents() { engine::ComponentRegistry::Instance().Register<SDKManager>("SDKManager"); }

}  // namespace Tessaro
