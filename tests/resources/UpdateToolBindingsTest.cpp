// The update script's tools as the scripts use them: the resumable download added to
// the host object, and the zipper polled frame by frame.

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "framework/util/UtilFiles.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "tests/framework/LuaHostFixture.h"
#include "tools/contentserver/ContentServer.h"

namespace fs = std::filesystem;

namespace {

// A real archive with one file entry.
void WriteZip(const fs::path& path, const char* name, const std::string& data) {
  // zip_open creates the archive file but not its parent folders.
  fs::create_directories(path.parent_path());
  int code = 0;
  // ZIP_TRUNCATE empties an existing archive, so the result holds just the entry added here.
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  // The last argument of zip_source_buffer hands the buffer to libzip, which releases it with
  // free. It therefore has to come from malloc, and it must stay alive until zip_close reads it.
  void* copy = std::malloc(data.size());
  std::memcpy(copy, data.data(), data.size());
  ASSERT_GE(zip_file_add(za, name, zip_source_buffer(za, copy, data.size(), 1), ZIP_FL_ENC_UTF_8), 0);
  // The archive is written to disk only on close; before that nothing can be served or unpacked.
  ASSERT_EQ(zip_close(za), 0);
}

// Adds a wait bounded by the clock to the Lua host, for work whose length in frames is unknown.
class UpdateToolBindingsTest : public testsupport::LuaHostTest {
 protected:
  // Downloads and extractions run elsewhere: bounded by the clock, not by frames.
  bool Pump(const std::function<bool()>& done) {
    // The steady clock is unaffected by changes to the system time. Ten seconds is the limit for
    // one wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      // Wait gives the network a moment and Tick lets the components take up what arrived, so both
      // are needed in each round.
      engine::WebRequestSystem::Get().Wait(2);
      Tick();
    }
    // The condition is asked once more, so work finished in the last round still counts.
    return done();
  }
};

