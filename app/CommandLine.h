#pragma once
// The tessaro command line:
//   tessaro run --root DIR [--frames N | --seconds S] [--fps F] [--channel N] [--input FILE]
//               [--log-level info|warning|error] [--log-wall-time]
//               [--screenshot PATH [--screenshot-every N]]
//   tessaro --help | --version

#include <optional>
#include <span>
#include <string>

#include "platform/engine/core/Log.h"

namespace app {

struct RunArguments {
  std::string root;
  std::optional<long long> frames;
  std::optional<double> seconds;
  int fps = 30;
  std::optional<int> channel;  // build channel 0 to 44
  engine::ConsoleOptions log;   // what the console prints, and its clock
  std::optional<std::string> screenshot;  // PNG of the main camera after the last frame
  std::optional<int> screenshotEvery;     // and one every N frames beside it
  std::optional<std::string> input;  // touch script replayed during the run
};

struct ParsedCommandLine {
  std::optional<RunArguments> run;  // set when the run command was given
  int exitCode = 0;                 // meaningful when run is empty
};

// Help, version and errors are printed here (errors to stderr); exit code 2 for bad
// arguments.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace app
