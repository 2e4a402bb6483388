#pragma once
// Case folding for bundle, asset and key names. ASCII only, never the locale: a
// Turkish locale would turn "I" into a dotless i and break bundle names.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr char AsciiToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text);
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);
bool AsciiEndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Position of the first occurrence of needle at or after from, ignoring case; npos
// when there is none.
size_t AsciiFindIgnoreCase(std::string_view haystack, std::string_view needle, size_t from = 0);

}  // namespace engine
