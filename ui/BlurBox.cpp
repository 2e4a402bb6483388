/*
 * Blurs a camera's image: OnRenderImage shrinks it into a temporary texture, runs two four-tap
 * passes over it and scales the result up to the destination. Start settles whether there is a
 * shader, material() builds the material from it on first use, and OnDisable destroys that
 * material again. MultiTap and ScaleUp are pixel loops on the CPU; both take their sample
 * positions from Taps, which works them out once per column and row instead of once per pixel.
 */
#include "ui/BlurBox.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SystemInfo.h"
#include "platform/engine/render/Graphics.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/ShaderRegistry.h"

engine::Material* BlurBox::material() {
  if (!BlurBoxMaterial && !BlurBoxShader.empty())
    BlurBoxMaterial = engine::Engine::Get().Adopt(std::make_unique<engine::Material>(BlurBoxShader));
  return BlurBoxMaterial.get();
}

void BlurBox::Start() {
  // An empty name is the sign for "no shader" that material() and OnRenderImage test.
  BlurBoxShader = engine::ShaderRegistry::Instance().Find(shaderUrl) ? shaderUrl : std::string();
  if (!engine::SystemInfo::supportsImageEffects() || BlurBoxShader.empty()) setEnabled(false);
}

void BlurBox::OnDisable() {
  if (BlurBoxMaterial) {
    engine::Engine::Get().DestroyImmediate(BlurBoxMaterial.get());
    // The shader name stays, so material() builds a new material if the component is used again.
    BlurBoxMaterial = nullptr;
  }
}

void BlurBox::FourTapCone(engine::RenderTexture* source, engine::RenderTexture* dest, int iteration) {
  // With BlurSize 0.5 the first pass taps 0.5 texels from the centre and the second 1.0; the first
  // pass does not depend on BlurSize.
  const float o = static_cast<float>(iteration) * BlurSize + 0.5f;
  engine::Graphics::BlitMultiTap(source, dest, material(), {{-o, -o}, {-o, o}, {o, o}, {o, -o}});
}

void BlurBox::DownSample4x(engine::RenderTexture* source, engine::RenderTexture* dest) {
  engine::Graphics::BlitMultiTap(source, dest, material(), {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
}

void BlurBox::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  if (BlurSize == 0 || BlurBoxShader.empty() || !material()) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  // At least one pixel, however small the camera's image.
  const int w = std::max(1, source->width() / 8), h = std::max(1, source->height() / 8);
  engine::RenderTexture* buffer = engine::RenderTexture::GetTemporary(w, h, 0);
  DownSample4x(source, buffer);
  for (int i = 0; i < 2; ++i) {
    // A pass needs a target other than its source, so each writes to a fresh buffer and the old
    // one is released at once. No more than two buffers are held at a time, and the last is
    // released after the final copy.
    engine::RenderTexture* next = engine::RenderTexture::GetTemporary(w, h, 0);
    FourTapCone(buffer, next, i);
    engine::RenderTexture::ReleaseTemporary(buffer);
    buffer = next;
  }
  if (destination)
    ScaleUp(buffer->image(), destination->image());
  else
    engine::Graphics::Blit(buffer, destination);
  engine::RenderTexture::ReleaseTemporary(buffer);
}

namespace {

// Where each destination column (or row) samples for one tap: texel centres at .5,
// clamped to the edge, as the engine's bilinear sample has them; weights in 1/256.
struct Tap {
  int i0, i1, a;
};

// The pixel centre d + 0.5 is scaled into the source, and taking off 0.5 turns it back into a
// texel index. From 4 to 8 texels without offset, d = 3 gives 1.25: texels 1 and 2 with weight 64.
// d = 0 gives -0.25, which is clamped to 0. Both sizes must be above zero, which the callers
// ensure by testing for empty images.
std::vector<Tap> Taps(int fromSize, int toSize, float offset) {
  std::vector<Tap> out(static_cast<size_t>(toSize));
  const float scale = static_cast<float>(fromSize) / static_cast<float>(toSize);
  for (int d = 0; d < toSize; ++d) {
    const float f =
        std::clamp((static_cast<float>(d) + 0.5f) * scale + offset - 0.5f, 0.0f, static_cast<float>(fromSize - 1));
    const int i0 = static_cast<int>(f);
    // The weight can round up to 256, which takes the second texel whole. At the last texel both
    // indices are the same, so nothing is read past the edge.
    out[static_cast<size_t>(d)] = {i0, std::min(i0 + 1, fromSize - 1),
                                   static_cast<int>(std::lround((f - static_cast<float>(i0)) * 256))};
  }
  return out;
}

}  // namespace

void BlurBox::MultiTap(const engine::ImageRGBA8& from, engine::ImageRGBA8& to, std::span<const engine::Vector2> taps) {
  if (from.empty() || to.empty()) return;
  if (taps.empty() || &from == &to) {
    // Nothing to average, or a pass over its own image: the engine's general kernel.
    engine::kernels::MultiTapAverage(from, to, taps);
    return;
  }
  std::vector<std::vector<Tap>> columns, rows;
  // A tap's x offset touches only columns and its y offset only rows, so two short tables per tap
  // replace one entry per pixel.
  for (const auto& t : taps) {
    columns.push_back(Taps(from.width, to.width, t.x));
    rows.push_back(Taps(from.height, to.height, t.y));
  }
  // Sums of up to 32 taps fit 32 bits (each at most 255 in 1/65536); four taps
  // divide by a shift.
  if (taps.size() > 32) return engine::kernels::MultiTapAverage(from, to, taps);
  // The two weights of a tap multiply to 256 * 256 = 65536, so this is the divisor for the mean.
  // Four taps give 262144 = 1 << 18, hence shift 18; three taps match no power of two and keep
  // shift at -1, which selects the division.
  const int32_t unit = static_cast<int32_t>(taps.size()) * 65536;
  int shift = -1;
  for (int b = 16; b < 22; ++b)
    if (unit == (1 << b)) shift = b;
  for (int y = 0; y < to.height; ++y) {
    uint8_t* out = to.At(0, y);
    for (int x = 0; x < to.width; ++x) {
      int32_t sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < taps.size(); ++k) {
        const Tap& cx = columns[k][static_cast<size_t>(x)];
        const Tap& cy = rows[k][static_cast<size_t>(y)];
        const uint8_t* p00 = from.At(cx.i0, cy.i0);
        const uint8_t* p10 = from.At(cx.i1, cy.i0);
        const uint8_t* p01 = from.At(cx.i0, cy.i1);
        const uint8_t* p11 = from.At(cx.i1, cy.i1);
        for (int c = 0; c < 4; ++c) {
          // Values 10 and 20 with weight 64 give 2560 + 640 = 3200, which is 12.5 in 1/256. The
          // fraction is kept until the final division.
          const int32_t bottom = p00[c] * 256 + (p10[c] - p00[c]) * cx.a;
          const int32_t top = p01[c] * 256 + (p11[c] - p01[c]) * cx.a;
          sum[c] += bottom * 256 + (top - bottom) * cy.a;
        }
      }
      uint8_t* pixel = out + static_cast<size_t>(x) * 4;
      // Adding half the divisor first rounds to the nearest value instead of down.
      for (int c = 0; c < 4; ++c)
        pixel[c] = static_cast<uint8_t>(shift >= 0 ? (sum[c] + unit / 2) >> shift : (sum[c] + unit / 2) / unit);
    }
  }
}

