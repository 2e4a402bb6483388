/*
 * Table-driven checks of the three language helpers: a device's language name becomes a code, a
 * default is chosen from a supported list, and a comma-separated list is cut into entries. The
 * tables hold the edge cases as rows, and a failing row prints its input without stopping the
 * others.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Languages.h"

namespace {

TEST(LanguagesTest, SystemLanguagesMapToCodes) {
  struct Case {
    const char* system;
    const char* code;
  };
  // Names without a code of their own end at "en", the empty one included. Matching is
  // case-sensitive: "French" gives "fr", "french" gives "en".
  const Case cases[] = {
      {"Arabic", "arb"},  {"Chinese", "cn"}, {"ChineseSimplified", "cn"}, {"ChineseTraditional", "tw"},
      {"French", "fr"},   {"German", "de"},  {"Japanese", "ja"},          {"Korean", "kor"},
      {"Russian", "ru"},  {"Spanish", "es"}, {"Thai", "th"},              {"Turkish", "tr"},
      {"Vietnamese", "vie"}, {"English", "en"}, {"Portuguese", "en"},     {"Unknown", "en"},
      {"", "en"},         {"french", "en"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tessaro::DeviceLanguageCode(c.system), c.code) << c.system;
}

TEST(LanguagesTest, ThePreferenceWinsOnlyInAListOfSeveral) {
  struct Case {
    const char* supported;
    const char* first;
    const char* preference;
    const char* expected;
  };
  // The fallback is the `first` argument, not the list's head: "ja" is not offered, so the result
  // is "cn" although that list starts with "en".
  const Case cases[] = {
      {"en", "en", "cn", "en"},              // a single entry never takes the preference
      {"en", "en", "en", "en"},
      {"en,cn,tw", "en", "tw", "tw"},
      {"en,cn,tw", "en", "TW", "en"},        // case-sensitive
      {"en,cn,tw", "en", "", "en"},
      {"en,cn,arb,tw,tr,de,fr,es,ru", "cn", "fr", "fr"},
      {"en,cn,arb,tw,tr,de,fr,es,ru", "cn", "ja", "cn"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Tessaro::ChooseDefaultLanguage(c.supported, c.first, c.preference), c.expected)
        << c.supported << " / " << c.preference;
}

TEST(LanguagesTest, SplitKeepsEveryEntry) {
  EXPECT_EQ(Tessaro::SplitLanguages("en,cn,tw"), (std::vector<std::string_view>{"en", "cn", "tw"}));
  EXPECT_EQ(Tessaro::SplitLanguages("kor"), (std::vector<std::string_view>{"kor"}));
}

}  // namespace
