/*
 * Pairs shader names with CPU routines that fill one RGBA8 image from another. The lambdas and
 * TexturedQuadFromMaterial sit between the two halves: they unpack a KernelCall, read their
 * settings from its material, check pointers, then call the pixel loops in namespace kernels.
 * Those loops compute in floats and go back to bytes through ToByte. Except for the disc stamp and
 * same-size copies, they read their input through Sample, so edge handling is decided there.
 */
#include "platform/engine/render/ShaderRegistry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

// A vector property is kept as four floats in a colour slot.
Vector2 VectorOf(const Material* m, std::string_view name, Vector2 fallback) {
  if (!m || !m->HasProperty(name)) return fallback;
  const Color c = m->GetColor(name);
  return {c.r, c.g};
}

// Null for a missing material and for a main texture that is not a Texture2D; the caller then
// turns to the blit's source.
const ImageRGBA8* MainTextureOf(const Material* m) {
  if (!m) return nullptr;
  if (auto* t = dynamic_cast<Texture2D*>(m->mainTexture())) return &t->image();
  return nullptr;
}

void TexturedQuadFromMaterial(const KernelCall& call) {
  const ImageRGBA8* texture = MainTextureOf(call.material);
  if (!texture) texture = call.source;
  if (!texture || !call.destination) return;
  const Vector2 uvMin = VectorOf(call.material, "_UVMin", {0, 0});
  const Vector2 uvMax = VectorOf(call.material, "_UVMax", {1, 1});
  kernels::TexturedQuad(*texture, *call.destination, uvMin, uvMax);
}

}  // namespace

// Built on the first call, with the built-in kernels already in place, so a later Register under a
// built-in name replaces that kernel.
ShaderRegistry& ShaderRegistry::Instance() {
  static ShaderRegistry registry;
  return registry;
}

ShaderRegistry::ShaderRegistry() {
  // The kernels take references, so the wrappers test the pointers first; a call without an image
  // it needs draws nothing.
  Register("Tessaro/Copy", [](const KernelCall& c) {
    if (c.source && c.destination) kernels::Copy(*c.source, *c.destination);
  });
  Register("Tessaro/MultiTapAverage", [](const KernelCall& c) {
    if (c.source && c.destination) kernels::MultiTapAverage(*c.source, *c.destination, c.taps);
  });
  Register("Tessaro/BrushStamp", [](const KernelCall& c) {
    if (!c.destination) return;
    // The stamp goes on top of the source's content. With no source, or with the destination as
    // source, it lands on what the destination already holds.
    if (c.source && c.source != c.destination) kernels::Copy(*c.source, *c.destination);
    const Vector2 uv = VectorOf(c.material, "_UV", {0, 0});
    const float radius = c.material && c.material->HasProperty("_Radius") ? c.material->GetFloat("_Radius") : 0.05f;
    const Color color = c.material && c.material->HasProperty("_Color") ? c.material->GetColor("_Color") : Color::white();
    kernels::BrushStamp(*c.destination, uv, radius, color);
  });
  Register("Tessaro/TexturedQuad", TexturedQuadFromMaterial);
  Register("Game/FullScreen", TexturedQuadFromMaterial);
}

// Names stay unique: a known name has its kernel swapped in place, a new one is appended.
void ShaderRegistry::Register(std::string shader, ShaderKernel kernel) {
  for (auto& [name, k] : kernels_)
    if (name == shader) {
      k = std::move(kernel);
      return;
    }
  kernels_.emplace_back(std::move(shader), std::move(kernel));
}

// The pointer leads into the vector, so it is good only until a Register call adds a new name,
// which may move the elements.
const ShaderKernel* ShaderRegistry::Find(std::string_view shader) const {
  for (const auto& [name, k] : kernels_)
    if (name == shader) return &k;
  return nullptr;
}