void BlurBox::ScaleUp(const engine::ImageRGBA8& from, engine::ImageRGBA8& to) {
  if (from.empty() || to.empty()) return;
  if (from.width == to.width && from.height == to.height) {
    to.pixels = from.pixels;
    return;
  }
  const std::vector<Tap> columns = Taps(from.width, to.width, 0), rows = Taps(from.height, to.height, 0);

  // Each source row widened once to the destination's width.
  const size_t rowValues = static_cast<size_t>(to.width) * 4;
  // Kept as floats so that rounding happens once, at the final write. The rows are shared: 135
  // widened rows serve all 1080 rows of a full-size destination.
  std::vector<float> wide(static_cast<size_t>(from.height) * rowValues);
  for (int y = 0; y < from.height; ++y) {
    float* out = wide.data() + static_cast<size_t>(y) * rowValues;
    for (int x = 0; x < to.width; ++x) {
      const Tap& t = columns[static_cast<size_t>(x)];
      const uint8_t* p0 = from.At(t.i0, y);
      const uint8_t* p1 = from.At(t.i1, y);
      const float a = static_cast<float>(t.a) / 256;
      for (int c = 0; c < 4; ++c)
        out[static_cast<size_t>(x) * 4 + static_cast<size_t>(c)] =
            static_cast<float>(p0[c]) + (static_cast<float>(p1[c]) - static_cast<float>(p0[c])) * a;
    }
  }
  for (int y = 0; y < to.height; ++y) {
    const Tap& t = rows[static_cast<size_t>(y)];
    // At the last source row bottom and top are the same memory; __restrict allows that because
    // both are only read.
    const float* __restrict bottom = wide.data() + static_cast<size_t>(t.i0) * rowValues;
    const float* __restrict top = wide.data() + static_cast<size_t>(t.i1) * rowValues;
    uint8_t* __restrict out = to.At(0, y);
    const float a = static_cast<float>(t.a) / 256;
    // Values stay within 0..255 (a mean of bytes), so adding a half and truncating rounds.
    for (size_t i = 0; i < rowValues; ++i)
      out[i] = static_cast<uint8_t>(static_cast<int>(bottom[i] + (top[i] - bottom[i]) * a + 0.5f));
  }
}
