#pragma once
// The byte string handed to scripts: a byte array and the length the scripts see.
// Received packets keep their whole payload array and shorten the length (the
// server pads bodies with zero bytes). The array is shared and never changed after
// construction, so copies are cheap and safe on any thread; packets cut from one
// read share that read's buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace Pello {

class ByteString {
 public:
  // A byte string without an array (a script's nil).
  ByteString() = default;

  // `array` points at `arraySize` bytes kept alive by its owner (use the aliasing
  // constructor of shared_ptr to point into a larger block). `length` <= arraySize.
  ByteString(std::shared_ptr<const std::uint8_t> array, std::size_t arraySize, std::size_t length);

  // A byte string owning a fresh copy of `bytes`, length = size.
  static ByteString Copy(std::span<const std::uint8_t> bytes);
  static ByteString Copy(std::string_view bytes);

  bool HasArray() const { return array_ != nullptr; }
  const std::uint8_t* data() const { return array_.get(); }
  std::size_t length() const { return length_; }
  std::size_t arraySize() const { return arraySize_; }

  // The bytes the scripts see: the first `length` bytes of the array.
  std::span<const std::uint8_t> bytes() const { return {array_.get(), length_}; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(array_.get()), length_};
  }
  // The whole array, past the length too.
  std::span<const std::uint8_t> array() const { return {array_.get(), arraySize_}; }

  // Same length and the same bytes up to it.
  friend bool operator==(const ByteString& a, const ByteString& b);

 private:
  std::shared_ptr<const std::uint8_t> array_;
  std::size_t arraySize_ = 0;
  std::size_t length_ = 0;
};

}  // namespace Pello
