/*
 * Compares, lowers and searches text with A to Z folded to lower case; other bytes, those of UTF-8
 * sequences included, pass unchanged.
 */
#include "platform/engine/core/AsciiCase.h"

namespace engine {

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiToLower(c);
  return out;
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  return true;
}

bool AsciiEndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  // The size test must come first, since the unsigned subtraction would wrap for a longer suffix.
  return text.size() >= suffix.size() && AsciiEqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t AsciiFindIgnoreCase(std::string_view haystack, std::string_view needle, size_t from) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  // A start past the end finds nothing, and an empty needle matches at from itself.
  for (size_t i = from; i + needle.size() <= haystack.size(); ++i)
    if (AsciiEqualsIgnoreCase(haystack.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

}  // namespace engine
