/*
 * Passes the component's Start on to the facade, creating it on first use.
 */
#include "framework/startup/Main.h"

#include "framework/startup/AppFacade.h"

namespace Tessaro {

void Main::Start() { AppFacade::Instance().StartUp(); }

}  // namespace Tessaro
