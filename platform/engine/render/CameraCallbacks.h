#pragma once
// Hooks a component on a camera's object receives while that camera renders, in
// this order: OnPreCull, OnPreRender, drawing, OnPostRender, then the image steps.

namespace engine {

class RenderTexture;

class CameraCallbacks {
 public:
  virtual ~CameraCallbacks() = default;
  virtual void OnPreCull() {}
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
};

// A post-processing step: reads what the camera drew and writes the destination
// (none: the screen). With such steps the camera draws into an intermediate target.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

}  // namespace engine
