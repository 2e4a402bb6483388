#pragma once
// The pixel work of the CPU renderer: sprites given as premultiplied RGBA8 texel
// rectangles with an affine map into the target, composited in order, source-over,
// with pixman's arithmetic. Scaled sprites go through pixman's bilinear paths, and
// quarter turns and mirrors through its nearest one where every pixel lands on a
// texel centre (the same bytes, cheaper). Sprites drawn 1:1 at whole pixels and
// turned sprites, which pixman serves one call per sprite or only through its
// general path, are drawn by loops of our own that give the same bytes. A non-white
// tint multiplies each channel through a component-alpha solid mask into a copy
// kept between draws while its texels stay the same. Large
// targets are split into bands of rows drawn on worker threads; every band draws
// every sprite in order, so the result is the same for any number of bands.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/engine/assets/Image.h"
#include "platform/engine/core/Math.h"

namespace engine {

struct SpriteDraw {
  const uint8_t* texels = nullptr;  // premultiplied B, G, R, A bytes (Premultiply), bottom row first
  int stride = 0;                   // bytes per texel row
  int width = 0, height = 0;        // of the rectangle
  // Texel point (u, v) -> target pixel point: x = a*u + b*v + c, y = d*u + e*v + f.
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  Color tint = Color::white();
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class SpriteCompositor {
 public:
  // threads: bands drawn at once (1: everything on the calling thread).
  explicit SpriteCompositor(int threads = 1);
  ~SpriteCompositor();
  SpriteCompositor(const SpriteCompositor&) = delete;
  SpriteCompositor& operator=(const SpriteCompositor&) = delete;

  int threads() const { return threads_; }
  void setThreads(int threads);

  // Draws inside clip (clamped to the target). The texels must stay alive and
  // unchanged during the call.
  void Draw(std::span<const SpriteDraw> draws, ImageRGBA8& target, PixelRect clip);
  void Draw(std::span<const SpriteDraw> draws, ImageRGBA8& target) {
    Draw(draws, target, PixelRect{0, 0, target.width, target.height});
  }

  // Straight RGBA8 to the premultiplied BGRA texels a draw takes, rounded.
  static void Premultiply(std::span<const uint8_t> straight, std::vector<uint8_t>& out);

 private:
  void StartWorkers();
  void StopWorkers();
  // Runs job(0..count-1) on the workers and the calling thread; returns when done.
  void Parallel(int count, const std::function<void(int)>& job);
  void WorkerLoop();

  // A tinted copy of a texel rectangle, with the texels it was made from.
  struct TintKey {
    const uint8_t* texels;
    int stride, width, height;
    uint16_t r, g, b, a;  // the premultiplied tint as the mask takes it
    bool operator<(const TintKey& other) const;
  };
  struct TintCopy {
    std::vector<uint8_t> source, tinted;
    uint64_t lastUse = 0;
  };
  static constexpr uint64_t kTintKeep = 8;  // draws a copy outlives its last use

  int threads_;
  std::map<TintKey, TintCopy> tints_;
  uint64_t drawCalls_ = 0;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int jobCount_ = 0, nextJob_ = 0, finished_ = 0;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

}  // namespace engine
