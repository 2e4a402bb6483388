/*
 * Describes a region of an engine texture or render target and answers for its size and texture
 * coordinates. Each constructor sets one of two weak references, and the size methods try the
 * texture first, then the target, giving 0 when neither is left.
 */
#include "platform/gui/NTexture.h"

#include <algorithm>

namespace gui {

NTexture::NTexture(engine::Texture2D* texture)
    : native_(texture),
      region_{0, 0, texture ? static_cast<float>(texture->width()) : 0,
              texture ? static_cast<float>(texture->height()) : 0} {}

NTexture::NTexture(engine::Texture2D* atlas, engine::Rect region, bool rotated)
    : native_(atlas), region_(region), rotated_(rotated) {}

NTexture::NTexture(engine::RenderTexture* target)
    : target_(target),
      region_{0, 0, target ? static_cast<float>(target->width()) : 0,
              target ? static_cast<float>(target->height()) : 0} {}

int NTexture::sourceWidth() const {
  if (auto* t = native_.get()) return t->width();
  if (auto* t = target_.get()) return t->width();
  return 0;
}

int NTexture::sourceHeight() const {
  if (auto* t = native_.get()) return t->height();
  if (auto* t = target_.get()) return t->height();
  return 0;
}

// Keeps the box's minimum corner and swaps its extents. For x 0.2 to 0.6 and y 0.1 to 0.3, the
// point (0.6, 0.1) becomes (0.4, 0.5).
void NTexture::RotateUVs(std::span<engine::Vector2> uvs) {
  if (uvs.empty()) return;
  float xMin = uvs[0].x, yMin = uvs[0].y, yMax = uvs[0].y;
  for (const auto& uv : uvs) {
    xMin = std::min(xMin, uv.x);
    yMin = std::min(yMin, uv.y);
    yMax = std::max(yMax, uv.y);
  }
  for (auto& uv : uvs) {
    const float y = uv.y;
    uv.y = yMin + uv.x - xMin;
    uv.x = xMin + yMax - y;
  }
}

engine::Rect NTexture::uvRect() const {
  if (target_) return {0, 0, 1, 1};
  // A missing or zero-sized texture gives an empty rectangle, which avoids dividing by zero.
  auto* texture = native_.get();
  if (!texture || texture->width() == 0 || texture->height() == 0) return {};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {region_.x / w, region_.y / h, region_.width / w, region_.height / h};
}

}  // namespace gui
