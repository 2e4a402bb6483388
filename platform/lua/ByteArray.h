#pragma once
// Mutable bytes shared between the host and the scripts. A script sees a userdata:
// `#a` and `a.Length` give the size, `a[i]` reads and `a[i] = v` writes the byte at
// position i, counted from 0 like every host position (ArrayCopy, buffers). Indexes
// out of range and values outside 0..255 raise script errors. Copies of a
// ByteArray share one buffer, so a change made by either side is seen by both.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace lua {

class ByteArray {
 public:
  ByteArray();
  explicit ByteArray(size_t size);  // zero-filled
  explicit ByteArray(std::vector<uint8_t> bytes);
  explicit ByteArray(std::string_view bytes);

  size_t size() const { return data_->size(); }
  uint8_t* data() const { return data_->data(); }
  std::span<uint8_t> bytes() const { return {data_->data(), data_->size()}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_->data()), data_->size()}; }
  // The buffer itself, for resizing.
  std::vector<uint8_t>& vector() const { return *data_; }

  // Whether both share one buffer.
  bool SameAs(const ByteArray& other) const { return data_ == other.data_; }

  const std::shared_ptr<std::vector<uint8_t>>& storage() const { return data_; }
  static ByteArray FromStorage(std::shared_ptr<std::vector<uint8_t>> storage);

 private:
  std::shared_ptr<std::vector<uint8_t>> data_;
};

}  // namespace lua
