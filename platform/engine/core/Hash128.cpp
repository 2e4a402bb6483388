/*
 * Computes MD5 digests through OpenSSL and converts them to and from hex text. Both directions put
 * the high half of a byte first, so parsing the output of ToString gives back an equal hash.
 */
#include "platform/engine/core/Hash128.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace engine {

Hash128 Hash128::Compute(std::span<const uint8_t> data) {
  // The deleter frees the context on every exit, including the throw below.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  std::array<uint8_t, 16> out{};
  unsigned int length = 0;
  // The checks run left to right and stop at the first failure, so a null context is never used.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1 || length != out.size())
    throw std::runtime_error("MD5 digest failed");
  return Hash128(out);
}

Hash128 Hash128::Compute(std::string_view data) {
  return Compute(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
  // With the length fixed at 32, the index 2 * i + 1 below stays within the text.
  if (hex.size() != 32) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < 16; ++i) {
    int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For example, "af" gives 10 * 16 + 15 = 175.
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Hash128(bytes);
}

std::string Hash128::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(32, '0');
  for (size_t i = 0; i < 16; ++i) {
    // 175 >> 4 is 10, written 'a'; 175 & 15 is 15, written 'f'.
    out[2 * i] = kDigits[bytes_[i] >> 4];
    out[2 * i + 1] = kDigits[bytes_[i] & 15];
  }
  return out;
}

bool Hash128::isValid() const {
  for (auto b : bytes_)
    if (b) return true;
  return false;
}

}  // namespace engine
