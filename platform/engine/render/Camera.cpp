/*
 * Maps between screen pixels and world points, finds the scene's cameras and runs one camera's
 * render pass. Both directions of the mapping start from Frame, so they agree on the centre pixel
 * and the scale. Render calls the component hooks phase by phase, draws through CpuRenderer into
 * the target or a temporary texture, and passes that temporary through the image effects. Hooks
 * may destroy the camera, so Render holds a Ref to it and tests that before going on.
 */
#include "platform/engine/render/Camera.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SystemInfo.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/CpuRenderer.h"
#include "platform/engine/render/Graphics.h"
#include "platform/engine/render/RenderLoop.h"
#include "platform/engine/render/Screen.h"

namespace engine {

namespace {
// Render calls it anew for each phase of hooks, so a component that one phase enables takes part
// in the phases that follow.
template <typename T>
std::vector<T*> HooksOf(const SceneObject& object) {
  std::vector<T*> found;
  for (auto& c : object.components())
    if (c->isActiveAndEnabled())
      if (auto* hook = dynamic_cast<T*>(c.get())) found.push_back(hook);
  return found;
}

constexpr std::string_view kCameraClass = "Camera";

void CollectCameras(SceneObject& object, std::vector<Camera*>& out) {
  // An inactive object hides its whole subtree. The walk starts at the roots, so activeSelf is
  // enough: the parents were checked on the way down.
  if (!object.activeSelf() || object.destroyed()) return;
  // Every component of the scene is met here, several times a frame: the class name
  // (a camera's is always its own, the class being final) spares the cast for the
  // components that cannot be cameras.
  for (auto& c : object.components())
    if (c->className() == kCameraClass)
      if (auto* camera = dynamic_cast<Camera*>(c.get()); camera && camera->enabled()) out.push_back(camera);
  for (size_t i = 0; i < object.children().size(); ++i) CollectCameras(*object.children()[i], out);
}

float TanHalf(float fovDegrees) {
  return std::tan(fovDegrees * 0.5f * std::numbers::pi_v<float> / 180.0f);
}
}  // namespace

int Camera::pixelWidth() const {
  const auto* target = targetTexture();
  const int full = target ? target->width() : Screen::width();
  // Rounded to the nearest pixel, halves away from zero: a rectangle 0.5 wide on 1281 pixels gives
  // 641. A negative width becomes 0.
  return std::max(0, static_cast<int>(std::lround(static_cast<float>(full) * rect_.width)));
}

int Camera::pixelHeight() const {
  const auto* target = targetTexture();
  const int full = target ? target->height() : Screen::height();
  return std::max(0, static_cast<int>(std::lround(static_cast<float>(full) * rect_.height)));
}

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

// The corner stays an unrounded float while the halves are whole numbers: 601 pixels give a half
// of 300.
Camera::PixelFrame Camera::Frame() const {
  const auto* target = targetTexture();
  const float fullW = static_cast<float>(target ? target->width() : Screen::width());
  const float fullH = static_cast<float>(target ? target->height() : Screen::height());
  // A target one pixel high still gets a half of 1, never a division by zero.
  return {rect_.x * fullW, rect_.y * fullH, std::max(1, pixelWidth() / 2), std::max(1, pixelHeight() / 2)};
}

Vector3 Camera::position() const { return transform() ? transform()->position() : Vector3{}; }

Vector3 Camera::forward() const {
  return transform() ? transform()->rotation().Rotate({0, 0, 1}) : Vector3{0, 0, 1};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  // With a height of 600 and an orthographic size of 5, a point 150 pixels above the centre is 150
  // * 5 / 300 = 2.5 units up. In perspective the half height spans tan(half the field of view) * z
  // instead, so the same pixel lies farther from the axis with depth, and z = 0 gives the camera's
  // own position.
  const PixelFrame f = Frame();
  const float dx = screen.x - f.left - static_cast<float>(f.halfWidth);
  const float dy = screen.y - f.bottom - static_cast<float>(f.halfHeight);
  const float half = static_cast<float>(f.halfHeight);
  Vector3 view;
  if (orthographic_) {
    view = {dx * orthographicSize_ / half, dy * orthographicSize_ / half, screen.z};
  } else {
    const float t = TanHalf(fieldOfView_) * screen.z;
    view = {dx / half * t, dy / half * t, screen.z};
  }
  if (!transform()) return view;
  return transform()->position() + transform()->rotation().Rotate(view);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return projection().ToScreen(world); }

Camera::Projection Camera::projection() const {
  const PixelFrame f = Frame();
  Projection p;
  p.position = transform() ? transform()->position() : Vector3{};
  p.inverseRotation = transform() ? transform()->rotation().inverse() : Quaternion::identity();
  p.left = f.left;
  p.bottom = f.bottom;
  p.halfWidth = static_cast<float>(f.halfWidth);
  p.halfHeight = static_cast<float>(f.halfHeight);
  p.orthographic = orthographic_;
  p.size = orthographicSize_;
  p.tanHalf = TanHalf(fieldOfView_);
  return p;
}

Vector3 Camera::Projection::ToScreen(Vector3 world) const {
  const Vector3 view = inverseRotation.Rotate(world - position);
  float nx, ny;
  if (orthographic) {
    nx = view.x * halfHeight / size;
    ny = view.y * halfHeight / size;
  } else {
    // A point in the camera's plane would divide by zero and is put at the centre. One behind the
    // camera has a negative t and comes out mirrored, so callers need the returned z to tell.
    const float t = tanHalf * view.z;
    nx = t != 0 ? view.x / t * halfHeight : 0;
    ny = t != 0 ? view.y / t * halfHeight : 0;
  }
  return {left + halfWidth + nx, bottom + halfHeight + ny, view.z};
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras;
  for (auto& root : Engine::Get().roots()) CollectCameras(*root, cameras);
  // Stable, so cameras of equal depth keep the order of the scene walk. main relies on the sorted
  // order: of several tagged cameras it takes the one of lowest depth.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return cameras;
}

Camera* Camera::main() {
  for (auto* camera : allCameras())
    if (camera->sceneObject()->CompareTag("MainCamera")) return camera;
  return nullptr;
}

Camera* Camera::Named(std::string_view objectName) {
  auto* object = Engine::Get().Find(objectName);
  return object ? object->GetComponent<Camera>() : nullptr;
}

void Camera::OnEnable() { RenderLoop::Get(); }

void Camera::Render() {
  if (destroyed() || !sceneObject()) return;
  ++renderCount_;
  SceneObject& object = *sceneObject();
  Ref<Camera> self(this);  // a hook may destroy the camera
  for (auto* hook : HooksOf<CameraCallbacks>(object)) hook->OnPreCull();
  if (!self) return;
  for (auto* hook : HooksOf<CameraCallbacks>(object)) hook->OnPreRender();
  if (!self) return;

  // A device without image effects hands the camera's image on unprocessed.
  auto effects = SystemInfo::supportsImageEffects() ? HooksOf<ImageEffect>(object) : std::vector<ImageEffect*>{};
  RenderTexture* drawn = nullptr;
  // The temporary is only as large as the camera's rectangle, so the view is drawn from its corner
  // 0, 0. A target keeps the rectangle's offset.
  if (!effects.empty()) {
    drawn = RenderTexture::GetTemporary(pixelWidth(), pixelHeight(), 24);
    drawn->Clear(backgroundColor_);
    CpuRenderer::DrawView(*this, drawn->image(), /*atOrigin=*/true);
  } else if (auto* target = targetTexture()) {
    target->Clear(backgroundColor_);
    CpuRenderer::DrawView(*this, target->image(), /*atOrigin=*/false);
  }

  for (auto* hook : HooksOf<CameraCallbacks>(object)) hook->OnPostRender();

  if (drawn) {
    // Every step but the last writes an intermediate; the last one the target the
    // camera has now.
    RenderTexture* source = drawn;
    for (size_t i = 0; i < effects.size() && self; ++i) {
      const bool last = i + 1 == effects.size();
      RenderTexture* destination =
          last ? targetTexture() : RenderTexture::GetTemporary(source->width(), source->height(), 0);
      effects[i]->OnRenderImage(source, destination);
      // A temporary goes back once the next step has read it, and drawn goes back after the loop.
      // Two effects run drawn to a temporary, then that temporary to the target, after which it is
      // released.
      if (source != drawn) RenderTexture::ReleaseTemporary(source);
      source = destination;
    }
    if (source && source != drawn && source != targetTexture()) RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(drawn);
  }
}

void Camera::Deserialize(const nlohmann::json& fields, const AssetResolver&) {
  // value keeps the present setting when a key is absent, so partial fields change only what they
  // name. A value of the wrong type throws.
  orthographic_ = fields.value("orthographic", orthographic_);
  orthographicSize_ = fields.value("orthographicSize", orthographicSize_);
  fieldOfView_ = fields.value("fieldOfView", fieldOfView_);
  depth_ = fields.value("depth", depth_);
  cullingMask_ = fields.value("cullingMask", cullingMask_);
  near_ = fields.value("near", near_);
  far_ = fields.value("far", far_);
  if (auto it = fields.find("backgroundColor"); it != fields.end() && it->is_array() && it->size() >= 3) {
    const auto& c = *it;
    // Three numbers give an alpha of 1, though the member's default alpha is 0.
    backgroundColor_ = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f};
  }
}

}  // namespace engine
