#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/util/ScriptContainers.h"

using Tessaro::IntDict;
using Tessaro::StringList;

namespace {

TEST(ScriptContainers, ListsAddIndexAndRemove) {
  StringList list;
  list.Add("a");
  list.Add("b");
  list.Add("a");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(1), "b");
  list.Set(1, "c");
  EXPECT_EQ(list.Get(1), "c");
  EXPECT_TRUE(list.Remove("a"));
  EXPECT_EQ(list.items(), (std::vector<std::string>{"c", "a"}));
  EXPECT_FALSE(list.Remove("zzz"));
  EXPECT_THROW(list.Get(2), std::out_of_range);
  EXPECT_THROW(list.Get(-1), std::out_of_range);
  EXPECT_THROW(list.Set(5, "x"), std::out_of_range);
}

TEST(ScriptContainers, DictsAddLookUpAndRemoveByKey) {
  IntDict dict;
  dict.Add("hp", 10);
  EXPECT_THROW(dict.Add("hp", 11), std::invalid_argument);
  dict.Set("hp", 12);
  dict.Set("mp", 3);
  EXPECT_EQ(dict.Count(), 2);
  EXPECT_EQ(dict.Get("hp"), 12);
  EXPECT_TRUE(dict.ContainsKey("mp"));
  EXPECT_THROW(dict.Get("sp"), std::out_of_range);
  EXPECT_TRUE(dict.Remove("mp"));
  EXPECT_FALSE(dict.Remove("mp"));
  EXPECT_FALSE(dict.ContainsKey("mp"));
}

}  // namespace
