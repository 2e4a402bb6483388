#pragma once
// UTF-8 and UTF-16 conversions for UI text. Lua and the labels hold UTF-8; the text
// input edits UTF-16 units. A lone surrogate survives both ways (it is written as
// its three-byte form), so converting never loses a unit of what a player typed.
// Bytes that are no UTF-8 become U+FFFD.

#include <string>
#include <string_view>
#include <vector>

namespace gui {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Code points of a UTF-8 text (lone surrogates kept as their values).
std::u32string Utf8CodePoints(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
void AppendUtf16(std::u16string& out, char32_t codePoint);

inline bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace gui
