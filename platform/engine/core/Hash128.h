#pragma once
// A 128-bit content hash, as bundle manifests list one per bundle. Written as 32
// lower-case hex digits. Computed as the MD5 of the bundle file's bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Hash128 {
 public:
  Hash128() = default;
  explicit Hash128(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}

  static Hash128 Compute(std::span<const uint8_t> data);
  static Hash128 Compute(std::string_view data);
  // Parses 32 hex digits (either case); none for anything else.
  static std::optional<Hash128> Parse(std::string_view hex);

  std::string ToString() const;
  bool isValid() const;  // false for the all-zero hash
  const std::array<uint8_t, 16>& bytes() const { return bytes_; }
  friend bool operator==(const Hash128&, const Hash128&) = default;

 private:
  std::array<uint8_t, 16> bytes_{};
};

}  // namespace engine
