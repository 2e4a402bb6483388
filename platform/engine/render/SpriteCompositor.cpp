#include "platform/engine/render/SpriteCompositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>

namespace engine {

namespace {

// pixman's fast paths (bilinear and affine fetchers above all) serve the a8r8g8b8
// layout, so texels are kept as premultiplied B, G, R, A bytes and the target's
// rows are swapped into that order for the draw and back after it.
constexpr pixman_format_code_t kFormat = PIXMAN_a8r8g8b8;

void SwapRedBlue(ImageRGBA8& image, const PixelRect& rows) {
  for (int y = rows.y; y < rows.y + rows.height; ++y) {
    uint8_t* row = image.At(rows.x, y);
    int x = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), low = _mm_set1_epi32(0xff);
    for (; x + 4 <= rows.width; x += 4) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 4));
      v = _mm_or_si128(_mm_and_si128(v, keep),
                       _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, low), 16), _mm_and_si128(_mm_srli_epi32(v, 16), low)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 4), v);
    }
#endif
    for (; x < rows.width; ++x) {
      uint32_t v;
      std::memcpy(&v, row + x * 4, 4);
      v = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
      std::memcpy(row + x * 4, &v, 4);
    }
  }
}

bool IsWhite(Color c) { return c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1; }

bool Near(double v, double w, double within) { return std::abs(v - w) < within; }

// 1:1 at whole pixels (up to float noise from the world conversions): pixman's
// plain, non-transformed path applies.
bool IsPlain(const SpriteDraw& s) {
  return Near(s.a, 1, 1e-5) && Near(s.b, 0, 1e-5) && Near(s.d, 0, 1e-5) && Near(s.e, 1, 1e-5) &&
         Near(s.c, std::round(s.c), 1e-3) && Near(s.f, std::round(s.f), 1e-3);
}

struct ImageDeleter {
  void operator()(pixman_image_t* image) const {
    if (image) pixman_image_unref(image);
  }
};
using ImagePtr = std::unique_ptr<pixman_image_t, ImageDeleter>;

ImagePtr View(const uint8_t* bits, int width, int height, int stride) {
  // pixman reads through the pointer only; the source is never a destination.
  return ImagePtr(pixman_image_create_bits(kFormat, width, height,
                                           reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(bits)), stride));
}

uint16_t Channel(float v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); }

// The tinted texels: each channel times the tint's (premultiplied) channel.
void Tint(const SpriteDraw& s, std::vector<uint8_t>& out) {
  // Every texel is written by the composite: no need to clear kept storage.
  out.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4);
  ImagePtr src = View(s.texels, s.width, s.height, s.stride);
  ImagePtr dst(pixman_image_create_bits(kFormat, s.width, s.height, reinterpret_cast<uint32_t*>(out.data()),
                                        s.width * 4));
  const float a = std::clamp(s.tint.a, 0.0f, 1.0f);
  const pixman_color_t color{Channel(s.tint.r * a), Channel(s.tint.g * a), Channel(s.tint.b * a), Channel(a)};
  ImagePtr mask(pixman_image_create_solid_fill(&color));
  pixman_image_set_component_alpha(mask.get(), 1);
  pixman_image_composite32(PIXMAN_OP_SRC, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, 0, 0, s.width, s.height);
}

