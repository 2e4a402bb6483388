#pragma once
// UTF-8 encoding of one code point, shared by the text helpers of every layer.

#include <string>

namespace engine {

// Appends the UTF-8 form of a code point (a lone surrogate as its three-byte form).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine
