#include "net/ByteString.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Pello {

ByteString::ByteString(std::shared_ptr<const std::uint8_t> array, std::size_t arraySize,
                       std::size_t length)
    : array_(std::move(array)), arraySize_(arraySize), length_(length) {
  if (length_ > arraySize_) throw std::invalid_argument("ByteString: length beyond the array");
  if (!array_ && arraySize_ != 0) throw std::invalid_argument("ByteString: size without an array");
}

ByteString ByteString::Copy(std::span<const std::uint8_t> bytes) {
  // A zero-sized array still counts as an array (an empty string is not nil).
  auto block = std::shared_ptr<std::uint8_t[]>(new std::uint8_t[std::max<std::size_t>(bytes.size(), 1)]);
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
  return ByteString(std::shared_ptr<const std::uint8_t>(block, block.get()), bytes.size(),
                    bytes.size());
}

ByteString ByteString::Copy(std::string_view bytes) {
  return Copy(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool operator==(const ByteString& a, const ByteString& b) {
  if (a.HasArray() != b.HasArray() || a.length_ != b.length_) return false;
  return a.length_ == 0 || std::memcmp(a.data(), b.data(), a.length_) == 0;
}

}  // namespace Pello