// The target pixels the sprite's quad may touch, clipped.
PixelRect Bounds(const SpriteDraw& s, const PixelRect& clip) {
  const double xs[4] = {s.c, s.c + s.a * s.width, s.c + s.b * s.height, s.c + s.a * s.width + s.b * s.height};
  const double ys[4] = {s.f, s.f + s.d * s.width, s.f + s.e * s.height, s.f + s.d * s.width + s.e * s.height};
  const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  auto toInt = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  const int left = std::max(clip.x, toInt(std::floor(x0))), bottom = std::max(clip.y, toInt(std::floor(y0)));
  const int right = std::min(clip.x + clip.width, toInt(std::ceil(x1)));
  const int top = std::min(clip.y + clip.height, toInt(std::ceil(y1)));
  return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

// A map that only turns by quarters or mirrors, and puts every pixel centre on a
// texel centre: bilinear weights are all zero there, so nearest sampling gives the
// same bytes through a cheaper path. Checked on the fixed-point matrix pixman uses.
bool SamplesTexelCentres(const pixman_transform& t) {
  const pixman_fixed_t one = pixman_fixed_1;
  auto unit = [](pixman_fixed_t v) { return v == pixman_fixed_1 || v == -pixman_fixed_1; };
  const auto& m = t.matrix;
  if (m[2][0] != 0 || m[2][1] != 0 || m[2][2] != one) return false;
  const bool straight = unit(m[0][0]) && m[0][1] == 0 && m[1][0] == 0 && unit(m[1][1]);
  const bool turned = m[0][0] == 0 && unit(m[0][1]) && unit(m[1][0]) && m[1][1] == 0;
  // A pixel centre (x + 1/2, y + 1/2) maps to a texel centre when the offsets are whole.
  return (straight || turned) && pixman_fixed_frac(m[0][2]) == 0 && pixman_fixed_frac(m[1][2]) == 0;
}

// One bilinear sample from four premultiplied texels with 7-bit weights, each
// channel the weighted sum (weights scaled to 16 bits) truncated, then composited
// source-over onto dst, rounded as pixman rounds.
#if defined(__SSE2__)
// top and bottom hold two texels each (left, right) in their low 64 bits.
inline uint32_t BilinearOver(__m128i topPair, __m128i bottomPair, int dx, int dy, uint32_t dst) {
  // With 7-bit weights, each vertical mix fits a signed 16-bit lane and the
  // horizontal one a 32-bit lane; the sum is a quarter of the 8-bit weights' sum, so
  // shifting by 14 gives the same truncation.
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(topPair, zero);
  const __m128i bottom = _mm_unpacklo_epi8(bottomPair, zero);
  const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(128 - dy))),
                                      _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(dy))));
  const __m128i pairs = _mm_unpacklo_epi16(mixed, _mm_srli_si128(mixed, 8));
  const __m128i weights = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(dx) << 16) | static_cast<uint32_t>(128 - dx)));
  const __m128i sums = _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 14);
  const __m128i src16 = _mm_packs_epi32(sums, zero);  // B, G, R, A in 16-bit lanes
  const uint32_t src = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(src16, zero)));
  if (src == 0) return dst;
  const uint32_t inverse = 255 - (src >> 24);
  if (inverse == 0) return src;
  __m128i m = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst)), zero),
                              _mm_set1_epi16(static_cast<short>(inverse)));
  m = _mm_add_epi16(m, _mm_set1_epi16(0x80));
  m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_packus_epi16(m, zero), _mm_cvtsi32_si128(static_cast<int>(src)))));
}
#endif

inline uint32_t BilinearOver(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int dx, int dy, uint32_t dst) {
#if defined(__SSE2__)
  return BilinearOver(_mm_set_epi32(0, 0, static_cast<int>(tr), static_cast<int>(tl)),
                      _mm_set_epi32(0, 0, static_cast<int>(br), static_cast<int>(bl)), dx, dy, dst);
#else
  const uint32_t wdx = static_cast<uint32_t>(dx) << 1, wdy = static_cast<uint32_t>(dy) << 1;
  const uint32_t wtl = (256 - wdx) * (256 - wdy), wtr = wdx * (256 - wdy), wbl = (256 - wdx) * wdy, wbr = wdx * wdy;
  uint32_t src = 0;
  for (int c = 0; c < 32; c += 8) {
    const uint32_t sum = ((tl >> c) & 0xff) * wtl + ((tr >> c) & 0xff) * wtr + ((bl >> c) & 0xff) * wbl +
                         ((br >> c) & 0xff) * wbr;
    src |= (sum >> 16) << c;
  }
  if (src == 0) return dst;
  const uint32_t inverse = 255 - (src >> 24);
  uint32_t result = 0;
  for (int c = 0; c < 32; c += 8) {
    uint32_t m = ((dst >> c) & 0xff) * inverse + 0x80;
    m = (m + (m >> 8)) >> 8;
    result |= std::min<uint32_t>(255, m + ((src >> c) & 0xff)) << c;
  }
  return result;
#endif
}

