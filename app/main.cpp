/*
 * Parses the arguments, then runs or returns the parser's exit code.
 */
#include "app/CommandLine.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  auto parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.run) return parsed.exitCode;
  return app::Run(*parsed.run);
}
