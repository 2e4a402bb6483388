#pragma once
// The one byte range of a "Range" request header, against a file of a known size.

#include <cstdint>
#include <string_view>

namespace contentserver {

struct ByteRange {
  enum class Kind {
    Whole,          // no usable range (none, malformed, several): answer the whole file
    Partial,        // answer [first, last] with 206
    Unsatisfiable,  // starts past the end: answer 416
  };
  Kind kind = Kind::Whole;
  uint64_t first = 0;
  uint64_t last = 0;  // inclusive
  uint64_t length() const { return last - first + 1; }
};

// "bytes=400-1000", "bytes=400-", "bytes=-100". An end past the last byte means the
// last byte; an empty file has no range to give.
ByteRange ParseRange(std::string_view header, uint64_t size);

}  // namespace contentserver
