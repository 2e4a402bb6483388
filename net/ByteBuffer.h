#pragma once
// The scripts' byte buffer: a write-mode buffer builds a body, a read-mode one
// reads a received body. Integers are little-endian, floating-point values
// big-endian, in the same buffer (the server's encoding). Text and byte arrays
// carry a length prefix: 16-bit for text, 32-bit for arrays.
//
// Every misuse throws ByteBufferError (a script error when called from Lua): a
// Read on a write-mode buffer, a Write on a read-mode one, reading past the end,
// any use after Close, and values that do not fit their length field.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "net/ByteString.h"

namespace Tessaro {

class ByteBufferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteBuffer {
 public:
  // Write mode, empty.
  ByteBuffer();
  // Read mode over exactly these bytes.
  explicit ByteBuffer(std::span<const std::uint8_t> bytes);
  explicit ByteBuffer(std::vector<std::uint8_t> bytes);

  bool readMode() const { return open_ && readMode_; }
  bool writeMode() const { return open_ && !readMode_; }
  bool closed() const { return !open_; }
  // Read mode: bytes not read yet.
  std::size_t Remaining() const;

  void WriteByte(std::uint8_t v);
  void WriteInt(std::int32_t v);
  void WriteShort(std::uint16_t v);
  void WriteLong(std::int64_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  // 16-bit byte count, then the bytes; more than 65535 bytes is an error.
  void WriteString(std::string_view v);
  // 32-bit byte count, then the bytes.
  void WriteBytes(std::span<const std::uint8_t> v);
  // The byte string's bytes, as an array.
  void WriteBuffer(const Pello::ByteString& v);

  std::uint8_t ReadByte();
  std::int32_t ReadInt();
  std::uint16_t ReadShort();
  std::int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  std::string ReadString();
  // The count is checked against the bytes left before anything is allocated.
  std::vector<std::uint8_t> ReadBytes();
  Pello::ByteString ReadBuffer();

  // The whole content (in either mode).
  std::vector<std::uint8_t> ToBytes() const;
  std::span<const std::uint8_t> View() const;
  // Writes go straight to the content; kept for the scripts' calling pattern.
  void Flush();
  // Drops the content; every later use is an error.
  void Close();

 private:
  void NeedWrite(const char* op) const;
  void NeedOpen(const char* op) const;
  // The next n bytes; advances.
  const std::uint8_t* Take(const char* op, std::size_t n);
  void Put(const void* bytes, std::size_t n) { Append(static_cast<const std::uint8_t*>(bytes), n); }
  void Append(const std::uint8_t* bytes, std::size_t n);
  std::int32_t ReadCount(const char* op);

  std::vector<std::uint8_t> stream_;
  std::size_t position_ = 0;
  bool readMode_ = false;
  bool open_ = true;
};

}  // namespace Tessaro
