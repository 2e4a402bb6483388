#include "services/translation/GoogleLanguageMap.h"

#include <memory>
#include <stdexcept>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/Resources.h"

namespace Lingwell {
namespace {

std::unique_ptr<GoogleLanguageMap::Rows>& Dic() {
  static std::unique_ptr<GoogleLanguageMap::Rows> dic;
  return dic;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t begin = s.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(kSpace) - begin + 1);
}

bool Contains(std::string_view haystack, std::string_view needle) { return haystack.find(needle) != std::string_view::npos; }

void Fill(GoogleLanguageMap::Rows& rows, std::string_view text) {
  size_t start = 0;
  int number = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (Trim(line).empty()) continue;  // a final line break is normal
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos)
      throw std::runtime_error("GoogleLanguageMap: line " + std::to_string(number) + " has no ','");
    const std::string_view rest = line.substr(comma + 1);
    const std::string name(Trim(line.substr(0, comma)));
    const std::string code(Trim(rest.substr(0, rest.find(','))));
    for (const auto& row : rows)
      if (row.first == name)
        throw std::runtime_error("GoogleLanguageMap: line " + std::to_string(number) + " repeats the name " + name);
    rows.emplace_back(name, code);
  }
}

}  // namespace

const GoogleLanguageMap::Rows& GoogleLanguageMap::GetMap() {
  auto& dic = Dic();
  if (!dic) {
    // Stored before it is filled: a failed load leaves the rows read so far.
    dic = std::make_unique<Rows>();
    if (auto* asset = engine::Resources::Load<engine::TextAsset>("GoogleLanguageMap")) Fill(*dic, asset->text());
  }
  return *dic;
}

std::optional<std::string> GoogleLanguageMap::Get(std::string_view key) {
  const auto& dic = Dic();
  if (!dic) return std::nullopt;
  for (const auto& [name, code] : *dic)
    if (name == key && !code.empty()) return code;
  for (const auto& [name, code] : *dic) {
    if (Contains(name, key) || Contains(key, name)) {
      if (code.empty()) return std::nullopt;
      return code;
    }
    if (name.find(' ') == std::string::npos || code.empty()) continue;
    std::string_view words = name;
    while (!words.empty()) {
      const size_t space = words.find(' ');
      const std::string_view word = words.substr(0, space);
      if (!word.empty() && Contains(key, word)) return code;
      if (space == std::string_view::npos) break;
      words.remove_prefix(space + 1);
    }
  }
  return std::nullopt;
}

bool GoogleLanguageMap::HasCode(std::string_view code) {
  for (const auto& row : GetMap())
    if (row.second == code) return true;
  return false;
}

void GoogleLanguageMap::LoadForTests(std::string_view text) {
  auto& dic = Dic();
  dic = std::make_unique<Rows>();
  Fill(*dic, text);
}

void GoogleLanguageMap::ResetForTests() { Dic().reset(); }

}  // namespace Lingwell