// Source-over of texels placed 1:1 with their bottom-left texel at pixel (cx, cy),
// inside box; the arithmetic of pixman's plain path (each channel d * (255 - a)
// rounded by 255, plus the source, saturated), without a call per sprite.
void DrawPlain(const uint8_t* texels, int stride, int width, int height, int cx, int cy, uint8_t* target,
               int targetStride, const PixelRect& box) {
  const int left = std::max(box.x, cx), right = std::min(box.x + box.width, cx + width);
  const int bottom = std::max(box.y, cy), top = std::min(box.y + box.height, cy + height);
  if (right <= left || top <= bottom) return;
  const int count = right - left;
  for (int y = bottom; y < top; ++y) {
    const uint8_t* in = texels + static_cast<size_t>(y - cy) * static_cast<size_t>(stride) + static_cast<size_t>(left - cx) * 4;
    uint8_t* out = target + static_cast<size_t>(y) * static_cast<size_t>(targetStride) + static_cast<size_t>(left) * 4;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i half = _mm_set1_epi16(0x80), full = _mm_set1_epi16(0xff);
    for (; x + 4 <= count; x += 4) {
      const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
      const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphas), alphas));
      if (opaque == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), src);
        continue;
      }
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xffff) continue;
      const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x * 4));
      auto blend = [&](__m128i s16, __m128i d16) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m128i m = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_xor_si128(a, full)), half);
        return _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
      };
      const __m128i low = blend(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
      const __m128i high = blend(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_adds_epu8(_mm_packus_epi16(low, high), src));
    }
#endif
    for (; x < count; ++x) {
      uint32_t src, dst;
      std::memcpy(&src, in + x * 4, 4);
      if (src == 0) continue;
      const uint32_t inverse = 255 - (src >> 24);
      uint32_t result = src;
      if (inverse != 0) {
        std::memcpy(&dst, out + x * 4, 4);
        result = 0;
        for (int c = 0; c < 32; c += 8) {
          uint32_t m = ((dst >> c) & 0xff) * inverse + 0x80;
          m = (m + (m >> 8)) >> 8;
          result |= std::min<uint32_t>(255, m + ((src >> c) & 0xff)) << c;
        }
      }
      std::memcpy(out + x * 4, &result, 4);
    }
  }
}

