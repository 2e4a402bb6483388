/*
 * Runs the file helpers on real temporary folders and checks what is returned, thrown and left on
 * disk. Test files live in dir, while data and appData stand behind the two application paths, so
 * a write to the wrong one shows. The engine is part of the fixture because the path helpers take
 * their folders from its application info, which the last test changes as it goes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "framework/util/UtilFiles.h"
#include "platform/engine/core/Engine.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
namespace Util = Tessaro::Util;
using testsupport::ReadFile;

namespace {

struct UtilFilesTest : testing::Test {
  testsupport::TempDir dir;
  testsupport::TempDir data;
  testsupport::TempDir appData;
  // The lambda runs while the engine member is being built and reads data and appData, so those
  // two must stay declared above it.
  engine::Engine engine{[this] {
    engine::ApplicationInfo info;
    info.persistentDataPath = data.str();
    info.dataPath = appData.str();
    info.streamingAssetsPath = "/opt/game/StreamingAssets";
    return info;
  }()};
  // Builds the path without creating anything, which lets tests name files that should be absent;
  // dir.Write is what creates them.
  std::string At(std::string_view rel) const { return (dir.path() / rel).string(); }
};

TEST_F(UtilFilesTest, Md5OfTextAndOfFiles) {
  struct Case {
    std::string text, digest;
  };
  for (const auto& c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                        Case{"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Util::md5(c.text), c.digest);
    EXPECT_EQ(Util::md5file(dir.Write("m.txt", c.text).string()), c.digest);
  }
  // A file larger than the read buffer hashes like its bytes.
  std::string big(600 * 1024 + 7, 'x');
  // The pattern includes zero bytes and values above 127 (index 5 gives 155), so a read that stops
  // at a zero or alters high bytes would change the digest.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  EXPECT_EQ(Util::md5file(dir.Write("big.bin", big).string()), Util::md5(big));
  EXPECT_EQ(Util::md5("\xC3\xA9"), Util::md5file(dir.Write("e.txt", "\xC3\xA9").string()));
}

TEST_F(UtilFilesTest, Md5FileOfAMissingFileFailsWithItsMessage) {
  try {
    // The try block is there to check the message as well as the type of the error.
    Util::md5file(At("missing.bin"));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("md5file() fail, error:")) << e.what();
  }
}

TEST_F(UtilFilesTest, LengthsAndContentsOfMissingEmptyAndPresentFiles) {
  dir.Write("empty.txt", "");
  dir.Write("five.txt", "12345");
  fs::create_directory(At("folder"));
  EXPECT_EQ(Util::GetFileLength(At("missing.txt")), "0");
  EXPECT_EQ(Util::GetFileLength(At("empty.txt")), "0");
  EXPECT_EQ(Util::GetFileLength(At("five.txt")), "5");
  // A folder reports "0" just like a missing or an empty file, so the length alone does not show
  // that a file exists.
  EXPECT_EQ(Util::GetFileLength(At("folder")), "0");
  EXPECT_EQ(Util::GetFileContent(At("missing.txt")), "");
  EXPECT_EQ(Util::GetFileContent(At("five.txt")), "12345");
  // GetFileText throws for the missing file where GetFileContent gave back an empty string.
  EXPECT_THROW(Util::GetFileText(At("missing.txt")), std::runtime_error);
}

TEST_F(UtilFilesTest, TextHonoursAByteOrderMarkWhileContentKeepsIt) {
  dir.Write("bom.txt", "\xEF\xBB\xBFhello");
  EXPECT_EQ(Util::GetFileText(At("bom.txt")), "hello");
  EXPECT_EQ(Util::GetFileContent(At("bom.txt")), "\xEF\xBB\xBFhello");
  dir.Write("utf16.txt", std::string("\xFF\xFEH\0i\0", 6));
  EXPECT_EQ(Util::GetFileText(At("utf16.txt")), "Hi");
  // FF cannot occur in UTF-8. Both readers replace it, so GetFileContent keeps the mark but is not
  // a raw read of the bytes.
  dir.Write("bad.txt", "a\xFF" "b");
  EXPECT_EQ(Util::GetFileText(At("bad.txt")), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Util::GetFileContent(At("bad.txt")), "a\xEF\xBF\xBD" "b");
}

TEST_F(UtilFilesTest, FoldersAndFilesAreMadeAndDeleted) {
  Util::MakePathExist(At("a/b/c"));
  EXPECT_TRUE(Util::DirExists(At("a/b/c")));
  EXPECT_FALSE(Util::FileExists(At("a/b/c")));
  dir.Write("a/b/c/f.txt", "x");
  EXPECT_TRUE(Util::FileExists(At("a/b/c/f.txt")));
  // The refusal must also leave the tree whole, since the next step deletes the file inside it.
  EXPECT_THROW(Util::DelDir(At("a"), false), std::runtime_error) << "not empty";
  Util::FileDelete(At("a/b/c/f.txt"));
  EXPECT_FALSE(Util::FileExists(At("a/b/c/f.txt")));
  Util::FileDelete(At("a/b/c/f.txt"));  // gone already: nothing
  EXPECT_THROW(Util::FileDelete(At("a")), std::runtime_error) << "a folder is not a file";
  dir.Write("a/b/g.txt", "y");
  Util::DelDir(At("a"), true);
  EXPECT_FALSE(Util::DirExists(At("a")));
  Util::DelDir(At("a"), true);  // missing: nothing
}

TEST_F(UtilFilesTest, CopyDirCopiesATreeOverExistingFiles) {
  dir.Write("src/top.txt", "top");
  dir.Write("src/sub/deep/leaf.txt", "leaf");
  // The target starts with one file that the source also has and one that it lacks, to show that
  // copying overwrites the first and keeps the second.
  dir.Write("dst/top.txt", "old");
  dir.Write("dst/other.txt", "stays");
  Util::CopyDir(At("src"), At("dst"));
  EXPECT_EQ(ReadFile(At("dst/top.txt")), "top");
  EXPECT_EQ(ReadFile(At("dst/sub/deep/leaf.txt")), "leaf");
  EXPECT_EQ(ReadFile(At("dst/other.txt")), "stays");

  Util::CopyDir(At("src"), At("new/nested"));
  EXPECT_EQ(ReadFile(At("new/nested/sub/deep/leaf.txt")), "leaf");
}

TEST_F(UtilFilesTest, CopyDirRefusesAMissingSourceAndATargetInsideIt) {
  dir.Write("src/f.txt", "f");
  EXPECT_THROW(Util::CopyDir(At("nothing"), At("dst")), std::runtime_error);
  // All four targets resolve to the source or a place within it, two of them through dot segments.
  // Copying there would make the tree receive its own output.
  for (std::string target : {"src", "src/inner", "src/./inner/deeper", "src/../src/x"}) {
    SCOPED_TRACE(target);
    EXPECT_THROW(Util::CopyDir(At("src"), At(target)), std::runtime_error);
  }
  // The refusal comes before the target folder is created.
  EXPECT_FALSE(fs::exists(At("src/inner")));
  Util::CopyDir(At("src"), At("src2"));  // a sibling that shares the name's start is fine
  EXPECT_EQ(ReadFile(At("src2/f.txt")), "f");
}

TEST_F(UtilFilesTest, PrintLogToFileAppendsLinesInTheApplicationDataFolder) {
  Util::PrintLogToFile("first", "game.log");
  Util::PrintLogToFile("second", "game.log");
  EXPECT_EQ(ReadFile(appData.path() / "game.log"), "first\nsecond\n");
  EXPECT_FALSE(fs::exists(data.path() / "game.log")) << "not the persistent data folder";
  EXPECT_EQ(Util::DataPath(), data.str());
}

TEST_F(UtilFilesTest, PrintLogToFileRefusesNamesThatAreNotPlainFileNames) {
  // A name is refused for a separator of either kind, a zero byte, or two dots in a row even
  // inside a word, as in "x..y". The explicit length keeps the zero byte in the test name.
  for (std::string name : {std::string(""), std::string("a/b.log"), std::string("../up.log"), std::string(".."),
                           std::string("a\\b.log"), std::string("x..y"), std::string("/tmp/abs.log"),
                           std::string("n\0ul", 4), std::string(".")}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(Util::PrintLogToFile("x", name), std::invalid_argument);
  }
  // An empty folder shows that the name is checked before a file is opened.
  EXPECT_TRUE(fs::is_empty(appData.path()));
  EXPECT_FALSE(fs::exists(appData.path().parent_path() / "up.log"));
}

TEST_F(UtilFilesTest, RelativePathPerPlatform) {
  // The prefix ends in three slashes and the absolute path adds a fourth.
  EXPECT_EQ(Util::GetRelativePath(), "file:////opt/game/StreamingAssets/");
  engine.application().info().platform = engine::RuntimePlatform::Android;
  EXPECT_EQ(Util::GetRelativePath(), "file:///" + data.str());
  // The platform is still Android here, so the editor setting takes precedence over it.
  engine.application().info().isEditor = true;
  EXPECT_EQ(Util::GetRelativePath(), "file:///" + fs::current_path().string() + "/Assets/StreamingAssets/");
}

}  // namespace
