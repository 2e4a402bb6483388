#include "net/ByteBuffer.h"

#include <bit>
#include <cstring>
#include <limits>

#include <fmt/format.h>

namespace Tessaro {
namespace {

template <typename U>
void StoreLittle(std::uint8_t* out, U v) {
  for (std::size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
template <typename U>
void StoreBig(std::uint8_t* out, U v) {
  for (std::size_t i = 0; i < sizeof(U); ++i) out[sizeof(U) - 1 - i] = static_cast<std::uint8_t>(v >> (8 * i));
}
template <typename U>
U LoadLittle(const std::uint8_t* in) {
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(in[i]) << (8 * i);
  return v;
}
template <typename U>
U LoadBig(const std::uint8_t* in) {
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>((v << 8) | in[i]);
  return v;
}

}  // namespace

ByteBuffer::ByteBuffer() = default;

ByteBuffer::ByteBuffer(std::span<const std::uint8_t> bytes)
    : stream_(bytes.begin(), bytes.end()), readMode_(true) {}

ByteBuffer::ByteBuffer(std::vector<std::uint8_t> bytes) : stream_(std::move(bytes)), readMode_(true) {}

std::size_t ByteBuffer::Remaining() const { return readMode() ? stream_.size() - position_ : 0; }

void ByteBuffer::NeedOpen(const char* op) const {
  if (!open_) throw ByteBufferError(fmt::format("ByteBuffer.{}: the buffer is closed", op));
}

void ByteBuffer::NeedWrite(const char* op) const {
  NeedOpen(op);
  if (readMode_) throw ByteBufferError(fmt::format("ByteBuffer.{}: the buffer is in read mode", op));
}

void ByteBuffer::Append(const std::uint8_t* bytes, std::size_t n) {
  if (n) stream_.insert(stream_.end(), bytes, bytes + n);
}

const std::uint8_t* ByteBuffer::Take(const char* op, std::size_t n) {
  NeedOpen(op);
  if (!readMode_) throw ByteBufferError(fmt::format("ByteBuffer.{}: the buffer is in write mode", op));
  std::size_t left = stream_.size() - position_;
  if (n > left) throw ByteBufferError(fmt::format("ByteBuffer.{}: {} bytes wanted, {} left", op, n, left));
  const std::uint8_t* at = stream_.data() + position_;
  position_ += n;
  return at;
}

void ByteBuffer::WriteByte(std::uint8_t v) {
  NeedWrite("WriteByte");
  Put(&v, 1);
}

void ByteBuffer::WriteInt(std::int32_t v) {
  NeedWrite("WriteInt");
  std::uint8_t b[4];
  StoreLittle(b, static_cast<std::uint32_t>(v));
  Put(b, sizeof b);
}

void ByteBuffer::WriteShort(std::uint16_t v) {
  NeedWrite("WriteShort");
  std::uint8_t b[2];
  StoreLittle(b, v);
  Put(b, sizeof b);
}

void ByteBuffer::WriteLong(std::int64_t v) {
  NeedWrite("WriteLong");
  std::uint8_t b[8];
  StoreLittle(b, static_cast<std::uint64_t>(v));
  Put(b, sizeof b);
}

void ByteBuffer::WriteFloat(float v) {
  NeedWrite("WriteFloat");
  std::uint8_t b[4];
  StoreBig(b, std::bit_cast<std::uint32_t>(v));
  Put(b, sizeof b);
}

void ByteBuffer::WriteDouble(double v) {
  NeedWrite("WriteDouble");
  std::uint8_t b[8];
  StoreBig(b, std::bit_cast<std::uint64_t>(v));
  Put(b, sizeof b);
}

void ByteBuffer::WriteString(std::string_view v) {
  NeedWrite("WriteString");
  // A longer text would wrap its length and break the framing of everything after it.
  if (v.size() > std::numeric_limits<std::uint16_t>::max())
    throw ByteBufferError(
        fmt::format("ByteBuffer.WriteString: {} bytes do not fit a 16-bit length (at most 65535)", v.size()));
  std::uint8_t b[2];
  StoreLittle(b, static_cast<std::uint16_t>(v.size()));
  Put(b, sizeof b);
  Put(v.data(), v.size());
}

void ByteBuffer::WriteBytes(std::span<const std::uint8_t> v) {
  NeedWrite("WriteBytes");
  if (v.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw ByteBufferError(fmt::format("ByteBuffer.WriteBytes: {} bytes do not fit a 32-bit length", v.size()));
  std::uint8_t b[4];
  StoreLittle(b, static_cast<std::uint32_t>(v.size()));
  Put(b, sizeof b);
  Append(v.data(), v.size());
}

void ByteBuffer::WriteBuffer(const Pello::ByteString& v) {
  NeedWrite("WriteBuffer");
  WriteBytes(v.bytes());
}

std::uint8_t ByteBuffer::ReadByte() { return *Take("ReadByte", 1); }

std::int32_t ByteBuffer::ReadInt() {
  return static_cast<std::int32_t>(LoadLittle<std::uint32_t>(Take("ReadInt", 4)));
}

std::uint16_t ByteBuffer::ReadShort() { return LoadLittle<std::uint16_t>(Take("ReadShort", 2)); }

std::int64_t ByteBuffer::ReadLong() {
  return static_cast<std::int64_t>(LoadLittle<std::uint64_t>(Take("ReadLong", 8)));
}

float ByteBuffer::ReadFloat() { return std::bit_cast<float>(LoadBig<std::uint32_t>(Take("ReadFloat", 4))); }

double ByteBuffer::ReadDouble() { return std::bit_cast<double>(LoadBig<std::uint64_t>(Take("ReadDouble", 8))); }

std::string ByteBuffer::ReadString() {
  std::size_t n = LoadLittle<std::uint16_t>(Take("ReadString", 2));
  const std::uint8_t* at = Take("ReadString", n);
  return std::string(reinterpret_cast<const char*>(at), n);
}

std::int32_t ByteBuffer::ReadCount(const char* op) {
  auto n = static_cast<std::int32_t>(LoadLittle<std::uint32_t>(Take(op, 4)));
  if (n < 0) throw ByteBufferError(fmt::format("ByteBuffer.{}: negative byte count {}", op, n));
  return n;
}

std::vector<std::uint8_t> ByteBuffer::ReadBytes() {
  // Take checks the count against what is left before anything is copied.
  std::size_t n = static_cast<std::size_t>(ReadCount("ReadBytes"));
  const std::uint8_t* at = Take("ReadBytes", n);
  return std::vector<std::uint8_t>(at, at + n);
}

Pello::ByteString ByteBuffer::ReadBuffer() {
  std::size_t n = static_cast<std::size_t>(ReadCount("ReadBuffer"));
  const std::uint8_t* at = Take("ReadBuffer", n);
  return Pello::ByteString::Copy(std::span(at, n));
}

std::vector<std::uint8_t> ByteBuffer::ToBytes() const {
  NeedOpen("ToBytes");
  return stream_;
}

std::span<const std::uint8_t> ByteBuffer::View() const {
  NeedOpen("ToBytes");
  return stream_;
}

void ByteBuffer::Flush() { NeedOpen("Flush"); }

void ByteBuffer::Close() {
  open_ = false;
  stream_.clear();
  stream_.shrink_to_fit();
  position_ = 0;
}

}  // namespace Tessaro
