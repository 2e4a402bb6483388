#pragma once
// String helpers of the translation web page's own route: characters and their
// UTF-16 codes by index, and numbers read the page's way (64-bit, cut to 32 bits).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GoogleHelp {
 public:
  // The UTF-16 unit at the index, as text and as its code. Throws std::out_of_range.
  static std::string charAt(std::string_view text, int64_t index);
  static int32_t charCodeAt(std::string_view text, int64_t index);
  // The text as a 64-bit integer cut to a signed 32-bit value; 0 when it is no number.
  static int32_t Number(std::string_view text);

  // UTF-8 to UTF-16 units; an invalid byte becomes U+FFFD.
  static std::vector<uint16_t> Utf16(std::string_view utf8);
};
