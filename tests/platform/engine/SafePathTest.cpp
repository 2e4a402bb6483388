/*
 * Tests the path helpers that keep names below a root, and the ASCII case helpers. SafeJoin
 * answers with an empty optional for a refused name, whereas JoinInside, ResolveInside and
 * RefuseSymlinksBelow throw UnsafePathError. Joining and IsInside are tried on paths that need not
 * exist; the symbolic link test builds real directories.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/SafePath.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::IsInside;
using engine::JoinInside;
using engine::RefuseSymlinksBelow;
using engine::ResolveInside;
using engine::SafeJoin;
using engine::UnsafePathError;

TEST(SafePath, JoinsOnlyNamesThatStayInsideTheRoot) {
  struct Case {
    std::string_view name;
    bool ok;
  };
  // "a/.." is refused although it would resolve to the root itself: a ".." segment is enough. The
  // last name carries an explicit length of 3, as a plain literal would end at its NUL and pass as
  // "a".
  const Case cases[] = {
      {"ui/common", true},   {"a/./b", true},        {"StreamingAssets", true}, {"a//b", true},
      {"", false},           {"/etc/passwd", false}, {"..", false},             {"../x", false},
      {"a/../../x", false},  {"a/..", false},        {"a\\b", false},           {"c:/x", false},
      {std::string_view("a\0b", 3), false},
  };
  for (auto& c : cases) {
    auto joined = SafeJoin("/data/root", c.name);
    EXPECT_EQ(joined.has_value(), c.ok) << c.name;
    EXPECT_EQ(engine::IsSafeRelativePath(c.name), c.ok) << c.name;
  }
  EXPECT_EQ(*SafeJoin("/data/root/", "ui/common"), std::filesystem::path("/data/root/ui/common"));
  EXPECT_EQ(*SafeJoin("rel", "a/./b"), std::filesystem::path("rel/a/b"));
}

TEST(AsciiCase, FoldsOnlyAscii) {
  EXPECT_EQ(engine::AsciiLower("Model/NPC/Npc@CarLight"), "model/npc/npc@carlight");
  EXPECT_EQ(engine::AsciiLower("\xC4\xB0I"), "\xC4\xB0i") << "bytes above ASCII stay as they are";
  EXPECT_TRUE(engine::AsciiEqualsIgnoreCase("StreamingAssets/", "streamingassets/"));
  EXPECT_FALSE(engine::AsciiEqualsIgnoreCase("abc", "abd"));
  EXPECT_EQ(engine::AsciiFindIgnoreCase("http://s/ui?VER=3", "?ver="), 11u);
  EXPECT_EQ(engine::AsciiFindIgnoreCase("abc", "abcd"), std::string_view::npos);
  EXPECT_TRUE(engine::AsciiEndsWithIgnoreCase("Main.LUA", ".lua"));
}

namespace {

TEST(SafePath, JoinInsideDropsDotSegmentsAndNamesTheRuleBroken) {
  EXPECT_EQ(JoinInside("/data", "lua/main.lua"), fs::path("/data/lua/main.lua"));
  EXPECT_EQ(JoinInside("/data", "./lua//x/"), fs::path("/data/lua/x"));
  // A plain EXPECT_THROW could not check the message, which has to quote the name and the rule;
  // FAIL covers the case where nothing is thrown.
  try {
    JoinInside("/data", "a/../../x");
    FAIL();
  } catch (const UnsafePathError& e) {
    EXPECT_STREQ(e.what(), "refused path \"a/../../x\": \"..\" segment");
  }
}

TEST(SafePath, RefusesNamesThatCouldLeaveTheRoot) {
  const std::string withNul("a\0b", 3);
  // "C:x" has no slash yet is refused, because a drive prefix can lead away from the root.
  for (std::string name : {std::string(""), std::string("/etc/passwd"), std::string("../x"), std::string("a/../../x"),
                           std::string("a/.."), std::string("a\\b"), std::string("..\\x"), std::string("C:x"),
                           std::string("c:/x"), withNul}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(JoinInside("/data", name), UnsafePathError);
  }
}

TEST(SafePath, InsideComparesWholeComponents) {
  // "/out2" shares the text "/out" but not the component, so a string prefix test would be wrong.
  // ".." is resolved before comparing: "/out/a/../b" stays inside, "/out/../etc" does not. An
  // empty root contains nothing here.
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
  // Parts that do not exist yet are accepted, so a path can be checked before its file is created.
  EXPECT_NO_THROW(RefuseSymlinksBelow(root.path(), root.path() / "real" / "new" / "file"));
  EXPECT_THROW(RefuseSymlinksBelow(root.path(), root.path() / "link" / "file"), UnsafePathError);
  // The link's target is never created, so this covers a dangling link as the last component.
  fs::create_symlink(elsewhere.path() / "target", root.path() / "real" / "file");
  EXPECT_THROW(RefuseSymlinksBelow(root.path(), root.path() / "real" / "file"), UnsafePathError);
  EXPECT_THROW(RefuseSymlinksBelow(root.path(), elsewhere.path() / "x"), UnsafePathError);
}

}  // namespace
