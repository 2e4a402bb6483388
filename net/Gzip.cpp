/*
 * Compresses a whole buffer in a single deflate call, and inflates in a loop that enlarges the
 * output step by step under the caller's limit. An inflater initialises its z_stream on the first
 * non-empty input, resets it for later ones and releases it on destruction. It carries one stream
 * state, so calls on the same inflater must not overlap.
 */
#include "net/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace net {
namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib's window bits plus "gzip wrapper"

// After a complete member: another one follows only when the rest starts with the
// gzip magic. Anything else behind a complete member (padding) is ignored.
bool AnotherMember(const z_stream& zs) {
  // Both magic bytes must be present, so a single leftover 0x1f counts as padding.
  return zs.avail_in >= 2 && zs.next_in[0] == 0x1f && zs.next_in[1] == 0x8b;
}

}  // namespace

std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > UINT_MAX) throw std::length_error("gzip: input too large");
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: deflateInit2 failed");
  // deflateBound gives the worst-case size, so one call with Z_FINISH has room to complete and any
  // answer but Z_STREAM_END is an error.
  std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(bytes.size())));
  zs.next_in = const_cast<Bytef*>(bytes.data());
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  std::size_t produced = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
  out.resize(produced);
  return out;
}

struct GzipInflater::State {
  z_stream zs{};
  // Set only after inflateInit2 succeeded, so the destructor never ends a stream that was not set
  // up.
  bool ready = false;
  ~State() {
    if (ready) inflateEnd(&zs);
  }
};

GzipInflater::GzipInflater() : state_(std::make_unique<State>()) {}
GzipInflater::~GzipInflater() = default;

GunzipResult GzipInflate(std::span<const std::uint8_t> gz, std::size_t maxSize, std::vector<std::uint8_t>& out,
                         std::string* error) {
  GzipInflater inflater;
  return inflater.Inflate(gz, maxSize, out, error);
}

GunzipResult GzipInflater::Inflate(std::span<const std::uint8_t> gz, std::size_t maxSize,
                                   std::vector<std::uint8_t>& out, std::string* error) {
  out.clear();
  if (gz.empty()) return GunzipResult::Ok;
  if (gz.size() > UINT_MAX) {
    if (error) *error = "gzip: input too large";
    return GunzipResult::TooLarge;
  }
  z_stream& zs = state_->zs;
  if (!state_->ready) {
    if (inflateInit2(&zs, kGzipWindow) != Z_OK) {
      if (error) *error = "gzip: inflateInit2 failed";
      return GunzipResult::Corrupt;
    }
    state_->ready = true;
  } else {
    // Drops whatever the previous body left behind, even one that stopped as corrupt or too large,
    // while keeping zlib's allocations.
    inflateReset(&zs);
  }
  zs.next_in = const_cast<Bytef*>(gz.data());
  zs.avail_in = static_cast<uInt>(gz.size());

  // Grow in steps (about five times the compressed size first), never past the cap.
  std::size_t step = std::clamp<std::size_t>(gz.size() * 5, 256, std::size_t{1} << 20);
  GunzipResult result = GunzipResult::Ok;
  // Counts output over all members. It never exceeds out.size(), which is the room made so far and
  // not the amount inflated.
  std::size_t used = 0;
  for (;;) {
    if (used == out.size()) {
      if (out.size() >= maxSize) {
        // Full to the cap: anything more it would produce is over the limit.
        std::uint8_t probe;
        zs.next_out = &probe;
        zs.avail_out = 1;
        int rc = inflate(&zs, Z_NO_FLUSH);
        // A written probe byte proves there is more than maxSize. A body of exactly maxSize bytes
        // leaves it untouched, and this call just reads the rest of the stream's trailer.
        if (zs.avail_out == 0) {
          result = GunzipResult::TooLarge;
          if (error) *error = "gzip: inflated body larger than the limit";
          break;
        }
        if (rc == Z_STREAM_END) {
          if (!AnotherMember(zs)) break;
          inflateReset(&zs);
          continue;
        }
        if (rc != Z_OK || zs.avail_in == 0) {
          result = GunzipResult::Corrupt;
          if (error) *error = std::string("gzip: ") + (zs.msg ? zs.msg : "truncated stream");
          break;
        }
        continue;
      }
      // For 100 compressed bytes the step is 500, so the sizes run 500, 1000, 2000, 4000 until
      // maxSize cuts them off.
      std::size_t grown = std::min(maxSize, std::max(out.size() + step, out.size() * 2));
      out.reserve(grown);  // exact: resize alone may double past the cap
      out.resize(grown);
    }
    zs.next_out = out.data() + used;
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - used, UINT_MAX));
    std::size_t before = zs.avail_out;
    int rc = inflate(&zs, Z_NO_FLUSH);
    used += before - zs.avail_out;
    if (rc == Z_STREAM_END) {
      if (!AnotherMember(zs)) break;
      // The reset leaves next_in and avail_in alone and used keeps counting, so the next member's
      // bytes land directly behind this one's.
      inflateReset(&zs);
      continue;
    }
    if (rc == Z_BUF_ERROR && zs.avail_out != 0) {
      // No progress possible with output room left: the input ended mid-stream.
      result = GunzipResult::Corrupt;
      if (error) *error = "gzip: truncated stream";
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      result = GunzipResult::Corrupt;
      if (error) *error = std::string("gzip: ") + (zs.msg ? zs.msg : "corrupt stream");
      break;
    }
    // Consumed input means truncation only while output room is left. With the output full, zlib
    // may still hold bytes to deliver, so the loop makes room and calls again.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      result = GunzipResult::Corrupt;
      if (error) *error = "gzip: truncated stream";
      break;
    }
  }
  // Cuts the unused room off a good result; after a failure the caller gets an empty vector and no
  // partial body.
  out.resize(result == GunzipResult::Ok ? used : 0);
  return result;
}

}  // namespace net
