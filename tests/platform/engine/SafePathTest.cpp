#include <gtest/gtest.h>

#include "platform/engine/AsciiCase.h"
#include "platform/engine/SafePath.h"

using engine::SafeJoin;

TEST(SafePath, JoinsOnlyNamesThatStayInsideTheRoot) {
  struct Case {
    std::string_view name;
    bool ok;
  };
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
