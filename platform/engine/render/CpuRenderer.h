#pragma once
// Draws what a camera sees into an RGBA8 image: the sprite renderers of active
// objects on layers in its culling mask, back to front by sorting layer, order in
// layer, render queue, distance along the camera's forward axis and then scene
// order; each sprite tinted by its renderer colour times its material's "_Color".
// Mesh renderers whose material shader has a kernel (the textured quad) are drawn
// by that kernel in the same order. Colours blend source-over on premultiplied
// values, as a device blends sprites; with an opaque background the image is plain
// RGBA.

#include "platform/engine/assets/Image.h"

namespace engine {

class Camera;

class CpuRenderer {
 public:
  // atOrigin: the image is the camera's pixel rectangle alone (an intermediate),
  // else the whole target with the rectangle inside it.
  static void DrawView(const Camera& camera, ImageRGBA8& image, bool atOrigin);
  // The camera's view as a fresh image of its pixel size: background, then sprites.
  static ImageRGBA8 Capture(const Camera& camera);
  // Bands drawn at once for large views (default: up to 4, the machine allowing).
  static void SetThreads(int threads);
};

}  // namespace engine
