/*
 * Builds real zip archives in a temporary folder, runs Zipper over them, and checks the extracted
 * files, the reported state and what became of the archive. The fixture gives the engine one
 * temporary folder as its persistent data path, while a second one stands for places outside it. A
 * run starts through UnZipFile, whose operation must be ended with EndInvode before results are
 * read, or through ExecuteUnZip, whose state is checked straight after the call. Two bad outcomes
 * are kept apart: a failed run deletes the archive, a refused run leaves it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SafePath.h"
#include "resources/Zipper.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using Tessaro::Zipper;
using testsupport::ReadFile;

namespace {

// One archive member, filled by position in the tests, so the field order matters: {"big.bin",
// bytes, false, true} is a stored file, not a link. For a symlink, data holds the target path.
struct Entry {
  std::string name;
  std::string data;
  bool symlink = false;
  bool store = false;  // no compression
};

// Writes a real zip archive with libzip; names go in exactly as given.
fs::path BuildZip(const fs::path& path, const std::vector<Entry>& entries) {
  int code = 0;
  // ZIP_TRUNCATE discards whatever is at the path and ZIP_CREATE copes with nothing being there.
  // Tests that rebuild the same archive need both, since a run may have deleted it or kept it.
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  EXPECT_NE(za, nullptr);
  for (const auto& e : entries) {
    zip_int64_t index;
    if (!e.name.empty() && e.name.back() == '/' && e.data.empty()) {
      index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // libzip frees the copy it is given when it is done with it.
      void* copy = std::malloc(e.data.size() + 1);
      std::memcpy(copy, e.data.data(), e.data.size());
      // The final 1 passes ownership to libzip. The bytes must outlive this loop pass, because
      // sources are read only when zip_close writes the archive.
      zip_source_t* source = zip_source_buffer(za, copy, e.data.size(), 1);
      index = zip_file_add(za, e.name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
      if (e.store) zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    EXPECT_GE(index, 0) << e.name << ": " << zip_strerror(za);
    // Unix archives keep the file mode in the upper 16 bits of the external attributes. S_IFLNK |
    // 0777 is 0xA1FF, so the entry gets 0xA1FF0000 and reads as a link.
    if (e.symlink)
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  EXPECT_EQ(zip_close(za), 0);
  return path;
}

// Rewrites the uncompressed size of the first entry in its local header and in the
// central directory.
void PatchDeclaredSize(const fs::path& path, uint32_t size) {
  std::string bytes = ReadFile(path);
  auto patch = [&](std::string_view signature, size_t offset) {
    size_t at = bytes.find(signature);
    ASSERT_NE(at, std::string::npos);
    // Zip fields are little-endian: a size of 10 is written as 0A 00 00 00, and 0xFFFFFFF0 as F0
    // FF FF FF.
    for (int i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  // Both copies of the size get the same value, so the result does not depend on which header the
  // reader consults.
  patch(std::string_view("PK\x03\x04", 4), 22);
  patch(std::string_view("PK\x01\x02", 4), 24);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Random bytes hardly compress, so an archive stays about as large as its contents. A fixed seed
// repeats the same bytes on each run.
std::string Noise(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

struct ZipperTest : testing::Test {
  testsupport::TempDir data;
  testsupport::TempDir elsewhere;
  // Members are initialised in declaration order, so data must stay above engine, zip and out,
  // which all read its path.
  engine::Engine engine{[this] {
    engine::ApplicationInfo info;
    info.persistentDataPath = data.str();
    return info;
  }()};
  fs::path zip = data.path() / "update.zip";
  fs::path out = data.path() / "out";

  // Progress ends at 1 on failure too, so it tells a polling caller that the run is over, not that
  // it succeeded; isError makes that difference.
  void ExpectFailedAndGone(Zipper& z) {
    EXPECT_TRUE(z.isDone());
    EXPECT_TRUE(z.isError());
    EXPECT_FALSE(z.error().empty());
    EXPECT_EQ(z.progress(), 1.0f);
    EXPECT_FALSE(fs::exists(zip)) << "the archive is deleted after a failure too";
  }
  // A refused run reports its error like any failure but touches nothing.
  void ExpectRefusedAndKept(Zipper& z, const fs::path& archive) {
    EXPECT_TRUE(z.isDone());
    EXPECT_TRUE(z.isError());
    EXPECT_FALSE(z.error().empty());
    EXPECT_EQ(z.progress(), 1.0f);
    EXPECT_TRUE(fs::exists(archive)) << "a refused run leaves the archive alone";
  }
  // Searches the whole persistent folder, so a partial file counts wherever below it the run left
  // it.
  std::vector<fs::path> TempFiles() {
    std::vector<fs::path> found;
    for (auto& e : fs::recursive_directory_iterator(data.path()))
      if (e.path().string().ends_with(".unzip-tmp")) found.push_back(e.path());
    return found;
  }
};

TEST_F(ZipperTest, ExtractsDirectoriesAndFilesOnItsThreadAndDeletesTheArchive) {
  const std::string bytes = Noise(10000, 1);
  BuildZip(zip, {{"data/", ""}, {"data/a.bin", bytes}});
  Zipper z(zip.string(), out.string());
  // Constructing a Zipper starts nothing; the state stays at its initial values until a run is
  // asked for.
  EXPECT_FALSE(z.isDone());
  EXPECT_EQ(z.progress(), 0.0f);
  auto op = z.UnZipFile();
  op.EndInvode();
  EXPECT_TRUE(op.IsCompleted());
  EXPECT_TRUE(z.isDone());
  EXPECT_FALSE(z.isError()) << z.error();
  EXPECT_EQ(z.error(), "");
  EXPECT_EQ(z.progress(), 1.0f);
  EXPECT_EQ(ReadFile(out / "data/a.bin"), bytes);
  EXPECT_FALSE(fs::exists(zip));
  EXPECT_TRUE(TempFiles().empty());
}

// The archive has no directory entries, so data/deep can come only from the file's own name.
TEST_F(ZipperTest, FileEntriesGetTheirFoldersMade) {
  BuildZip(zip, {{"data/deep/a.bin", "a"}, {"top.txt", "t"}});
  Zipper z(zip.string(), out.string());
  z.ExecuteUnZip(zip.string(), out.string());
  EXPECT_FALSE(z.isError()) << z.error();
  EXPECT_EQ(ReadFile(out / "data/deep/a.bin"), "a");
  EXPECT_EQ(ReadFile(out / "top.txt"), "t");
}

// No archive is built here. A missing file counts as a failure, not a refusal: UnZipFile does not
// throw, and the error shows up in the state after EndInvode.
TEST_F(ZipperTest, AMissingArchiveEndsWithItsOpenError) {
  Zipper z(zip.string(), out.string());
  z.UnZipFile().EndInvode();
  ExpectFailedAndGone(z);
  EXPECT_NE(z.error().find("cannot open archive " + zip.string()), std::string::npos) << z.error();
}

// Refused runs: a file that is not a zip archive, an archive outside the
// application's folders, an output folder outside the persistent folder. The
// archive stays, nothing is written, and UnZipFile raises what it can see at once.
TEST_F(ZipperTest, ARefusedRunTouchesNothing) {
  struct Case {
    std::string name;
    fs::path archive;
    std::string outDir;
    bool raised;  // by UnZipFile, before any thread starts
  };
  const fs::path foreign = elsewhere.path() / "system.zip";
  // The third path begins with the data folder as text but climbs out of it and names the same
  // file as foreign. It relies on both temporary folders having the same parent.
  const std::vector<Case> cases{
      {"not a zip", zip, out.string(), false},
      {"archive outside", foreign, out.string(), true},
      {"archive outside by ..", data.path() / ".." / elsewhere.path().filename() / "system.zip", out.string(), true},
      {"output outside", zip, elsewhere.str(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text opens with a genuine local header signature, so looking at the first four bytes
    // would not be enough to turn it down.
    if (c.name == "not a zip")
      data.Write("update.zip", "PK\x03\x04 this is not really a zip archive");
    else
      BuildZip(zip, {{"a.txt", "a"}});
    BuildZip(foreign, {{"a.txt", "a"}});
    {
      Zipper z(c.archive.string(), c.outDir);
      engine::LogCapture log;
      if (c.raised) {
        // The exception comes on the calling thread, yet the state must also show a finished,
        // failed run, as ExpectRefusedAndKept checks below.
        EXPECT_THROW(z.UnZipFile(), engine::UnsafePathError);
        EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "UnZipFile: refused"));
      } else {
        z.UnZipFile().EndInvode();
      }
      ExpectRefusedAndKept(z, c.archive);
    }
    {
      // The direct call meets the same refusal but reports it through the state alone; an
      // exception here would fail the test.
      Zipper z(c.archive.string(), c.outDir);
      z.ExecuteUnZip(c.archive.string(), c.outDir);
      ExpectRefusedAndKept(z, c.archive);
    }
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_FALSE(fs::exists(out / "a.txt"));
    EXPECT_FALSE(fs::exists(elsewhere.path() / "a.txt"));
  }
}

TEST_F(ZipperTest, ExtractingOverExistingFilesReplacesThemWithoutTouchingOpenCopies) {
  data.Write("out/bundle", "old bundle bytes");
  // The descriptor stays bound to the old file even when the name is given to another one. Had the
  // run written in place, the read below would return the 17 new bytes instead of the 16 old ones.
  int open = ::open((out / "bundle").c_str(), O_RDONLY);
  ASSERT_GE(open, 0);
  BuildZip(zip, {{"bundle", "new bundle bytes!"}});
  Zipper z(zip.string(), out.string());
  z.ExecuteUnZip(zip.string(), out.string());
  EXPECT_FALSE(z.isError()) << z.error();
  EXPECT_EQ(ReadFile(out / "bundle"), "new bundle bytes!");
  char buffer[64] = {};
  ssize_t n = ::read(open, buffer, sizeof buffer);
  ::close(open);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "old bundle bytes") << "a reader of the old file is unharmed";
}

TEST_F(ZipperTest, HostileEntryNamesAreRefusedAndNothingLeavesTheFolder) {
  const std::string absolute = (elsewhere.path() / "abs.txt").string();
  // Covers climbing with "..", an absolute path, backslashes and drive letters. The last two are
  // ordinary characters in a Unix file name, but are refused as well.
  for (std::string hostile : {std::string("../evil.txt"), std::string("a/../../evil.txt"), absolute,
                              std::string("..\\evil.txt"), std::string("sub\\evil.txt"), std::string("C:/evil.txt"),
                              std::string("c:evil.txt")}) {
    SCOPED_TRACE(hostile);
    // The order matters: first.txt shows that work done before the bad entry stays, after.txt that
    // the run stops there.
    BuildZip(zip, {{"first.txt", "kept"}, {hostile, "evil"}, {"after.txt", "never"}});
    Zipper z(zip.string(), out.string());
    z.ExecuteUnZip(zip.string(), out.string());
    ExpectFailedAndGone(z);
    EXPECT_NE(z.error().find("refused"), std::string::npos) << z.error();
    EXPECT_EQ(ReadFile(out / "first.txt"), "kept") << "entries before the failure stay";
    EXPECT_FALSE(fs::exists(out / "after.txt"));
    EXPECT_FALSE(fs::exists(data.path() / "evil.txt"));
    EXPECT_FALSE(fs::exists(absolute));
    // The walk lists folders as well as files, so it also catches a stray "a" or "sub" made on the
    // way to a refused name.
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(out)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"first.txt"});
    // Without this, first.txt from one pass would satisfy the check in the next.
    fs::remove_all(out);
  }
}

TEST_F(ZipperTest, SymbolicLinksAreRefusedInTheArchiveAndOnDisk) {
  // The first entry would create a link to the outside folder and the second would write through
  // it.
  BuildZip(zip, {{"link", elsewhere.str(), true}, {"link/evil.txt", "evil"}});
  Zipper z(zip.string(), out.string());
  z.ExecuteUnZip(zip.string(), out.string());
  ExpectFailedAndGone(z);
  EXPECT_NE(z.error().find("symbolic link"), std::string::npos) << z.error();
  EXPECT_FALSE(fs::exists(out / "link"));

  fs::create_directories(out);
  // This link is on disk before the run and the archive holds only an ordinary looking name, so it
  // can be noticed only by examining the output folder.
  fs::create_directory_symlink(elsewhere.path(), out / "planted");
  BuildZip(zip, {{"planted/evil.txt", "evil"}});
  Zipper again(zip.string(), out.string());
  again.ExecuteUnZip(zip.string(), out.string());
  ExpectFailedAndGone(again);
  EXPECT_FALSE(fs::exists(elsewhere.path() / "evil.txt"));
}

TEST_F(ZipperTest, CapsRefuseArchiveBombsBeforeWriting) {
  struct Case {
    std::vector<Entry> entries;
    Tessaro::ZipLimits limits;
    std::string message;
  };
  // Each case breaks one limit and keeps the other: four entries against 3 with only 4 bytes in
  // total, then 600 + 600 = 1200 bytes against 1000 with only two entries.
  const std::vector<Case> cases = {
      {{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, {3, 1 << 20}, "has 4 entries, more than 3"},
      {{{"a", std::string(600, 'x')}, {"b", std::string(600, 'y')}}, {100, 1000}, "unpacks to more than 1000 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    BuildZip(zip, c.entries);
    Zipper z(zip.string(), out.string());
    z.SetLimits(c.limits);
    z.ExecuteUnZip(zip.string(), out.string());
    ExpectFailedAndGone(z);
    EXPECT_NE(z.error().find(c.message), std::string::npos) << z.error();
    // The first 600-byte file would fit by itself, so an empty folder shows that the total is
    // checked before anything is written.
    EXPECT_TRUE(fs::is_empty(out));
  }
}

TEST_F(ZipperTest, DeclaredSizesThatLieAreCaught) {
  // A huge declared size is refused by the default cap before anything is written.
  BuildZip(zip, {{"big.bin", std::string(1000, 'z'), false, true}});
  // About 4 GiB, just below 0xFFFFFFFF, which zip reserves to point to a ZIP64 size field.
  PatchDeclaredSize(zip, 0xFFFFFFF0u);
  Zipper huge(zip.string(), out.string());
  huge.ExecuteUnZip(zip.string(), out.string());
  ExpectFailedAndGone(huge);
  EXPECT_FALSE(fs::exists(out / "big.bin"));

  // A declared size smaller than the real data stops the entry as it is read.
  BuildZip(zip, {{"small.bin", std::string(100000, 'z')}});
  // Ten bytes pass any check on declared sizes, so only counting while unpacking the 100000 real
  // bytes can reveal the mismatch. The partly written file must be gone as well.
  PatchDeclaredSize(zip, 10);
  Zipper small(zip.string(), out.string());
  small.ExecuteUnZip(zip.string(), out.string());
  ExpectFailedAndGone(small);
  EXPECT_FALSE(fs::exists(out / "small.bin"));
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ZipperTest, TheOutputFolderMustLieInThePersistentDataFolder) {
  // The last two targets name the same folder beside data. The third has the data path as its
  // prefix, so comparing text without resolving ".." would accept it.
  for (std::string target : {elsewhere.str(), std::string("../outside"), data.str() + "/../outside"}) {
    SCOPED_TRACE(target);
    BuildZip(zip, {{"a.txt", "a"}});
    Zipper z(zip.string(), target);
    z.ExecuteUnZip(zip.string(), target);
    ExpectRefusedAndKept(z, zip);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_FALSE(fs::exists(data.path().parent_path() / "outside"));
  }
  // A relative folder lies in the persistent data folder.
  BuildZip(zip, {{"a.txt", "a"}});
  Zipper relative(zip.string(), "lua/new");
  relative.UnZipFile().EndInvode();
  EXPECT_FALSE(relative.isError()) << relative.error();
  EXPECT_EQ(ReadFile(data.path() / "lua/new/a.txt"), "a");
}

TEST_F(ZipperTest, ProgressRisesEntryByEntryWhileTheMainThreadPolls) {
  std::vector<Entry> entries;
  constexpr int kEntries = 40;
  for (int i = 0; i < kEntries; ++i) entries.push_back({"f/" + std::to_string(i), Noise(100000, i)});
  BuildZip(zip, entries);
  Zipper z(zip.string(), out.string());
  auto op = z.UnZipFile();
  std::vector<float> seen;
  // Reads progress, error and isError while the extraction thread updates them. How many samples
  // are taken depends on timing, so the checks below hold for any number.
  while (!z.isDone()) {
    seen.push_back(z.progress());
    (void)z.error();
    (void)z.isError();
  }
  op.EndInvode();
  EXPECT_FALSE(z.isError()) << z.error();
  seen.push_back(z.progress());
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
  for (float p : seen) {
    // Progress moves in steps of 1/40: 0.025 gives 1 and passes, while 0.03 would give 1.2 and
    // fail.
    float steps = p * kEntries;
    EXPECT_NEAR(steps, std::round(steps), 1e-3) << p;
  }
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_EQ(ReadFile(out / "f/39"), entries.back().data);
}

TEST_F(ZipperTest, ASecondUnZipWhileOneRunsIsRefused) {
  // Big enough that the run is still going when the second call comes.
  std::vector<Entry> entries;
  for (int i = 0; i < 32; ++i) entries.push_back({"f/" + std::to_string(i), Noise(1 << 20, i), false, true});
  BuildZip(zip, entries);
  engine::LogCapture log;
  Zipper z(zip.string(), out.string());
  auto first = z.UnZipFile();
  // The second call does not throw. It logs an error and returns an operation for the run in
  // progress, so ending it also completes the first.
  auto second = z.UnZipFile();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UnZipFile: " + zip.string() + " is being extracted already"));
  second.EndInvode();
  EXPECT_TRUE(first.IsCompleted()) << "the answer is the running extraction";
  EXPECT_TRUE(z.isDone());
  EXPECT_FALSE(z.isError()) << z.error();
  EXPECT_EQ(ReadFile(out / "f/31"), entries.back().data);
}

TEST_F(ZipperTest, ARunOutlivesItsZipper) {
  BuildZip(zip, {{"a.txt", "a"}});
  // The Zipper is destroyed when the lambda returns, possibly in mid-run, so the run must not
  // depend on the object that started it.
  Zipper::ZipperAsyncOperation op = [&] {
    Zipper z(zip.string(), out.string());
    return z.UnZipFile();
  }();
  op.EndInvode();
  EXPECT_EQ(ReadFile(out / "a.txt"), "a");
}

}  // namespace
