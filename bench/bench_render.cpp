// Drawing a 1280x720 view of 5,000 sprites of 32x32 texels: a quarter rotated or
// scaled, one in ten tinted, at one texel per pixel otherwise. The host path (the
// camera's render: collect, sort, tint pass, bands on threads) runs beside a plain
// single-threaded pixman loop over the same sprites (tint as a component-alpha mask
// in the composite itself), so the ratio holds on a busy machine.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CpuRenderer.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/SpriteCompositor.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kSprites = 5000, kSide = 32;

// The one set of sprites that both renderers draw: as engine objects for the camera, and as the
// placed list plus a premultiplied copy of the atlas for the pixman loop. A change to a sprite's
// placement or look has to reach both forms, or the two timings stop being comparable.
struct Scene {
  engine::Engine engine;
  engine::Camera* camera = nullptr;
  engine::Texture2D* atlas = nullptr;
  std::vector<uint8_t> premultiplied;  // for the baseline
  struct Placed {
    int rx, ry;      // texel rectangle in the atlas
    float x, y;      // bottom-left pixel
    float angle = 0, sx = 1, sy = 1;
    engine::Color tint = engine::Color::white();
  };
  std::vector<Placed> placed;

  Scene() {
    auto* object = engine.CreateSceneObject("Main Camera");
    object->setTag("MainCamera");
    object->transform()->setPosition({0, 0, -10});
    camera = object->AddComponent<engine::Camera>();
    camera->setOrthographic(true);
    // The orthographic size is half the view's height: 720 / 200 = 3.6 units, so 7.2 units cover
    // 720 pixels.
    camera->setOrthographicSize(kHeight / 200.0f);  // 100 pixels per unit, like the sprites
    camera->setBackgroundColor({0.1f, 0.2f, 0.3f, 1});
    camera->setTargetTexture(engine.Adopt(std::make_unique<engine::RenderTexture>(kWidth, kHeight, 24)));

    engine::ImageRGBA8 image(256, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        uint8_t* p = image.At(x, y);
        // Offsets from the cell's centre run from -16 to 15. A squared distance below 200 is
        // opaque, up to 255 half transparent, and beyond that empty, so each cell has all three
        // kinds of texel to blend.
        const int dx = x % kSide - 16, dy = y % kSide - 16;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = 128;
        p[3] = dx * dx + dy * dy < 200 ? 255 : (dx * dx + dy * dy < 256 ? 128 : 0);  // round sprites, soft rim
      }
    atlas = engine.Adopt(std::make_unique<engine::Texture2D>("atlas", std::move(image)));
    // Read back from the atlas because the local image was moved into it on the line before.
    engine::SpriteCompositor::Premultiply(atlas->image().pixels, premultiplied);

    // The fixed seed gives the same scene on each run. Draws are taken in sequence and some only
    // under a condition, so changing one condition below shifts the values of all later sprites.
    std::mt19937 rng(11);
    // Positions run from -16 to 1264 across and -16 to 704 up, so an unscaled, unrotated sprite at
    // the limit still has half its width or height in view.
    std::uniform_int_distribution<int> cell(0, 7), px(-16, kWidth - 16), py(-16, kHeight - 16);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<engine::Sprite*> sprites;
    for (int i = 0; i < 64; ++i)
      sprites.push_back(engine.Adopt(std::make_unique<engine::Sprite>(
          "s", atlas, engine::Rect{float(i % 8 * kSide), float(i / 8 * kSide), kSide, kSide}, engine::Vector2{0, 0})));
    for (int i = 0; i < kSprites; ++i) {
      Placed p{cell(rng) * kSide, cell(rng) * kSide, float(px(rng)), float(py(rng))};
      // Remainders 1 and 5 of 8 make up the quarter that is transformed and never meet in one
      // sprite, which the pixman loop relies on. Tinting is independent of them: sprite 13 is both
      // scaled and tinted, sprite 33 rotated and tinted.
      if (i % 8 == 1) p.angle = unit(rng) * 360;
      if (i % 8 == 5) p.sx = p.sy = 0.5f + unit(rng) * 1.5f;
      if (i % 10 == 3) p.tint = {unit(rng), unit(rng), unit(rng), 0.5f + unit(rng) * 0.5f};
      placed.push_back(p);

      auto* o = engine.CreateSceneObject("sprite");
      // Turns a pixel position into world units around the camera's centre: x = 0 becomes -6.4 and
      // x = 640 becomes 0. The sprites' pivot is (0, 0), so this places their corner, as p.x and
      // p.y mean it.
      o->transform()->setPosition({(p.x - kWidth / 2) / 100.0f, (p.y - kHeight / 2) / 100.0f, 0});
      o->transform()->setEulerAngles({0, 0, p.angle});
      o->transform()->setLocalScale({p.sx, p.sy, 1});
      auto* r = o->AddComponent<engine::SpriteRenderer>();
      // The sprites were made row by row, eight to a row: rx = 96, ry = 64 gives 2 * 8 + 3 = 19.
      r->setSprite(sprites[static_cast<size_t>(p.ry / kSide * 8 + p.rx / kSide)]);
      r->setColor(p.tint);
    }
  }
};

Scene& TheScene() {
  // Built on the first call and shared by the benchmarks, which all fetch it before their timed
  // loop.
  static Scene scene;
  return scene;
}

void BM_HostRender(benchmark::State& state) {
  Scene& s = TheScene();
  engine::CpuRenderer::SetThreads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.camera->Render();
    benchmark::ClobberMemory();
  }
  // The rate flag divides by elapsed seconds and the invert flag takes the reciprocal, leaving
  // milliseconds per frame: 200 iterations in one second give 0.2, inverted to 5.
  state.counters["ms/frame"] = benchmark::Counter(double(state.iterations()) / 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostRender)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The textbook loop: one composite per sprite on one thread, a transform where one
