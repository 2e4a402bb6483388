#pragma once
// Up to six models shown inside a UI placeholder: a camera loaded from a template
// renders them (and an optional background quad) into a render texture once per
// frame while the image is on the stage, and the placeholder shows that texture.
//
// The camera's object holds "RenderImage" with "model_root" and "background". That
// hierarchy sits on the hidden layer (10) except during a render, when it is on the
// layer the camera sees (8). Scripts own the object and call Dispose; a disposed
// image answers late loads by destroying what they made and handing none.

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/lua/ScriptCallback.h"
#include "ui/TemplateLoader.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class RenderTexture;
class SceneObject;
}  // namespace engine

namespace gui {
class Graph;
class Image;
class ImageNode;
class UIObject;
}  // namespace gui

class RenderImage {
 public:
  static constexpr int RENDER_LAYER = 8;
  static constexpr int HIDDEN_LAYER = 10;
  static constexpr int kSlotCount = 6;
  using ObjectCallback = lua::ScriptCallback<engine::SceneObject*>;

  explicit RenderImage(gui::Graph* placeholder);
  ~RenderImage();
  RenderImage(const RenderImage&) = delete;
  RenderImage& operator=(const RenderImage&) = delete;

  // The callback gets the camera's instance or none; a second call is refused.
  void InitCamera(std::string_view uri, ObjectCallback callback, bool autoBundle = false);
  // Slot 0 to 5 (else std::out_of_range before anything changes); the slot's model
  // goes at once, and the callback gets the new one or none.
  void AddModelAt(std::string_view uri, int index, ObjectCallback callback, bool autoBundel = false);
  void RemoveModelAt(int index);
  void RemoveAllModel();
  void SetModelState(int state);
  // Puts every model whose "Show" state has played through back to state 0.
  void isOver();
  // The part of image1 (and image2) behind this image as a full-view quad. A
  // non-image is std::invalid_argument.
  void SetBackground(gui::UIObject* image1, gui::UIObject* image2 = nullptr);
  void Dispose();

  engine::SceneObject* modelRoot() const { return modelRoot_.get(); }
  engine::Camera* camera() const { return camera_.get(); }

  // Working parts, public for the bindings' neighbours and tests.
  void InitOtherData(engine::SceneObject* instance);
  // The layer of the object and of everything below it, inactive objects included.
  static void SetLayer(engine::SceneObject* object, int layer);
  void Render();
  // The UV rectangle of the part of the image inside localRect (image pixels, y
  // down), with its four corners in uv; none (logged) when nothing of the image is
  // there or its nine-slice borders leave no centre.
  static std::optional<engine::Rect> GetImageUVRect(const gui::Image& image, engine::Rect localRect,
                                                    std::array<engine::Vector2, 4>& uv);

  engine::RenderTexture* renderTexture() const { return renderTexture_.get(); }
  gui::ImageNode* image() const;
  engine::SceneObject* modelAt(int index) const;
  engine::SceneObject* background() const { return background_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  bool disposed() const { return disposed_; }

 private:
  void OnAddedToStage();
  void OnRemoveFromStage();
  void CreateTexture();
  void DestroyTexture();
  static void CheckSlot(int index, std::string_view member);

  engine::Ref<engine::SceneObject> modelRoot_;
  engine::Ref<engine::Camera> camera_;
  engine::Ref<engine::Object> placeholder_;  // the graph that owns the image node
  gui::ImageNode* image_ = nullptr;          // valid while placeholder_ is
  engine::Ref<engine::SceneObject> cameraObject_;
  engine::Ref<engine::SceneObject> root_;
  engine::Ref<engine::SceneObject> background_;
  engine::Ref<engine::RenderTexture> renderTexture_;
  engine::Ref<engine::Mesh> backgroundMesh_;
  engine::Ref<engine::Material> backgroundMaterial_;
  std::array<engine::Ref<engine::SceneObject>, kSlotCount> modelList_;
  std::array<Tessaro::RequestToken, kSlotCount> slotRequests_;
  int width_ = 0;
  int height_ = 0;
  bool cacheTexture_ = true;
  bool cameraRequested_ = false;
  bool disposed_ = false;
  int addedHook_ = 0;
  int removedHook_ = 0;
  int renderTimer_ = 0;
  // Late load answers check it: they find it expired once the image is gone.
  std::shared_ptr<RenderImage*> self_;
};
