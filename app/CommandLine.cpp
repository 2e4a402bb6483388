/*
 * Binds each option to a field or local, lets CLI11 fill them while parsing, and turns the outcome
 * into either a filled run or an exit code. The bound variables must stay alive until cli.parse
 * returns, because CLI11 writes through references to them. The log level and the clock flag go
 * into plain locals first and are converted only after a successful parse.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace app {

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App cli{"tessaro: the native host of the game, headless"};
  cli.set_version_flag("--version", std::string("tessaro ") + TESSARO_VERSION);
  cli.require_subcommand(1);

  RunArguments args;
  auto* run = cli.add_subcommand("run", "Run the content root's first scene");
  run->add_option("--root", args.root, "Content root folder (see the README for its layout)")->required();
  auto* frames = run->add_option("--frames", args.frames, "Stop after this many frames")
                     ->check(CLI::NonNegativeNumber);
  auto* seconds = run->add_option("--seconds", args.seconds, "Stop after this many seconds")
                      ->check(CLI::NonNegativeNumber);
  // Either limit may be given alone, or neither; giving both is a parse error and so ends with
  // exit code 2.
  frames->excludes(seconds);
  seconds->excludes(frames);
  run->add_option("--fps", args.fps, "Frame rate of the run")->check(CLI::Range(1, 1000))->capture_default_str();
  run->add_option("--channel", args.channel, "Publishing channel of the run, 0 to 44")->check(CLI::Range(0, 44));
  std::string logLevel = "info";
  run->add_option("--log-level", logLevel, "Lowest level printed: info, warning or error")
      ->check(CLI::IsMember({"info", "warning", "error"}))
      ->capture_default_str();
  bool wallTime = false;
  run->add_flag("--log-wall-time", wallTime, "Stamp log lines with the wall-clock time, not the seconds since start");
  auto* screenshot = run->add_option("--screenshot", args.screenshot,
                                     "Write the main camera's view as a PNG file after the last frame");
  run->add_option("--screenshot-every", args.screenshotEvery,
                  "Also write one every N frames, numbered, beside the --screenshot file")
      ->check(CLI::PositiveNumber)
      ->needs(screenshot);
  run->add_option("--input", args.input, "Touch script (JSON) replayed during the run, see the README")
      ->check(CLI::ExistingFile);

  ParsedCommandLine out;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests also arrive here as exceptions, with code 0. CLI11's various
    // nonzero codes are folded into 2, so callers see a single value for bad arguments.
    int code = cli.exit(e, std::cout, std::cerr);
    out.exitCode = code == 0 ? 0 : 2;
    return out;
  }
  // The IsMember check has already rejected other words, so just the three listed names get this
  // far.
  engine::ParseLogLevel(logLevel, args.log.minimum);
  args.log.clock = wallTime ? engine::LogClock::Wall : engine::LogClock::SinceStart;
  out.run = std::move(args);
  return out;
}

}  // namespace app
