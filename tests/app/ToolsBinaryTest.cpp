// The programs a user meets besides the host: each answers --version, ends a usage
// error with code 2, and `cmake --install` puts them in place with the host.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

namespace {

struct Tool {
  // Also the name the program prints for itself, since the version test compares its output with
  // it.
  const char* name;
  const char* binary;
};

const Tool kTools[] = {
    {"tessaro-pack", TESSARO_PACK_BINARY},
    {"tessaro-contentserver", TESSARO_CONTENTSERVER_BINARY},
    {"tessaro-gamepeer", TESSARO_GAMEPEER_BINARY},
};

TEST(ToolsBinaryTest, EachToolAnswersVersionAndHelp) {
  for (const auto& tool : kTools) {
    auto version = testsupport::RunProgram(tool.binary, "--version");
    EXPECT_EQ(version.exitCode, 0) << tool.name << "\n" << version.output;
    // Compares the whole output, so an extra line or a missing line break fails as well.
    EXPECT_EQ(version.output, std::string(tool.name) + " " + TESSARO_VERSION + "\n") << tool.name;
    auto help = testsupport::RunProgram(tool.binary, "--help");
    EXPECT_EQ(help.exitCode, 0) << tool.name << "\n" << help.output;
    EXPECT_TRUE(help.Has("--version")) << tool.name << "\n" << help.output;
  }
}

// Each case has one fault, and dir is a folder that exists, so that the earlier arguments are
// accepted and the message is about the one under test.
TEST(ToolsBinaryTest, UsageErrorsEndWithCodeTwo) {
  testsupport::TempDir dir;
  struct Case {
    const char* binary;
    std::string args;
    const char* message;
  };
  // Port 70000 lies above 65535, the highest TCP port. For a wrong option the message is just its
  // name, which leaves the rest of the wording free.
  const Case cases[] = {
      {TESSARO_PACK_BINARY, "", "source is required"},
      {TESSARO_PACK_BINARY, "'" + dir.str() + "'", "output is required"},
      {TESSARO_PACK_BINARY, "'" + dir.str() + "/missing' out", "Directory does not exist"},
      {TESSARO_PACK_BINARY, "'" + dir.str() + "' out --no-such-option", "--no-such-option"},
      {TESSARO_CONTENTSERVER_BINARY, "", "--root is required"},
      {TESSARO_CONTENTSERVER_BINARY, "--root '" + dir.str() + "/missing' --port 0", "Directory does not exist"},
      {TESSARO_CONTENTSERVER_BINARY, "--root '" + dir.str() + "' --port 70000", "--port"},
      {TESSARO_GAMEPEER_BINARY, "--lifetime 0", "--lifetime"},
      {TESSARO_GAMEPEER_BINARY, "--clients -1", "--clients"},
      {TESSARO_GAMEPEER_BINARY, "extra", "extra"},
  };
  for (const auto& c : cases) {
    auto r = testsupport::RunProgram(c.binary, c.args);
    EXPECT_EQ(r.exitCode, 2) << c.binary << " " << c.args << "\n" << r.output;
    EXPECT_TRUE(r.Has(c.message)) << c.binary << " " << c.args << "\n" << r.output;
  }
}

TEST(ToolsBinaryTest, InstallPutsTheHostAndTheToolsInPlace) {
  testsupport::TempDir prefix;
  // The build folder is a string literal from a macro, joined to its neighbours at compile time;
  // the prefix is known only at run time and is added with +.
  auto install = testsupport::RunProgram(TESSARO_CMAKE_COMMAND,
                                         "--install '" TESSARO_BUILD_DIR "' --prefix '" + prefix.str() + "'");
  // Nothing below can hold without a finished install, so the test stops here and shows what cmake
  // printed.
  ASSERT_EQ(install.exitCode, 0) << install.output;
  for (const char* program : {"tessaro", "tessaro-pack", "tessaro-contentserver", "tessaro-gamepeer"}) {
    const auto installed = prefix.path() / "bin" / program;
    ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << program << "\n" << install.output;
    // Starts the installed copy, not the one in the build folder, which shows that it also runs
    // from its new place.
    auto version = testsupport::RunProgram(installed.string(), "--version");
    EXPECT_EQ(version.exitCode, 0) << program << "\n" << version.output;
    EXPECT_TRUE(version.Has(TESSARO_VERSION)) << program << "\n" << version.output;
  }
}

}  // namespace
