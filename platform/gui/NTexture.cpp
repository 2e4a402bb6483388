#include "platform/gui/NTexture.h"

namespace gui {

NTexture::NTexture(engine::Texture2D* texture)
    : native_(texture),
      region_{0, 0, texture ? static_cast<float>(texture->width()) : 0,
              texture ? static_cast<float>(texture->height()) : 0} {}

NTexture::NTexture(engine::Texture2D* atlas, engine::Rect region, bool rotated)
    : native_(atlas), region_(region), rotated_(rotated) {}

engine::Rect NTexture::uvRect() const {
  auto* texture = native_.get();
  if (!texture || texture->width() == 0 || texture->height() == 0) return {};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {region_.x / w, region_.y / h, region_.width / w, region_.height / h};
}

}  // namespace gui
