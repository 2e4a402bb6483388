#pragma once
// Decoding file bytes into UTF-8 text the way the file helpers promise it.

#include <string>
#include <string_view>

namespace Tessaro {

// The bytes as UTF-8 with every ill-formed sequence replaced by U+FFFD (one for each
// maximal ill-formed part, the usual decoder rule).
std::string SanitizeUtf8(std::string_view bytes);

// Text of a file: a UTF-8 byte-order mark is dropped, a UTF-16 one (either byte
// order) decodes the rest as UTF-16; anything else reads as UTF-8.
std::string DecodeWithByteOrderMark(std::string_view bytes);

}  // namespace Tessaro