// is needed, the tint as a component-alpha solid mask in that same composite.
void BM_PlainPixmanLoop(benchmark::State& state) {
  Scene& s = TheScene();
  std::vector<uint8_t> target(size_t{kWidth} * kHeight * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                 reinterpret_cast<uint32_t*>(target.data()), kWidth * 4);
  for (auto _ : state) {
    // The camera's background of 0.1, 0.2, 0.3 and 1 in pixman's 16-bit channels, so both paths
    // clear to the same colour.
    const pixman_color_t bg{6553, 13107, 19660, 65535};
    pixman_image_t* fill = pixman_image_create_solid_fill(&bg);
    pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    pixman_image_unref(fill);
    for (const auto& p : s.placed) {
      // A view into the atlas, not a copy: it starts at the cell's first texel and keeps the
      // atlas's 1,024-byte stride. Cell rx = 32, ry = 64 starts at byte (64 * 256 + 32) * 4 =
      // 65,664.
      pixman_image_t* src = pixman_image_create_bits(
          PIXMAN_a8r8g8b8, kSide, kSide,
          reinterpret_cast<uint32_t*>(s.premultiplied.data() + (size_t(p.ry) * 256 + size_t(p.rx)) * 4), 256 * 4);
      pixman_image_t* mask = nullptr;
      // White sprites keep a null mask, which spares them the multiplication.
      if (p.tint.r < 1 || p.tint.g < 1 || p.tint.b < 1 || p.tint.a < 1) {
        const float a = p.tint.a;
        // The atlas copy is premultiplied, so the mask's colour must carry the tint's alpha too:
        // red 0.5 at alpha 0.5 becomes 16383, a quarter of full scale.
        const pixman_color_t c{uint16_t(p.tint.r * a * 65535), uint16_t(p.tint.g * a * 65535),
                               uint16_t(p.tint.b * a * 65535), uint16_t(a * 65535)};
        mask = pixman_image_create_solid_fill(&c);
        pixman_image_set_component_alpha(mask, 1);
      }
      int x = int(p.x), y = int(p.y), w = kSide, h = kSide;
      if (p.angle != 0 || p.sx != 1) {
        const double rad = p.angle * M_PI / 180;
        pixman_f_transform f;  // rotated ones are not scaled and scaled ones not rotated
        pixman_f_transform_init_identity(&f);
        pixman_f_transform_rotate(&f, nullptr, std::cos(rad), std::sin(rad));
        pixman_f_transform_scale(&f, nullptr, p.sx, p.sy);
        pixman_f_transform_translate(&f, nullptr, p.x, p.y);
        pixman_f_transform inv;
        // The matrix so far maps sprite texels to target pixels, while pixman looks up a source
        // texel for each target pixel, so it needs the inverse.
        pixman_f_transform_invert(&inv, &f);
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &inv);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Half the side of a square around the pivot that holds the sprite at any angle: unscaled
        // it is 48, and the far corner is 32 * 1.414 = 45.3 away. Pixels of the square outside the
        // sprite sample as transparent.
        const int reach = int(std::ceil(kSide * 1.5 * std::max(p.sx, p.sy)));
        x = int(p.x) - reach, y = int(p.y) - reach, w = h = 2 * reach;
        // The source origin equals the target origin because the transform already contains the
        // translation; the untransformed branch starts its source at 0, 0 instead.
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, x, y, 0, 0, x, y, w, h);
      } else {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, x, y, w, h);
      }
      if (mask) pixman_image_unref(mask);
      pixman_image_unref(src);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(dst);
  state.counters["ms/frame"] = benchmark::Counter(double(state.iterations()) / 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainPixmanLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Tinting one 32x32 sprite: pixman's component-alpha solid mask (what the host
// does) against a plain multiply loop, to see whether an own loop would pay.
void BM_TintPixmanMask(benchmark::State& state) {
  Scene& s = TheScene();
  std::vector<uint8_t> out(kSide * kSide * 4);
  const pixman_color_t c{40000, 20000, 60000, 50000};
  for (auto _ : state) {
    // The three images are made and released inside the loop, so their setup counts towards the
    // cost of tinting one sprite.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                                   reinterpret_cast<uint32_t*>(s.premultiplied.data()), 256 * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                                   reinterpret_cast<uint32_t*>(out.data()), kSide * 4);
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(PIXMAN_OP_SRC, src, mask, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TintPixmanMask);

void BM_TintOwnLoop(benchmark::State& state) {
  Scene& s = TheScene();
  std::vector<uint8_t> out(kSide * kSide * 4);
  // The same tint as the pixman mask, cut to 8 bits (234, 78, 156, 195) and reordered to the
  // pixels' byte order in memory.
  const unsigned m[4] = {60000 >> 8, 20000 >> 8, 40000 >> 8, 50000 >> 8};  // B, G, R, A
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y) {
      const uint8_t* in = s.premultiplied.data() + size_t(y) * 256 * 4;
      uint8_t* o = out.data() + size_t(y) * kSide * 4;
      // i & 3 picks the channel's factor, and adding 127 rounds to nearest: 100 * 234 = 23,400
      // gives 92 where plain division would give 91.
      for (int i = 0; i < kSide * 4; ++i) o[i] = static_cast<uint8_t>((in[i] * m[i & 3] + 127) / 255);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TintOwnLoop);

}  // namespace

BENCHMARK_MAIN();
