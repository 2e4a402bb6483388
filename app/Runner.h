#pragma once
// Runs the host on a content root: builds the first scene, drives the frame loop and
// ends it with the application's quit. Returns the process exit code.

#include "app/CommandLine.h"

namespace app {

// Registers the component classes of every library.
void RegisterComponents();
// Adds every library's script-facing API to the binding list the Lua manager binds.
void RegisterLuaBindings();

int Run(const RunArguments& args);

}  // namespace app
