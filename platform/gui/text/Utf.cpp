/*
 * Converts UI text between UTF-8, UTF-16 and code points. Both functions that read UTF-8 step
 * through it with Next, which moves at least one byte each time, so their loops end on any input.
 * Utf16ToUtf8 joins surrogate pairs itself.
 */
#include "platform/gui/text/Utf.h"

#include "platform/engine/core/Utf8.h"

namespace gui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at text[i], advancing i; malformed input gives U+FFFD and
// moves past one byte.
char32_t Next(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // The sequence is cut off by the end of the text. Only its lead is skipped, so each leftover
  // byte becomes a U+FFFD of its own.
  if (i + static_cast<size_t>(extra) >= text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = byte(i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Refuses overlong forms, such as C0 80 for 0. Surrogate values pass, which a lone surrogate
  // needs to come back from its three-byte form.
  if (cp < min || cp > 0x10FFFF) {
    ++i;
    return kReplacement;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) { engine::AppendUtf8(out, cp); }

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // U+1F600 leaves 0xF600 here: its upper ten bits give D83D, its lower ten DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

std::u32string Utf8CodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out += Next(text, i);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) AppendUtf16(out, Next(text, i));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // A unit takes at most three bytes, and a pair takes four for its two units, so the string does
  // not grow again.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, c);  // a lone surrogate keeps its three-byte form
    }
  }
  return out;
}

}  // namespace gui
