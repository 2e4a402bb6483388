#pragma once
// Render targets as CPU images. Nothing draws to a screen: a camera renders into a
// render texture (or nowhere), and image steps copy between them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/assets/Image.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {

class RenderTexture final : public Object {
 public:
  static constexpr std::string_view kTypeName = "RenderTexture";
  // Sizes below 1 are raised to 1, as a graphics device would refuse an empty target.
  RenderTexture(int width, int height, int depth);
  std::string_view className() const override { return kTypeName; }

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }

  // RGBA8 pixels, bottom row first.
  const ImageRGBA8& image() const { return image_; }
  ImageRGBA8& image() { return image_; }
  // Outside the target: transparent black, and writes are dropped.
  Color GetPixel(int x, int y) const { return image_.GetPixel(x, y); }
  void SetPixel(int x, int y, Color c) { image_.SetPixel(x, y, c); }
  void Clear(Color c);

  // The target drawing and read-back act on; none is the screen. See RenderState
  // for the save-and-restore stack.
  static RenderTexture* active();
  static void setActive(RenderTexture* target);

  // A target owned by the running engine until ReleaseTemporary destroys it.
  static RenderTexture* GetTemporary(int width, int height, int depthBuffer = 0);
  static void ReleaseTemporary(RenderTexture* texture);

 private:
  int width_;
  int height_;
  int depth_;
  ImageRGBA8 image_;
};

}  // namespace engine