// A turned sprite sampled bilinearly, composited source-over in one pass. pixman
// serves this case only through its general path (a scalar fetch into a buffer,
// then a combine pass); this loop does the same arithmetic pixel by pixel, with the
// same fixed-point steps: a row starts at the transformed pixel centre and steps by
// the matrix's first column, texels outside the rectangle count as transparent,
// weights have 7 bits, and each channel is the weighted sum truncated. Pixels whose
// sample lies wholly outside the rectangle are left alone, as source-over of a
// transparent pixel does.
void DrawTurnedBilinear(const uint8_t* texels, int stride, int width, int height, const pixman_transform& t,
                        uint8_t* target, int targetStride, const PixelRect& box) {
  constexpr int kWeightBits = 7;
  const pixman_fixed_t ux = t.matrix[0][0], uy = t.matrix[1][0];
  auto texel = [&](int x, int y) -> uint32_t {
    uint32_t v;
    std::memcpy(&v, texels + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4, 4);
    return v;
  };
  auto edgeTexel = [&](int x, int y) -> uint32_t {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : texel(x, y);
  };
  // The steps i of a row at which start + i * step lies in [low, high), widened by
  // two against rounding: the loop below checks each pixel again.
  auto span = [](double start, double step, double low, double high, int count, int& first, int& end) {
    if (step == 0) {
      if (start < low || start >= high) end = first;
      return;
    }
    double a = (low - start) / step, b = (high - start) / step;
    if (a > b) std::swap(a, b);
    first = std::max(first, static_cast<int>(std::clamp(std::floor(a) - 2, -1.0, static_cast<double>(count))));
    end = std::min(end, static_cast<int>(std::clamp(std::ceil(b) + 2, -1.0, static_cast<double>(count))));
  };
  const double lowX = -pixman_fixed_1 + pixman_fixed_1 / 2, highX = static_cast<double>(width) * pixman_fixed_1 + pixman_fixed_1 / 2;
  const double lowY = -pixman_fixed_1 + pixman_fixed_1 / 2, highY = static_cast<double>(height) * pixman_fixed_1 + pixman_fixed_1 / 2;
  for (int y = box.y; y < box.y + box.height; ++y) {
    pixman_vector_t v{{pixman_int_to_fixed(box.x) + pixman_fixed_1 / 2, pixman_int_to_fixed(y) + pixman_fixed_1 / 2,
                       pixman_fixed_1}};
    if (!pixman_transform_point_3d(&t, &v)) return;
    int first = 0, end = box.width;
    span(v.vector[0], ux, lowX, highX, box.width, first, end);
    span(v.vector[1], uy, lowY, highY, box.width, first, end);
    if (end <= first) continue;
    pixman_fixed_t sx = v.vector[0] + ux * first, sy = v.vector[1] + uy * first;
    uint8_t* out = target + static_cast<size_t>(y) * static_cast<size_t>(targetStride) +
                   static_cast<size_t>(box.x + first) * 4;
    for (int i = first; i < end; ++i, sx += ux, sy += uy, out += 4) {
      const pixman_fixed_t fx = sx - pixman_fixed_1 / 2, fy = sy - pixman_fixed_1 / 2;
      const int x1 = pixman_fixed_to_int(fx), y1 = pixman_fixed_to_int(fy);
      if (x1 >= width || x1 < -1 || y1 >= height || y1 < -1) continue;
      const int dx = static_cast<int>((fx >> (16 - kWeightBits)) & ((1 << kWeightBits) - 1));
      const int dy = static_cast<int>((fy >> (16 - kWeightBits)) & ((1 << kWeightBits) - 1));
      uint32_t dst;
      std::memcpy(&dst, out, 4);
      uint32_t result;
      if (x1 >= 0 && y1 >= 0 && x1 + 1 < width && y1 + 1 < height) {
        const uint8_t* p = texels + static_cast<size_t>(y1) * static_cast<size_t>(stride) + static_cast<size_t>(x1) * 4;
#if defined(__SSE2__)
        result = BilinearOver(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), dx, dy, dst);
#else
        result = BilinearOver(texel(x1, y1), texel(x1 + 1, y1), texel(x1, y1 + 1), texel(x1 + 1, y1 + 1), dx, dy, dst);
#endif
      } else {
        result = BilinearOver(edgeTexel(x1, y1), edgeTexel(x1 + 1, y1), edgeTexel(x1, y1 + 1),
                              edgeTexel(x1 + 1, y1 + 1), dx, dy, dst);
      }
      if (result != dst) std::memcpy(out, &result, 4);
    }
  }
}

void DrawOne(const SpriteDraw& s, const uint8_t* texels, int stride, pixman_image_t* target, PixelRect box) {
  if (box.width <= 0 || box.height <= 0) return;
  if (IsPlain(s)) {
    const int cx = static_cast<int>(std::lround(s.c)), cy = static_cast<int>(std::lround(s.f));
    DrawPlain(texels, stride, s.width, s.height, cx, cy, reinterpret_cast<uint8_t*>(pixman_image_get_data(target)),
              pixman_image_get_stride(target), box);
    return;
  }
  // pixman maps destination to source: the inverse of the forward map. Every band
  // uses the same map over the whole target, so a pixel samples alike in any band.
  const double det = s.a * s.e - s.b * s.d;
  if (std::abs(det) < 1e-12) return;
  pixman_f_transform inverse;
  inverse.m[0][0] = s.e / det;
  inverse.m[0][1] = -s.b / det;
  inverse.m[1][0] = -s.d / det;
  inverse.m[1][1] = s.a / det;
  inverse.m[0][2] = -(inverse.m[0][0] * s.c + inverse.m[0][1] * s.f);
  inverse.m[1][2] = -(inverse.m[1][0] * s.c + inverse.m[1][1] * s.f);
  inverse.m[2][0] = 0;
  inverse.m[2][1] = 0;
  inverse.m[2][2] = 1;
  pixman_transform fixed;
  if (!pixman_transform_from_pixman_f_transform(&fixed, &inverse)) return;
  const bool nearest = SamplesTexelCentres(fixed);
  if (!nearest && (fixed.matrix[0][1] != 0 || fixed.matrix[1][0] != 0) && fixed.matrix[2][0] == 0 &&
      fixed.matrix[2][1] == 0 && fixed.matrix[2][2] == pixman_fixed_1) {
    DrawTurnedBilinear(texels, stride, s.width, s.height, fixed, reinterpret_cast<uint8_t*>(pixman_image_get_data(target)),
                       pixman_image_get_stride(target), box);
    return;
  }
  ImagePtr src = View(texels, s.width, s.height, stride);
  pixman_image_set_transform(src.get(), &fixed);
  pixman_image_set_filter(src.get(), nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_NONE);
  pixman_image_composite32(PIXMAN_OP_OVER, src.get(), nullptr, target, box.x, box.y, 0, 0, box.x, box.y, box.width,
                           box.height);
}

}  // namespace