namespace kernels {

void Sample(const ImageRGBA8& image, float x, float y, float out[4]) {
  // Without this exit the clamps below would get an upper bound of -1, under their lower bound.
  if (image.empty()) {
    std::fill(out, out + 4, 0.0f);
    return;
  }
  // Subtracting half a texel turns a centre-based coordinate into an index plus a fraction. At
  // width 4, x = 2.25 gives 1.75: texels 1 and 2, with weight 0.75 on the second.
  const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(image.width - 1));
  const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(image.height - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  // On the last column or row the neighbour is the texel itself, which keeps the read inside the
  // image.
  const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
  const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
  const uint8_t* p00 = image.At(x0, y0);
  const uint8_t* p10 = image.At(x1, y0);
  const uint8_t* p01 = image.At(x0, y1);
  const uint8_t* p11 = image.At(x1, y1);
  for (int c = 0; c < 4; ++c) {
    const float bottom = static_cast<float>(p00[c]) + (static_cast<float>(p10[c]) - static_cast<float>(p00[c])) * ax;
    const float top = static_cast<float>(p01[c]) + (static_cast<float>(p11[c]) - static_cast<float>(p01[c])) * ax;
    out[c] = bottom + (top - bottom) * ay;
  }
}

void Copy(const ImageRGBA8& source, ImageRGBA8& destination) {
  if (source.empty() || destination.empty()) return;
  if (source.width == destination.width && source.height == destination.height) {
    // One image always matches its own size, so the scaling loop below never reads what it has
    // written.
    if (&source != &destination) destination.pixels = source.pixels;
    return;
  }
  const float sx = static_cast<float>(source.width) / static_cast<float>(destination.width);
  const float sy = static_cast<float>(source.height) / static_cast<float>(destination.height);
  float px[4];
  for (int y = 0; y < destination.height; ++y)
    for (int x = 0; x < destination.width; ++x) {
      // Pixel centres are mapped, not corners. Going from 4 wide to 2, sx is 2 and pixel 0 samples
      // at 1.0, the even mix of texels 0 and 1.
      Sample(source, (static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy, px);
      uint8_t* d = destination.At(x, y);
      for (int c = 0; c < 4; ++c) d[c] = ToByte(px[c]);
    }
}

void MultiTapAverage(const ImageRGBA8& source, ImageRGBA8& destination, std::span<const Vector2> taps) {
  // Also keeps the division for share away from zero.
  if (taps.empty()) return Copy(source, destination);
  if (source.empty() || destination.empty()) return;
  // Reading and writing one image would see its own output: work from a copy.
  const ImageRGBA8 copy = &source == &destination ? source : ImageRGBA8{};
  const ImageRGBA8& from = &source == &destination ? copy : source;
  const float sx = static_cast<float>(from.width) / static_cast<float>(destination.width);
  const float sy = static_cast<float>(from.height) / static_cast<float>(destination.height);
  const float share = 1.0f / static_cast<float>(taps.size());
  float px[4];
  for (int y = 0; y < destination.height; ++y)
    for (int x = 0; x < destination.width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      const float cx = (static_cast<float>(x) + 0.5f) * sx, cy = (static_cast<float>(y) + 0.5f) * sy;
      for (const Vector2 t : taps) {
        Sample(from, cx + t.x, cy + t.y, px);
        for (int c = 0; c < 4; ++c) sum[c] += px[c];
      }
      uint8_t* d = destination.At(x, y);
      // Rounding happens once, on the finished mean, so the error does not grow with the number of
      // taps.
      for (int c = 0; c < 4; ++c) d[c] = ToByte(sum[c] * share);
    }
}

void BrushStamp(ImageRGBA8& target, Vector2 uv, float radius, Color color) {
  if (target.empty() || radius <= 0) return;
  // The height scales the radius on both axes, which keeps the disc round on a target that is not
  // square. On 200x100, radius 0.05 is 5 pixels.
  const float r = radius * static_cast<float>(target.height);
  const float cx = uv.x * static_cast<float>(target.width), cy = uv.y * static_cast<float>(target.height);
  // The box is cut to the target; for a disc wholly outside, the start passes the end and the
  // loops do not run.
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - r))), x1 = std::min(target.width - 1, static_cast<int>(std::ceil(cx + r)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - r))), y1 = std::min(target.height - 1, static_cast<int>(std::ceil(cy + r)));
  const uint8_t stamp[4] = {ToByte(color.r * 255), ToByte(color.g * 255), ToByte(color.b * 255), ToByte(color.a * 255)};
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      if (dx * dx + dy * dy > r * r) continue;
      uint8_t* d = target.At(x, y);
      // The stamp accumulates: a rubbed pixel never goes back.
      for (int c = 0; c < 4; ++c) d[c] = std::max(d[c], stamp[c]);
    }
}

void TexturedQuad(const ImageRGBA8& texture, ImageRGBA8& target, Vector2 uvMin, Vector2 uvMax) {
  if (texture.empty() || target.empty()) return;
  const ImageRGBA8 copy = &texture == &target ? texture : ImageRGBA8{};
  const ImageRGBA8& from = &texture == &target ? copy : texture;
  float px[4];
  for (int y = 0; y < target.height; ++y)
    for (int x = 0; x < target.width; ++x) {
      // Swapped corners mirror the image, and coordinates outside 0 to 1 repeat the edge texel
      // instead of tiling. With u from 0 to 0.5, a target 4 wide and a texture 8 wide, pixel 3
      // gets u = 0.4375, or 3.5 texels: exactly texel 3.
      const float u = uvMin.x + (uvMax.x - uvMin.x) * (static_cast<float>(x) + 0.5f) / static_cast<float>(target.width);
      const float v = uvMin.y + (uvMax.y - uvMin.y) * (static_cast<float>(y) + 0.5f) / static_cast<float>(target.height);
      Sample(from, u * static_cast<float>(from.width), v * static_cast<float>(from.height), px);
      uint8_t* d = target.At(x, y);
      for (int c = 0; c < 4; ++c) d[c] = ToByte(px[c]);
    }
}

}  // namespace kernels

}  // namespace engine
