#pragma once
// A camera: where it renders (a render texture or the screen), how large that is
// in pixels, and the render pass that runs the hooks of its object's components.
// The headless camera draws only its background colour; the hooks and targets
// behave as on a device.

#include <string_view>
#include <vector>

#include "platform/engine/render/CameraCallbacks.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/render/RenderTexture.h"

namespace engine {

class Camera final : public CloneableComponent<Camera> {
 public:
  std::string_view className() const override { return "Camera"; }

  RenderTexture* targetTexture() const { return targetTexture_.get(); }
  void setTargetTexture(RenderTexture* texture) { targetTexture_ = texture; }

  // The part of the target (or screen) it renders to, as fractions.
  Rect rect() const { return rect_; }
  void setRect(Rect normalized) { rect_ = normalized; }
  // The render target's size when one is set, else the screen's, scaled by rect.
  int pixelWidth() const;
  int pixelHeight() const;

  // Half the view's height in world units when it projects orthographically.
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float size) { orthographicSize_ = size; }

  float depth() const { return depth_; }
  void setDepth(float depth) { depth_ = depth; }
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color c) { backgroundColor_ = c; }

  // The first enabled camera of an active object tagged "MainCamera"; none without.
  static Camera* main();
  // Enabled cameras of active objects, by depth (scene order among equal depths).
  static std::vector<Camera*> allCameras();

  // One render: the hooks in order, drawing, and the image steps.
  void Render();

  void OnEnable() override;

 private:
  Ref<RenderTexture> targetTexture_;
  Rect rect_{0, 0, 1, 1};
  float depth_ = 0;
  float orthographicSize_ = 5;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 0};
};

}  // namespace engine
