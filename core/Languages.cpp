/*
 * Looks system language names up in a fixed table, cuts comma-separated lists into entries and
 * picks the starting language by comparing those entries with a preference.
 */
#include "core/Languages.h"

#include <array>
#include <utility>

namespace Tessaro {

std::string_view DeviceLanguageCode(std::string_view systemLanguage) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kCodes{{
      {"Arabic", "arb"},
      {"Chinese", "cn"},
      {"ChineseSimplified", "cn"},
      {"ChineseTraditional", "tw"},
      {"French", "fr"},
      {"German", "de"},
      {"Japanese", "ja"},
      {"Korean", "kor"},
      {"Russian", "ru"},
      {"Spanish", "es"},
      {"Thai", "th"},
      {"Turkish", "tr"},
      {"Vietnamese", "vie"},
  }};
  for (const auto& [name, code] : kCodes)
    if (name == systemLanguage) return code;
  return "en";
}

// The views point into the caller's text, which must outlive them. Entries are not trimmed or
// dropped: "a,,b" gives "a", "" and "b".
std::vector<std::string_view> SplitLanguages(std::string_view list) {
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    size_t comma = list.find(',', start);
    out.push_back(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string ChooseDefaultLanguage(std::string_view supported, std::string_view first, std::string_view preference) {
  auto entries = SplitLanguages(supported);
  // Even an empty list splits into one entry, so the count is never zero; a sole entry is not
  // compared at all.
  if (entries.size() > 1)
    for (auto entry : entries)
      if (entry == preference) return std::string(preference);
  return std::string(first);
}

}  // namespace Tessaro
