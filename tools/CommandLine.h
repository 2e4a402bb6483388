#pragma once
// The command line every tool keeps: --help and --version answer on stdout and end
// with 0; a usage error is printed on stderr and ends with 2.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tools {

inline constexpr int kUsageExitCode = 2;

#ifdef TESSARO_VERSION
inline void AddVersionFlag(CLI::App& app, std::string_view program) {
  app.set_version_flag("--version", std::string(program) + " " + TESSARO_VERSION);
}
#endif

// The code to exit with when the command line ends the program (help, version or a
// usage error); none when the program goes on.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kUsageExitCode;
  }
  return std::nullopt;
}

}  // namespace tools
