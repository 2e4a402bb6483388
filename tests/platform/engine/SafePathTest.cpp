#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/SafePath.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::IsInside;
using engine::JoinInside;
using engine::RefuseSymlinksBelow;
using engine::ResolveInside;
using engine::UnsafePathError;

namespace {

TEST(SafePath, JoinsPlainRelativeNamesAndDropsDotComponents) {
  EXPECT_EQ(JoinInside("/data", "lua/main.lua"), fs::path("/data/lua/main.lua"));
  EXPECT_EQ(JoinInside("/data", "./lua//x/"), fs::path("/data/lua/x"));
}

TEST(SafePath, RefusesNamesThatCouldLeaveTheRoot) {
  const std::string withNul("a\0b", 3);
  for (std::string name : {std::string(""), std::string("/etc/passwd"), std::string("../x"), std::string("a/../../x"),
                           std::string("a/.."), std::string("a\\b"), std::string("..\\x"), std::string("C:x"),
                           std::string("c:/x"), withNul}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(JoinInside("/data", name), UnsafePathError);
  }
}

TEST(SafePath, InsideComparesWholeComponents) {
  EXPECT_TRUE(IsInside("/out", "/out"));
  EXPECT_TRUE(IsInside("/out/", "/out/a/b"));
  EXPECT_TRUE(IsInside("/out", "/out/a/../b"));
  EXPECT_FALSE(IsInside("/out", "/out2/a"));
  EXPECT_FALSE(IsInside("/out", "/out/../etc"));
  EXPECT_FALSE(IsInside("/out/a", "/out"));
  EXPECT_FALSE(IsInside("", "/out"));
}

TEST(SafePath, ResolvesAbsolutePathsOnlyInsideTheRoot) {
  EXPECT_EQ(ResolveInside("/data", "/data/lua/x.lua"), fs::path("/data/lua/x.lua"));
  EXPECT_EQ(ResolveInside("/data", "lua/x.lua"), fs::path("/data/lua/x.lua"));
  EXPECT_THROW(ResolveInside("/data", "/data2/x"), UnsafePathError);
  EXPECT_THROW(ResolveInside("/data", "/data/../etc/x"), UnsafePathError);
  EXPECT_THROW(ResolveInside("/data", "/tmp/x"), UnsafePathError);
}

TEST(SafePath, RefusesSymbolicLinksBelowTheRoot) {
  testsupport::TempDir root, elsewhere;
  fs::create_directories(root.path() / "real");
  fs::create_directory_symlink(elsewhere.path(), root.path() / "link");
  EXPECT_NO_THROW(RefuseSymlinksBelow(root.path(), root.path() / "real" / "new" / "file"));
  EXPECT_THROW(RefuseSymlinksBelow(root.path(), root.path() / "link" / "file"), UnsafePathError);
  fs::create_symlink(elsewhere.path() / "target", root.path() / "real" / "file");
  EXPECT_THROW(RefuseSymlinksBelow(root.path(), root.path() / "real" / "file"), UnsafePathError);
  EXPECT_THROW(RefuseSymlinksBelow(root.path(), elsewhere.path() / "x"), UnsafePathError);
}

}  // namespace
