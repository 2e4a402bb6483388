#pragma once
// gzip (RFC 1952) bodies of the game-server frames.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace net {

// One gzip member of `bytes` at the default compression level.
std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> bytes);

enum class GunzipResult { Ok, TooLarge, Corrupt };

// Inflates `gz` into `out` (replacing its content, reusing its capacity).
// Concatenated members are joined; bytes after a complete member that do not
// start another one are ignored. Never grows `out` beyond `maxSize` bytes:
// a stream that inflates further answers TooLarge. A truncated or malformed
// stream answers Corrupt, with zlib's reason in `error` when given. An empty
// input inflates to nothing.
GunzipResult GzipInflate(std::span<const std::uint8_t> gz, std::size_t maxSize, std::vector<std::uint8_t>& out,
                         std::string* error = nullptr);

// The same, keeping zlib's state between calls so a stream of small compressed
// bodies does not set up and tear down an inflater per body.
class GzipInflater {
 public:
  GzipInflater();
  ~GzipInflater();
  GzipInflater(const GzipInflater&) = delete;
  GzipInflater& operator=(const GzipInflater&) = delete;

  GunzipResult Inflate(std::span<const std::uint8_t> gz, std::size_t maxSize, std::vector<std::uint8_t>& out,
                       std::string* error = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace net
