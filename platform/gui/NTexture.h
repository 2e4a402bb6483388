#pragma once
// A texture as the UI shows it: a region of an engine texture (an atlas, a picture
// from elsewhere), with a count of the holders that show it. The engine texture is
// held weakly: once it is destroyed (its bundle unloaded, a picture freed) the
// texture reads as empty and whatever shows it draws nothing.

#include <memory>
#include <span>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/render/RenderTexture.h"

namespace gui {

class NTexture {
 public:
  NTexture() = default;
  // The whole of an engine texture.
  explicit NTexture(engine::Texture2D* texture);
  // A region of an atlas, in atlas pixels.
  NTexture(engine::Texture2D* atlas, engine::Rect region, bool rotated = false);
  // The whole of a render target (what a camera renders into, shown by an image).
  explicit NTexture(engine::RenderTexture* target);

  engine::Texture2D* nativeTexture() const { return native_.get(); }
  engine::RenderTexture* renderTexture() const { return target_.get(); }
  bool empty() const { return !native_ && !target_; }
  // The region in atlas pixels, and as fractions of the atlas (0..1).
  engine::Rect region() const { return region_; }
  engine::Rect uvRect() const;
  // Size of the engine texture behind it in pixels (0 when it is gone).
  int sourceWidth() const;
  int sourceHeight() const;

  // Turns texture coordinates of a region stored rotated in its atlas into the ones
  // to draw it upright: a quarter turn within the coordinates' bounding box.
  static void RotateUVs(std::span<engine::Vector2> uvs);
  bool rotated() const { return rotated_; }
  // Size as shown: a region stored rotated in its atlas shows turned back.
  int width() const { return static_cast<int>(rotated_ ? region_.height : region_.width); }
  int height() const { return static_cast<int>(rotated_ ? region_.width : region_.height); }

  // Holders that show the texture; a holder adds one when it starts and releases
  // it when it stops. The count never goes below 0.
  int refCount = 0;
  void AddRef() { ++refCount; }
  void ReleaseRef() {
    if (refCount > 0) --refCount;
  }

 private:
  engine::Ref<engine::Texture2D> native_;
  engine::Ref<engine::RenderTexture> target_;
  engine::Rect region_;
  bool rotated_ = false;
};

}  // namespace gui
