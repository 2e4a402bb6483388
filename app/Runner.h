#pragma once
// Runs the host on a content root: builds the first scene, drives the frame loop and
// ends it with the application's quit. Returns the process exit code:
//   0        the run ended normally
//   1        the scene could not be built, or the update or main start failed
//   2        the content root cannot be used
//   N        the code the scripts quit with (engine.Application.Quit(N))
//   130/143  stopped by Ctrl-C / SIGTERM

#include "app/CommandLine.h"

namespace app {

// Every library's registration entry: its component classes, and its script-facing
// API on the binding list the Lua manager binds.
void RegisterLibraries();

int Run(const RunArguments& args);

}  // namespace app
