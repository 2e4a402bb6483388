/*
 * Turns raw bytes into well-formed UTF-8, putting U+FFFD where the input cannot be decoded, so
 * malformed input never raises. DecodeWithByteOrderMark looks at the leading bytes, strips a mark
 * it knows and passes the rest to DecodeUtf16 or SanitizeUtf8. Both are single forward passes that
 * keep no state between calls.
 */
#include "framework/util/Utf8Text.h"

#include <cstdint>

#include "platform/engine/core/Utf8.h"

namespace Tessaro {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) {
    auto hi = static_cast<uint8_t>(bytes[bigEndian ? i : i + 1]);
    auto lo = static_cast<uint8_t>(bytes[bigEndian ? i + 1 : i]);
    return static_cast<uint32_t>(hi << 8 | lo);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        // The extra step of 2 skips the low half just used.
        engine::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // An unpaired surrogate costs one replacement and only its own two bytes, so the unit after it
    // is still decoded by itself.
    if (u >= 0xD800 && u <= 0xDFFF)
      out += kReplacement;
    else
      engine::AppendUtf8(out, u);
  }
  if (i < bytes.size()) out += kReplacement;  // an odd last byte
  return out;
}

}  // namespace

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  const size_t n = bytes.size();
  auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  while (i < n) {
    uint8_t b = at(i);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte (rules out overlong forms,
    // surrogates and values beyond U+10FFFF).
    size_t len = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b == 0xE0) len = 3, lo = 0xA0;
    else if (b >= 0xE1 && b <= 0xEC) len = 3;
    else if (b == 0xED) len = 3, hi = 0x9F;
    else if (b >= 0xEE && b <= 0xEF) len = 3;
    else if (b == 0xF0) len = 4, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) len = 4;
    else if (b == 0xF4) len = 4, hi = 0x8F;
    // Bytes 80 to C1 and F5 to FF cannot start a sequence.
    if (len == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      uint8_t c = at(i + k);
      uint8_t min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
      if (c < min || c > max) break;
    }
    if (k == len) {
      out.append(bytes.substr(i, len));
    } else {
      out += kReplacement;  // the valid start of a sequence that broke off
    }
    // k counts the bytes accepted, at least the lead, so the loop always advances. The byte that
    // broke the sequence is read again: E2 82 41 gives one U+FFFD, then "A".
    i += k;
  }
  return out;
}

std::string DecodeWithByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return SanitizeUtf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  return SanitizeUtf8(bytes);
}

}  // namespace Tessaro