// The whole update path from a script: download, compare the hash, unpack, then a stopped download
// and a missing archive.
TEST_F(UpdateToolBindingsTest, DownloadCheckAndUnzipFromTheScripts) {
  // The entry's own path decides where the file lands: below the extraction folder, in
  // StreamingAssets/config.
  WriteZip(dir.path() / "served/data.zip", "StreamingAssets/config/x.txt", "unpacked");
  contentserver::ContentServer server({dir.path() / "served", 0});
  StartedHost();
  Run("calls = {}");
  testsupport::StackBalance balance(State());
  Run(R"(
    local host = Tessaro.LuaHelper.GetGameManager().sceneObject
    dl = Tessaro.LuaHelper.AddComponent(host, 'WebRequestDownLoad')
    before = {dl.progress, dl.isDone, dl.isStop, dl:GetfileLength()}
    dl:DownLoad(')" + server.url("/data.zip") + R"(', 'update/data.zip', function(code) record('code ' .. code) end)
    local ok, err = pcall(dl.DownLoad, dl, 'http://127.0.0.1:1/x', '../outside.zip')
    refused = not ok and tostring(err):find('outside', 1, true) ~= nil)");
  // The refused second call was made while the first download was running. It must not disturb
  // that one, so the only record stays code 1.
  ASSERT_TRUE(Pump([&] { return !Calls().empty(); }));
  auto r = Run(R"(
    local U = Tessaro.Util
    local path = U.DataPath .. '/update/data.zip'
    local same = U.md5file(path) == ')" + Tessaro::Util::md5file((dir.path() / "served/data.zip").string()) + R"('
    zipper = Tessaro.Zipper.New(path, U.DataPath)
    local handle = zipper:UnZipFile()
    return before[1], before[2], before[3], before[4], dl.progress, dl.isDone, dl:GetfileLength(), refused,
           same, type(handle))");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"code 1"}));
  EXPECT_EQ(r[0].AsNumber(), 0);
  EXPECT_FALSE(r[1].AsBool());
  EXPECT_FALSE(r[2].AsBool());
  // The length reaches the scripts as a string, unlike progress, which is a number.
  EXPECT_EQ(r[3].AsString(), "0");
  EXPECT_EQ(r[4].AsNumber(), 1);
  EXPECT_TRUE(r[5].AsBool());
  EXPECT_EQ(r[6].AsString(), std::to_string(fs::file_size(dir.path() / "served/data.zip")));
  EXPECT_TRUE(r[7].AsBool()) << "a target outside the persistent folder is a script error";
  EXPECT_TRUE(r[8].AsBool()) << "the file on disk is the served one";
  // UnZipFile hands back a handle; completion is read from the zipper itself.
  EXPECT_EQ(r[9].AsString(), "userdata");

  // The zipper has no callback in this test, so isDone is polled the way a script would do it.
  ASSERT_TRUE(Pump([&] { return Run("return zipper.isDone")[0].AsBool(); }));
  auto done = Run("return zipper.progress, zipper.isError, zipper.error");
  EXPECT_EQ(done[0].AsNumber(), 1);
  EXPECT_FALSE(done[1].AsBool());
  EXPECT_EQ(done[2].AsString(), "");
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "persistent/StreamingAssets/config/x.txt"), "unpacked");
  EXPECT_FALSE(fs::exists(dir.path() / "persistent/update/data.zip")) << "the archive goes once extracted";

  // A stop from the script, and a zipper for a missing archive.
  Run(R"(
    dl.isStop = true
    dl:DownLoad(')" + server.url("/data.zip") + R"(', 'update/again.zip', function(code) record('again ' .. code) end)
    bad = Tessaro.Zipper.New(Tessaro.Util.DataPath .. '/update/none.zip', Tessaro.Util.DataPath)
    bad:UnZipFile())");
  // Three records are the earlier code 1 and the two codes of the stopped run; the zipper finishes
  // independently, so both are awaited.
  ASSERT_TRUE(Pump([&] { return Calls().size() >= 3 && Run("return bad.isDone")[0].AsBool(); }));
  // isStop was set before the start, so the run reports the stop as 2 and then ends with 3.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"code 1", "again 2", "again 3"}));
  // A missing archive is reported through isError and a non-empty text. isStop is still true:
  // starting a download does not clear it.
  auto bad = Run("return bad.isError, #bad.error > 0, dl.isStop");
  EXPECT_TRUE(bad[0].AsBool());
  EXPECT_TRUE(bad[1].AsBool());
  EXPECT_TRUE(bad[2].AsBool());
}

// A script cannot have the zipper delete a file outside the application's folders:
// the run is refused with a script error and the file stays.
TEST_F(UpdateToolBindingsTest, AnArchiveOutsideTheApplicationFoldersIsRefusedAndKept) {
  // A second temporary folder, apart from the fixture's own, stands for a place the application
  // does not own.
  testsupport::TempDir outside;
  WriteZip(outside.path() / "system.zip", "a.txt", "a");
  const std::string system = (outside.path() / "system.zip").string();
  StartedHost();
  testsupport::StackBalance balance(State());
  // pcall turns the refusal into false and a message, so the zipper's state can be read in the
  // same chunk.
  auto r = Run("z = Tessaro.Zipper.New('" + system + "', Tessaro.Util.DataPath) "
               "local ok, err = pcall(z.UnZipFile, z) return ok, tostring(err), z.isDone, z.isError");
  EXPECT_FALSE(r[0].AsBool());
  EXPECT_NE(r[1].AsString().find("outside the application's folders"), std::string::npos) << r[1].AsString();
  // A refused run counts as done as well as failed, so a script polling isDone does not wait
  // forever.
  EXPECT_TRUE(r[2].AsBool());
  EXPECT_TRUE(r[3].AsBool());
  EXPECT_TRUE(fs::exists(system));
  // The refusal comes before any extraction: no entry of the archive was written.
  EXPECT_FALSE(fs::exists(dir.path() / "persistent/a.txt"));
}

}  // namespace
