/*
 * Hands control to the AppFacade singleton's StartUp when the component starts.
 */
#include "framework/Main.h"

#include "framework/AppFacade.h"

namespace Tessaro {

void Main::Start() { AppFacade::Instance().StartUp(); }

}  // namespace Tessaro
