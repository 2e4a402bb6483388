#pragma once
// The tessaro command line:
//   tessaro run --root DIR [--frames N | --seconds S] [--fps F] [--channel N] [--input FILE]
//   tessaro --help | --version

#include <optional>
#include <span>
#include <string>

namespace app {

struct RunArguments {
  std::string root;
  std::optional<long long> frames;
  std::optional<double> seconds;
  int fps = 30;
  std::optional<int> channel;  // build channel 0 to 44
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
