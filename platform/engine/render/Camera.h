#pragma once
// A camera: what it sees (projection, position and forward from its transform,
// culling mask), where it renders (a render texture or the screen) and the render
// pass that runs the hooks of its object's components. With a target texture the
// CPU renderer draws its sprites there; without one nothing is kept (the screen is
// not stored), but its view can be drawn on demand for screenshots.
//
// Screen conversions put the centre at the integer half of the camera's pixel size
// and scale by the integer half height: one pixel is orthographicSize / (height / 2)
// world units, the same halving the world code uses for its view sizes.

#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/render/CameraCallbacks.h"
#include "platform/engine/render/RenderTexture.h"

namespace engine {

class Camera final : public CloneableComponent<Camera> {
 public:
  std::string_view className() const override { return "Camera"; }

  RenderTexture* targetTexture() const { return targetTexture_.get(); }
  void setTargetTexture(RenderTexture* texture) { targetTexture_ = texture; }

  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool on) { orthographic_ = on; }
  float orthographicSize() const { return orthographicSize_; }  // half the view height, world units
  void setOrthographicSize(float size) { orthographicSize_ = size; }
  float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return near_; }
  void setNearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float v) { far_ = v; }
  // Bit n set: objects on layer n are drawn. All layers by default.
  int cullingMask() const { return cullingMask_; }
  void setCullingMask(int mask) { cullingMask_ = mask; }
  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (static_cast<uint32_t>(cullingMask_) >> layer) & 1u; }

  // The part of the target (or screen) it renders to, as fractions.
  Rect rect() const { return rect_; }
  void setRect(Rect normalized) { rect_ = normalized; }
  // The render target's size when one is set, else the screen's, scaled by rect.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  float depth() const { return depth_; }
  void setDepth(float depth) { depth_ = depth; }
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color c) { backgroundColor_ = c; }

  Vector3 position() const;
  Vector3 forward() const;

  // Screen points are pixels from the bottom left of the target (or screen) with z
  // the distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;

  // World to screen with everything about the camera taken once, for code that
  // projects many points in one go (the renderer).
  struct Projection {
    Vector3 position;
    Quaternion inverseRotation;
    float left, bottom, halfWidth, halfHeight;
    bool orthographic;
    float size, tanHalf;
    Vector3 ToScreen(Vector3 world) const;
  };
  Projection projection() const;

  // The first enabled camera of an active object tagged "MainCamera"; none without.
  static Camera* main();
  // Enabled cameras of active objects, by depth (scene order among equal depths).
  static std::vector<Camera*> allCameras();
  // The camera of the active object with this name (enabled or not); none without.
  static Camera* Named(std::string_view objectName);

  // One render: the hooks in order, drawing, and the image steps.
  void Render();
  // Renders so far (on-demand renders and the frame's alike), for tests and logs.
  int renderCount() const { return renderCount_; }

  void OnEnable() override;
  // { "orthographic": true, "orthographicSize": 5, "fieldOfView": 60, "depth": 0,
  //   "cullingMask": -1, "backgroundColor": [r, g, b, a], "near": 0.3, "far": 1000 }
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 private:
  struct PixelFrame {
    float left, bottom;  // of the camera's pixel rectangle
    int halfWidth, halfHeight;
  };
  PixelFrame Frame() const;

  Ref<RenderTexture> targetTexture_;
  Rect rect_{0, 0, 1, 1};
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  int cullingMask_ = -1;
  int renderCount_ = 0;
  float depth_ = 0;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 0};
};

}  // namespace engine
