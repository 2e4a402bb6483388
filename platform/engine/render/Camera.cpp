#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Graphics.h"
#include "platform/engine/render/RenderLoop.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

namespace {
template <typename T>
std::vector<T*> HooksOf(const SceneObject& object) {
  std::vector<T*> found;
  for (auto& c : object.components())
    if (c->isActiveAndEnabled())
      if (auto* hook = dynamic_cast<T*>(c.get())) found.push_back(hook);
  return found;
}

void CollectCameras(SceneObject& object, std::vector<Camera*>& out) {
  if (!object.activeSelf() || object.destroyed()) return;
  for (auto& c : object.components())
    if (auto* camera = dynamic_cast<Camera*>(c.get()); camera && camera->enabled()) out.push_back(camera);
  for (size_t i = 0; i < object.children().size(); ++i) CollectCameras(*object.children()[i], out);
}
}  // namespace

int Camera::pixelWidth() const {
  const auto* target = targetTexture();
  const int full = target ? target->width() : Engine::Get().application().info().screenWidth;
  return std::max(0, static_cast<int>(std::lround(full * rect_.width)));
}

int Camera::pixelHeight() const {
  const auto* target = targetTexture();
  const int full = target ? target->height() : Engine::Get().application().info().screenHeight;
  return std::max(0, static_cast<int>(std::lround(full * rect_.height)));
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras;
  for (auto& root : Engine::Get().roots()) CollectCameras(*root, cameras);
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return cameras;
}

Camera* Camera::main() {
  for (auto* camera : allCameras())
    if (camera->sceneObject()->CompareTag("MainCamera")) return camera;
  return nullptr;
}

void Camera::OnEnable() { RenderLoop::Get(); }

void Camera::Render() {
  if (destroyed() || !sceneObject()) return;
  SceneObject& object = *sceneObject();
  Ref<Camera> self(this);  // a hook may destroy the camera
  for (auto* hook : HooksOf<CameraCallbacks>(object)) hook->OnPreCull();
  if (!self) return;
  for (auto* hook : HooksOf<CameraCallbacks>(object)) hook->OnPreRender();
  if (!self) return;

  auto effects = HooksOf<ImageEffect>(object);
  RenderTexture* drawn = nullptr;
  if (!effects.empty()) {
    drawn = RenderTexture::GetTemporary(pixelWidth(), pixelHeight(), 24);
    drawn->Clear(backgroundColor_);
  } else if (auto* target = targetTexture()) {
    target->Clear(backgroundColor_);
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
      if (source != drawn) RenderTexture::ReleaseTemporary(source);
      source = destination;
    }
    if (source && source != drawn && source != targetTexture()) RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(drawn);
  }
}

}  // namespace engine
