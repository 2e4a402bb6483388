#pragma once
// The table of language names and codes, read from the built-in text asset
// "GoogleLanguageMap" (one "name,code" row a line; further fields are ignored, blank
// lines skipped). Rows keep the order of the file, so approximate look-ups are
// stable. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lingwell {

class GoogleLanguageMap {
 public:
  using Rows = std::vector<std::pair<std::string, std::string>>;  // name, code

  // The table, loaded on first use. A row without "," or a name given twice ends
  // the load with std::runtime_error: the rows before it stay, and later calls
  // answer the table as it is without loading again. A missing asset gives an
  // empty table.
  static const Rows& GetMap();
  // The code for a name: the exact row, else the first row (in file order) whose
  // name contains the key, is contained in it, or has a word (names with a space)
  // contained in it. None when nothing matches, or before the table was loaded.
  static std::optional<std::string> Get(std::string_view key);
  // Whether the code is one of the table's codes (the table loaded as by GetMap).
  static bool HasCode(std::string_view code);

  // Tests: a table from text instead of the asset, or no table at all.
  static void LoadForTests(std::string_view text);
  static void ResetForTests();
};

}  // namespace Lingwell