SpriteCompositor::SpriteCompositor(int threads) : threads_(std::max(1, threads)) { StartWorkers(); }

SpriteCompositor::~SpriteCompositor() { StopWorkers(); }

void SpriteCompositor::setThreads(int threads) {
  threads = std::max(1, threads);
  if (threads == threads_) return;
  StopWorkers();
  threads_ = threads;
  StartWorkers();
}

void SpriteCompositor::StartWorkers() {
  stop_ = false;
  for (int i = 1; i < threads_; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void SpriteCompositor::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
}

void SpriteCompositor::WorkerLoop() {
  uint64_t seen = 0;
  for (;;) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    while (nextJob_ < jobCount_) {
      const int index = nextJob_++;
      lock.unlock();
      (*job_)(index);
      lock.lock();
      if (++finished_ == jobCount_) done_.notify_all();
    }
  }
}

void SpriteCompositor::Parallel(int count, const std::function<void(int)>& job) {
  if (count <= 0) return;
  if (workers_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  std::unique_lock lock(mutex_);
  job_ = &job;
  jobCount_ = count;
  nextJob_ = 0;
  finished_ = 0;
  ++generation_;
  wake_.notify_all();
  while (nextJob_ < jobCount_) {
    const int index = nextJob_++;
    lock.unlock();
    job(index);
    lock.lock();
    ++finished_;
  }
  done_.wait(lock, [&] { return finished_ == jobCount_; });
  job_ = nullptr;
  jobCount_ = 0;
}

bool SpriteCompositor::TintKey::operator<(const TintKey& o) const {
  return std::tie(texels, stride, width, height, r, g, b, a) <
         std::tie(o.texels, o.stride, o.width, o.height, o.r, o.g, o.b, o.a);
}

void SpriteCompositor::Draw(std::span<const SpriteDraw> draws, ImageRGBA8& target, PixelRect clip) {
  const int x0 = std::max(0, clip.x), y0 = std::max(0, clip.y);
  const int x1 = std::min(target.width, clip.x + clip.width), y1 = std::min(target.height, clip.y + clip.height);
  if (draws.empty() || x1 <= x0 || y1 <= y0) return;
  clip = {x0, y0, x1 - x0, y1 - y0};
  ++drawCalls_;

  // What each sprite may touch, once; sprites wholly outside the clip go no further.
  std::vector<PixelRect> boxes(draws.size());
  for (size_t i = 0; i < draws.size(); ++i) boxes[i] = Bounds(draws[i], clip);

  // Tinted copies are kept per (texel rectangle, tint) between draws and remade only
  // when the texels under them changed; sprites sharing a tint share the copy.
  std::vector<TintCopy*> tintOf(draws.size(), nullptr);
  std::vector<std::pair<TintCopy*, size_t>> used;  // each copy once, with a draw that makes it
  for (size_t i = 0; i < draws.size(); ++i) {
    const SpriteDraw& d = draws[i];
    if (IsWhite(d.tint) || boxes[i].width <= 0 || boxes[i].height <= 0) continue;
    const float a = std::clamp(d.tint.a, 0.0f, 1.0f);
    const TintKey key{d.texels, d.stride, d.width, d.height, Channel(d.tint.r * a), Channel(d.tint.g * a),
                      Channel(d.tint.b * a), Channel(a)};
    TintCopy& copy = tints_[key];
    if (copy.lastUse != drawCalls_) {
      copy.lastUse = drawCalls_;
      used.emplace_back(&copy, i);
    }
    tintOf[i] = &copy;
  }
  const int tintChunks = std::min<int>(threads_, static_cast<int>(used.size()));
  Parallel(tintChunks, [&](int chunk) {
    for (size_t k = static_cast<size_t>(chunk); k < used.size(); k += static_cast<size_t>(tintChunks)) {
      auto& [copy, index] = used[k];
      const SpriteDraw& d = draws[index];
      const size_t row = static_cast<size_t>(d.width) * 4;
      bool same = copy->source.size() == row * static_cast<size_t>(d.height);
      for (int y = 0; same && y < d.height; ++y)
        same = std::memcmp(copy->source.data() + row * static_cast<size_t>(y),
                           d.texels + static_cast<size_t>(d.stride) * static_cast<size_t>(y), row) == 0;
      if (same) continue;
      copy->source.resize(row * static_cast<size_t>(d.height));
      for (int y = 0; y < d.height; ++y)
        std::memcpy(copy->source.data() + row * static_cast<size_t>(y),
                    d.texels + static_cast<size_t>(d.stride) * static_cast<size_t>(y), row);
      Tint(d, copy->tinted);
    }
  });

  // Bands of at least 32 rows, two per thread so a busy core does not hold up the
  // frame; small targets are drawn whole. Each band goes through the sprites that
  // reach into it, in order.
  const int bands = std::clamp(clip.height / 32, 1, threads_ == 1 ? 1 : threads_ * 2);
  auto top = [&](int band) { return clip.y + clip.height * band / bands; };
  std::vector<std::vector<uint32_t>> inBand(static_cast<size_t>(bands));
  for (size_t i = 0; i < draws.size(); ++i) {
    const PixelRect& box = boxes[i];
    if (box.width <= 0 || box.height <= 0) continue;
    for (int band = 0; band < bands; ++band)
      if (box.y < top(band + 1) && box.y + box.height > top(band)) inBand[static_cast<size_t>(band)].push_back(static_cast<uint32_t>(i));
  }
  Parallel(bands, [&](int band) {
    const int bandTop = top(band), bandBottom = top(band + 1);
    ImagePtr dst(pixman_image_create_bits(kFormat, target.width, target.height,
                                          reinterpret_cast<uint32_t*>(target.pixels.data()), target.width * 4));
    SwapRedBlue(target, PixelRect{clip.x, bandTop, clip.width, bandBottom - bandTop});
    for (const uint32_t i : inBand[static_cast<size_t>(band)]) {
      const SpriteDraw& s = draws[i];
      PixelRect box = boxes[i];
      const int bottom = std::max(box.y, bandTop), rowsEnd = std::min(box.y + box.height, bandBottom);
      box.y = bottom;
      box.height = rowsEnd - bottom;
      if (const TintCopy* copy = tintOf[i])
        DrawOne(s, copy->tinted.data(), s.width * 4, dst.get(), box);
      else
        DrawOne(s, s.texels, s.stride, dst.get(), box);
    }
    SwapRedBlue(target, PixelRect{clip.x, bandTop, clip.width, bandBottom - bandTop});
  });

  // Copies not drawn for a while go.
  for (auto it = tints_.begin(); it != tints_.end();)
    it = drawCalls_ - it->second.lastUse > kTintKeep ? tints_.erase(it) : std::next(it);
}

void SpriteCompositor::Premultiply(std::span<const uint8_t> straight, std::vector<uint8_t>& out) {
  if (out.size() != straight.size()) out.resize(straight.size());
  for (size_t i = 0; i + 3 < straight.size(); i += 4) {
    const unsigned a = straight[i + 3];
    for (size_t c = 0; c < 3; ++c) out[i + 2 - c] = static_cast<uint8_t>((straight[i + c] * a + 127) / 255);
    out[i + 3] = static_cast<uint8_t>(a);
  }
}

}  // namespace engine
