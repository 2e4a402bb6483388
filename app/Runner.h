#pragma once
// Runs the host on a content root: builds the first scene, drives the frame loop and
// ends it with the application's quit. Returns the process exit code.

#include "app/CommandLine.h"

namespace app {

// Registers the component classes of every library.
void RegisterComponents();

int Run(const RunArguments& args);

}  // namespace app
