#include "services/translation/demo/GoogleHelp.h"

#include <charconv>
#include <stdexcept>

std::vector<uint16_t> GoogleHelp::Utf16(std::string_view utf8) {
  std::vector<uint16_t> units;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    uint32_t c = p[i];
    size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 99;
    if (extra == 99) {
      units.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
    bool valid = true;
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if (!valid) {
      units.push_back(0xFFFD);
      ++i;
      continue;
    }
    i += extra + 1;
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(code));
    }
  }
  return units;
}

int32_t GoogleHelp::charCodeAt(std::string_view text, int64_t index) {
  const auto units = Utf16(text);
  if (index < 0 || static_cast<uint64_t>(index) >= units.size()) throw std::out_of_range("charCodeAt: index out of range");
  return units[static_cast<size_t>(index)];
}

std::string GoogleHelp::charAt(std::string_view text, int64_t index) {
  uint32_t u = static_cast<uint32_t>(charCodeAt(text, index));
  if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;  // half of a pair has no text of its own
  std::string out;
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

int32_t GoogleHelp::Number(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return 0;
  text = text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
  if (text.starts_with('+')) text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
