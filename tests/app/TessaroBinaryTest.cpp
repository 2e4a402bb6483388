/*
 * Runs the tessaro program end to end and checks its exit code and log for scenes, update scripts,
 * bad arguments, log formats, repeated errors, interrupts and replayed input. RunTessaro waits for
 * the program to end and keeps the raw output beside a copy without times, which Has searches.
 * Tests that need a script call WriteUpdateBundles on their root before the program starts. The
 * interrupt test uses RunningProgram instead, because it has to act while the program is still
 * running. In these tests code 2 stands for refused arguments, 1 for a failed start and 130 for an
 * interrupt.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <thread>
#include <vector>
#include <string>

#include "platform/engine/assets/AssetBundleWriter.h"
#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

struct Result : testsupport::ProgramResult {
  std::string log;  // the output with the time taken off each log line
};

// Log lines start with the seconds since start and the level ("0.012 [info] ...").
const std::regex kTimePrefix(R"(^\d+\.\d{3} (?=\[(info|warning|error)\] ))", std::regex::multiline);

Result RunTessaro(const std::string& args) {
  // Result is an aggregate with a base class, so the first initializer fills the ProgramResult
  // part and the empty braces fill log.
  Result r{testsupport::RunProgram(TESSARO_BINARY, args), {}};
  // The pattern is multiline, so it matches at the start of each line: "0.012 [info] x" becomes
  // "[info] x". The lookahead leaves the level in place, and a line without a level, such as the
  // continuation of a message, is not changed.
  r.log = std::regex_replace(r.output, kTimePrefix, "");
  return r;
}

// Searches the whole log as one string, so a text with "\n" inside also checks that two lines
// follow each other directly.
bool Has(const Result& r, const std::string& text) { return r.log.find(text) != std::string::npos; }

TEST(TessaroBinaryTest, AnEmptyRootRunsTheDefaultSceneAndFailsForWantOfAnUpdateScript) {
  testsupport::TempDir root;
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 20 --fps 60");
  EXPECT_TRUE(Has(r, "[info] tessaro: running built-in default scene from ")) << r.output;
  EXPECT_TRUE(Has(r, "at 60 fps, channel 0\n")) << r.output;
  // No update script: the Lua start stops there, says where it looked, and the run
  // ends at once with an error code.
  EXPECT_TRUE(Has(r, "[error] Routine stopped by an exception: cannot find script 'Update/Patcher.lua': tried "
                     "Patcher.lua_64.bytes in the bundles lua_update (not open), lua_pivra_update (not open)\n"))
      << r.output;
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(Has(r, ", quit requested, exit code 1\n")) << r.output;
  // A run that reaches its frame limit closes with such a line, so its absence shows that the quit
  // came first.
  EXPECT_FALSE(Has(r, "stopped after 20 frames")) << r.output;
  // The folder is there even though the start failed.
  EXPECT_TRUE(std::filesystem::is_directory(root.path() / "persistent"));
}

// The update-time script bundles in the root's packaged folder.
void WriteUpdateBundles(const testsupport::TempDir& root, const std::string& patcher) {
  // Nine bundles are written, but lua/lua_update alone gets an asset; the other eight stay empty.
  // The slash in each name puts the files in StreamingAssets/lua.
  for (const char* name : {"lua/lua_update", "lua/lua_info", "lua/lua_pivra", "lua/lua_pivra_jit",
                           "lua/lua_pivra_cjson", "lua/lua_pivra_misc", "lua/lua_pivra_vendrik", "lua/lua_pivra_system",
                           "lua/lua_pivra_system_reflection"}) {
    engine::AssetBundleWriter writer(name);
    // Converted to std::string because comparing two const char* would compare addresses, not
    // text.
    if (std::string(name) == "lua/lua_update")
      writer.Add("Patcher.lua_64", "TextAsset", "Patcher.lua_64.bytes", std::vector<uint8_t>(patcher.begin(), patcher.end()));
    // A failed ASSERT returns from this helper only. The test is marked as failed, but the caller
    // goes on to its next line.
    ASSERT_TRUE(writer.WriteTo(root.path() / "StreamingAssets" / name));
  }
}

TEST(TessaroBinaryTest, RunsTheUpdateScriptFromThePackagedBundles) {
  testsupport::TempDir root;
  WriteUpdateBundles(root, R"(
    print_log('patcher runs')
    function Main(lang) print_log('patcher Main', lang, type(lang)) end
    local frames = 0
    function Update() frames = frames + 1 if frames == 3 then print_warning('looper frame', frames) end end)");
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 20 --fps 60");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The script's top level runs before Main is called, so its line comes first. The arguments of
  // one print_log are joined by four spaces.
  EXPECT_TRUE(Has(r, "[info] patcher runs\n[info] patcher Main    en    string\n")) << r.output;
  // The script warns on its third Update and no other, so this line proves at least three calls
  // within the 20 frames.
  EXPECT_TRUE(Has(r, "[warning] looper frame    3\n")) << r.output;
  EXPECT_TRUE(Has(r, "[info] ~GameManager was destroyed\n")) << r.output;
  EXPECT_FALSE(Has(r, "[error]")) << r.output;

  // The channel given on the command line picks the languages: pair 8 starts in "ja".
  auto japanese = RunTessaro("run --root '" + root.str() + "' --frames 20 --channel 15");
  // Channels 2p - 1 and 2p belong to pair p, so channel 15 is the odd one of pair 8 (2 * 8 - 1).
  EXPECT_TRUE(Has(japanese, "[info] patcher Main    ja    string\n")) << japanese.output;
}

TEST(TessaroBinaryTest, RunsTheRootsOwnScene) {
  testsupport::TempDir root;
  root.Write("scene.json", R"({"objects": [
      {"name": "GameManager", "components": [{"type": "Tessaro.Main"}]},
      {"name": "Extra", "components": [{"type": "NoSuchComponent"}]}]})");
  auto r = RunTessaro("run --root '" + root.str() + "' --seconds 0.1 --channel 8");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Has(r, "scene.json from ")) << r.output;
  // No --fps is given here, so the number in front is left out of the comparison.
  EXPECT_TRUE(Has(r, "fps, channel 8\n")) << r.output;
  // An unknown component is reported with its object's name, yet the run still ends with code 0.
  EXPECT_TRUE(Has(r, "[error] Scene tree: unknown component type \"NoSuchComponent\" on Extra")) << r.output;
}

TEST(TessaroBinaryTest, BadInputEndsWithAMessageAndAnErrorCode) {
  testsupport::TempDir root;
  testsupport::TempDir broken;
  broken.Write("scene.json", "{ not json");
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  // The first eight are turned down as arguments with code 2. The broken scene passes that stage
  // and fails on loading, hence code 1. Channel 45 is one above 44, the second channel of the last
  // pair, 22.
  const Case cases[] = {
      {"run --root '" + root.str() + "/missing' --frames 1", 2, "is not a folder"},
      {"run --frames 1", 2, "--root is required"},
      {"run --root '" + root.str() + "' --frames 1 --seconds 1", 2, "--frames excludes --seconds"},
      {"run --root '" + root.str() + "' --frames -1", 2, "--frames"},
      {"run --root '" + root.str() + "' --channel 45", 2, "--channel"},
      {"run --root '" + root.str() + "' --fps 0", 2, "--fps"},
      {"", 2, "A subcommand is required"},
      {"walk", 2, "A subcommand is required"},
      {"run --root '" + broken.str() + "' --frames 1", 1, "scene.json is not a scene file"},
  };
  for (const auto& c : cases) {
    auto r = RunTessaro(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
    EXPECT_TRUE(Has(r, c.message)) << c.args << "\n" << r.output;
  }
}

TEST(TessaroBinaryTest, EveryLogLineCarriesItsTimeAndLevel) {
  testsupport::TempDir root;
  // The doubled backslash leaves "\n" for Lua to turn into a line break, so a single print_log
  // call yields two output lines.
  WriteUpdateBundles(root, "function Main() print_log('one\\ntwo') print_warning('careful') end");
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 20");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // A line either starts a message with time and level or continues one, indented by four spaces.
  // regex_match has to cover the whole line, so stray text before the time fails too.
  const std::regex line(R"(\d+\.\d{3} \[(info|warning|error)\] .*|    .*)");
  size_t start = 0;
  int lines = 0;
  // Cuts the raw output at each line break: the line runs from start up to end, and the next one
  // begins at end + 1.
  for (size_t end; (end = r.output.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
    EXPECT_TRUE(std::regex_match(r.output.substr(start, end - start), line)) << r.output.substr(start, end - start);
  // Without this, an empty output would pass, since the loop above would have checked nothing.
  EXPECT_GT(lines, 3);
  EXPECT_TRUE(Has(r, "[info] one\n    two\n[warning] careful\n")) << r.output;

  // Goes to RunProgram directly, because the date is what is tested and kTimePrefix matches only
  // the form with seconds since start.
  auto wall = testsupport::RunProgram(TESSARO_BINARY, "run --root '" + root.str() + "' --frames 20 --log-wall-time");
  // "(^|\n)" finds the start of a line without the multiline flag.
  EXPECT_TRUE(std::regex_search(wall.output, std::regex(R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[warning\] careful\n)")))
      << wall.output;
}

TEST(TessaroBinaryTest, TheLogLevelFiltersWhatIsPrinted) {
  testsupport::TempDir root;
  WriteUpdateBundles(root, "function Main() print_log('chatter') print_warning('careful') print_error('bad') end");
  struct Case {
    std::string level;
    std::vector<std::string> shown, hidden;
  };
  // The hidden texts are bare level tags, so no line of a lower level may appear, whether it comes
  // from the script or from the program itself.
  const Case cases[] = {
      {"info", {"[info] chatter", "[warning] careful", "[error] bad"}, {}},
      {"warning", {"[warning] careful", "[error] bad"}, {"[info]"}},
      {"error", {"[error] bad"}, {"[info]", "[warning]"}},
  };
  for (const auto& c : cases) {
    auto r = RunTessaro("run --root '" + root.str() + "' --frames 20 --log-level " + c.level);
    EXPECT_EQ(r.exitCode, 0) << c.level << "\n" << r.output;
    for (const auto& text : c.shown) EXPECT_TRUE(Has(r, text)) << c.level << ": " << text << "\n" << r.output;
    for (const auto& text : c.hidden) EXPECT_FALSE(Has(r, text)) << c.level << ": " << text << "\n" << r.output;
  }
  // No limit on frames or seconds is given: the refused level has to end the program by itself.
  auto bad = RunTessaro("run --root '" + root.str() + "' --log-level debug");
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
}

TEST(TessaroBinaryTest, AnErrorEveryFrameIsPrintedOnceWithItsTracebackAndCount) {
  testsupport::TempDir root;
  WriteUpdateBundles(root, R"(
    function Main() end
    local function step() error('broken frame') end
    function Update() step() end)");
  // The Lua start binds one library per frame, so every library bound takes a frame
  // off the ones the script's Update sees.
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 40");
  // An error thrown by Update in each frame is logged but leaves the exit code at 0, since Main
  // had returned normally.
  EXPECT_EQ(r.exitCode, 0) << "the start went well\n" << r.output;
  const std::string error = "broken frame\n    stack traceback:\n";
  const size_t first = r.log.find(error);
  // Has to stop the test when nothing is found: first would be npos, and first + 1 would wrap
  // round to 0 and repeat the search from the beginning.
  ASSERT_NE(first, std::string::npos) << r.output;
  EXPECT_EQ(r.log.find(error, first + 1), std::string::npos) << "printed once\n" << r.output;
  EXPECT_TRUE(Has(r, "in function 'step'")) << r.output;
  std::smatch count;
  ASSERT_TRUE(std::regex_search(r.log, count, std::regex(R"(\[error\] last message repeated (\d+) more times\n)")))
      << r.output;
  // A lower bound, because the number of frames used up by the start changes with the libraries
  // bound. One printed error and 20 repeats need 21 Updates, which leaves up to 19 of the 40
  // frames for the start.
  EXPECT_GE(std::stoi(count[1]), 20) << r.output;
  // The count comes before the next other line.
  EXPECT_LT(r.log.find("last message repeated"), r.log.find("tessaro: stopped after")) << r.output;
}

TEST(TessaroBinaryTest, ExitCodesTellHowTheStartWent) {
  struct Case {
    const char* what;
    std::string patcher;
    int exitCode;
    std::string message;
  };
  // The first two scripts fail by themselves and give code 1, while the third picks its own code
  // through Quit. For the last one the message matters as much as the code, because a run that
  // merely used up its time could also end with 0.
  const Case cases[] = {
      {"an error in the update script", "local x = nil; x.y = 1", 1, "attempt to index local 'x'"},
      {"an update script without Main", "print_log('no main')", 1, "has no function \"Main\""},
      {"a failed update the script reports", "function Main() engine.Application.Quit(3) end", 3, "exit code 3"},
      {"a clean quit", "function Main() engine.Application.Quit() end", 0, "quit requested"},
  };
  for (const auto& c : cases) {
    // A fresh root for each case, so that no script or saved state of the case before can play a
    // part.
    testsupport::TempDir root;
    WriteUpdateBundles(root, c.patcher);
    // The 20 seconds are an upper limit; each script is expected to end the run well before it.
    auto r = RunTessaro("run --root '" + root.str() + "' --seconds 20");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.output;
    EXPECT_TRUE(Has(r, c.message)) << c.what << "\n" << r.output;
  }
}

TEST(TessaroBinaryTest, CtrlCEndsTheRunAndASecondOneEndsItAtOnce) {
  {
    testsupport::TempDir root;
    WriteUpdateBundles(root, "function Main() print_log('patcher up') end function OnApplicationQuit() end");
    // The 60 seconds lie far above the 10 allowed to Wait below, so an end within that time is due
    // to the signal and not to the limit.
    testsupport::RunningProgram run(TESSARO_BINARY, {"run", "--root", root.str(), "--seconds", "60"});
    // The signal is held back until the script has printed, so that it meets a program that is
    // running its script and not one still starting up.
    ASSERT_TRUE(run.WaitForOutput("patcher up")) << run.output();
    run.Signal(SIGINT);
    // 130 is 128 plus the number of SIGINT, 2, the way shells report a program ended by that
    // signal.
    EXPECT_EQ(run.Wait(10s), 130) << run.output();
    EXPECT_NE(run.output().find("[warning] tessaro: interrupted (Ctrl-C again stops at once)\n"), std::string::npos)
        << run.output();
    EXPECT_NE(run.output().find("~GameManager was destroyed"), std::string::npos) << "a clean teardown\n"
                                                                                 << run.output();
  }
  {
    // A script stuck inside a frame never reaches the next one.
    testsupport::TempDir root;
    WriteUpdateBundles(root, "function Main() print_log('patcher up') end function Update() while true do end end");
    testsupport::RunningProgram run(TESSARO_BINARY, {"run", "--root", root.str(), "--seconds", "60"});
    ASSERT_TRUE(run.WaitForOutput("patcher up")) << run.output();
    // "patcher up" is printed by Main, before the endless loop in Update is entered. Without the
    // pause the first signal could arrive between two frames and end the run normally.
    std::this_thread::sleep_for(200ms);
    run.Signal(SIGINT);
    // -1 means that the program is still running when the time is up.
    EXPECT_EQ(run.Wait(300ms), -1) << "the first one waits for the frame\n" << run.output();
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(5s), 130) << run.output();
    EXPECT_NE(run.output().find("tessaro: stopped at once\n"), std::string::npos) << run.output();
  }
}

TEST(TessaroBinaryTest, InputScriptIsReplayedOrRefusedWithItsFault) {
  testsupport::TempDir root;
  WriteUpdateBundles(root, "function Main() end");
  // A touch can be placed by frame number or by time; the two entries use one form each.
  root.Write("touches.json", R"({"touches": [
      {"frame": 2, "phase": "began", "position": [960, 540]},
      {"time": 0.1, "phase": "ended", "position": [960, 540]}]})");
  // Differs from a valid entry in its phase alone, so the message has to be about that field.
  root.Write("bad.json", R"({"touches": [{"frame": 2, "phase": "down", "position": [1, 2]}]})");
  auto good = RunTessaro("run --root '" + root.str() + "' --frames 10 --input '" + root.str() + "/touches.json'");
  EXPECT_EQ(good.exitCode, 0) << good.output;
  auto bad = RunTessaro("run --root '" + root.str() + "' --frames 10 --input '" + root.str() + "/bad.json'");
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
  // Entries are counted from 0, so the message points at the first one.
  EXPECT_TRUE(Has(bad, "bad.json: input script: entry 0: \"phase\" must be one of")) << bad.output;
  auto missing = RunTessaro("run --root '" + root.str() + "' --frames 1 --input '" + root.str() + "/none.json'");
  EXPECT_EQ(missing.exitCode, 2) << missing.output;
  EXPECT_TRUE(Has(missing, "--input")) << missing.output;
}

TEST(TessaroBinaryTest, HelpAndVersion) {
  auto version = RunTessaro("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(Has(version, "tessaro ")) << version.output;
  auto help = RunTessaro("run --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(Has(help, "--root")) << help.output;
}

// A scene file nested far too deep ends the run with a message and code 1, not a crash.
TEST(TessaroBinaryTest, ADeeplyNestedSceneEndsWithAnErrorCode) {
  testsupport::TempDir root;
  std::string tree;
  // Each step opens an object and an array. With as many closings and an empty object in the
  // middle the text is valid JSON, so the depth alone, 30 times the limit of 1000, can make it
  // fail.
  for (int i = 0; i < 30'000; ++i) tree += "{\"name\":\"n\",\"children\":[";
  tree += "{}";
  for (int i = 0; i < 30'000; ++i) tree += "]}";
  root.Write("scene.json", "{\"objects\":[" + tree + "]}");
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 1");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(Has(r, "deeper than 1000 levels")) << r.output;
  EXPECT_TRUE(Has(r, "scene.json")) << r.output;
}

}  // namespace
