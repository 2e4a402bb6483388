/*
 * Shows 3D models inside the UI by drawing them with a private camera into a render texture on a
 * placeholder's image node. InitCamera loads the camera template and builds the root, model and
 * background objects below it; AddModelAt and SetBackground need that to be finished. The stage
 * hooks then drive the drawing: on stage, a timer calls Render, and off stage the timer stops and
 * the camera object is switched off. Loads answer later, so they hold a weak handle to the image
 * and, for models, a slot token that tells whether the answer is still wanted.
 */
#include "ui/RenderImage.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Graphics.h"
#include "platform/engine/render/RenderState.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/Renderer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Stage.h"
#include "platform/lua/Error.h"

using engine::Rect;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Answers a load once; a script function's reference goes after that call.
void Deliver(RenderImage::ObjectCallback callback, SceneObject* object) {
  callback.SetPolicy(lua::CallbackPolicy::OneShot);
  // An error in the script's handler is logged here, so it does not unwind into the loader that
  // delivered the object.
  try {
    callback.Invoke(object);
  } catch (const lua::ScriptError& e) {
    engine::Log::Error(e.what());
  }
}

// Because t is clamped, a point outside the range lands on its nearer end: Lerp(0.2, 0.6, 1.5)
// gives 0.6. The nine-slice mapping relies on this for points inside the borders.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

Rect FromMinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }

}  // namespace

// self_ points to this object through a shared_ptr that nothing else holds for long. Pending loads
// keep a weak_ptr to it and so notice when Dispose has reset it. The pixel size is taken once,
// with fractions cut off: a width of 127.9 gives 127.
RenderImage::RenderImage(gui::Graph* placeholder) : self_(std::make_shared<RenderImage*>(this)) {
  if (!placeholder) throw std::invalid_argument("RenderImage: the placeholder is none");
  width_ = static_cast<int>(placeholder->width());
  height_ = static_cast<int>(placeholder->height());
  auto node = std::make_unique<gui::ImageNode>();
  node->size = {static_cast<float>(width_), static_cast<float>(height_)};
  // The raw pointer has to be taken before the node moves into the placeholder, which owns it from
  // then on.
  image_ = node.get();
  placeholder_ = placeholder;
  placeholder->SetNativeObject(std::move(node));
}

RenderImage::~RenderImage() { Dispose(); }

// image_ does not own its node, so it is handed out just while the placeholder reference is set.
// Callers must expect nullptr, also after Dispose.
gui::ImageNode* RenderImage::image() const { return placeholder_ ? image_ : nullptr; }

// A query outside the slots gives nullptr, whereas the calls that change a slot throw through
// CheckSlot.
SceneObject* RenderImage::modelAt(int index) const {
  return index >= 0 && index < kSlotCount ? modelList_[static_cast<size_t>(index)].get() : nullptr;
}

void RenderImage::CheckSlot(int index, std::string_view member) {
  if (index < 0 || index >= kSlotCount)
    throw std::out_of_range("RenderImage." + std::string(member) + ": slot " + std::to_string(index) +
                            " is outside 0 to 5");
}

void RenderImage::InitCamera(std::string_view uri, ObjectCallback callback, bool) {
  if (disposed_ || cameraRequested_) {
    engine::Log::Errorf("RenderImage.InitCamera: {} ({})", disposed_ ? "the image is disposed" : "the camera is set up already", uri);
    Deliver(std::move(callback), nullptr);
    return;
  }
  // Set before the load starts, so a second InitCamera is refused even while the first is still
  // waiting for its template.
  cameraRequested_ = true;
  std::weak_ptr<RenderImage*> weak = self_;
  Tessaro::TemplateLoader::Load(uri, [weak, callback = std::move(callback)](SceneObject* original) {
    // The lock fails once Dispose has reset self_. The callback is still answered, with nullptr,
    // so the script is not left waiting.
    auto self = weak.lock();
    if (!self || !original) return Deliver(callback, nullptr);
    SceneObject* instance = engine::Engine::Get().Instantiate(*original);
    // Checked before anything is stored in the image: a template without a camera costs just this
    // instance, which is destroyed again.
    if (!instance->GetComponent<engine::Camera>()) {
      engine::Log::Errorf("RenderImage.InitCamera: the template {} has no camera", original->name());
      engine::Destroy(instance);
      return Deliver(callback, nullptr);
    }
    (*self)->InitOtherData(instance);
    // Delivered after InitOtherData, so a handler can already use modelRoot, AddModelAt and
    // SetBackground.
    Deliver(callback, instance);
  });
}

void RenderImage::InitOtherData(SceneObject* instance) {
  auto& engine = engine::Engine::Get();
  auto* camera = instance->GetComponent<engine::Camera>();
  camera_ = camera;
  cameraObject_ = instance;
  instance->transform()->setPosition({0, 0, 0});
  camera->setCullingMask(1 << RENDER_LAYER);
  // Disabled so that the engine does not draw with it on its own; Render calls it explicitly once
  // the layers are switched. The mask above has a single bit set, so the camera sees nothing but
  // objects on RENDER_LAYER.
  camera->setEnabled(false);
  if (!instance->parent()) engine.DontDestroyOnLoad(instance);

  // The whole tree hangs below the camera instance, so activating, deactivating or destroying that
  // one object takes the models and the background with it.
  SceneObject* root = engine.CreateSceneObject("RenderImage", instance);
  root->transform()->setLocalPosition({0, 0, 0});
  root_ = root;
  modelRoot_ = engine.CreateSceneObject("model_root", root);
  background_ = engine.CreateSceneObject("background", root);
  SetLayer(root, HIDDEN_LAYER);

  if (gui::ImageNode* node = image()) {
    addedHook_ = node->onAddedToStage.Add([this] { OnAddedToStage(); });
    removedHook_ = node->onRemovedFromStage.Add([this] { OnRemoveFromStage(); });
    // A node already on stage got there before the hook was added, so its handler is run by hand.
    // The return skips the deactivation below, which is meant for an image waiting to be shown.
    if (node->onStage()) {
      OnAddedToStage();
      return;
    }
  }
  instance->SetActive(false);
}

void RenderImage::SetLayer(SceneObject* object, int layer) {
  if (!object) return;
  object->setLayer(layer);
  for (SceneObject* child : object->Descendants(false)) child->setLayer(layer);
}

// Also called directly from InitOtherData. The checks for an existing texture and a live timer
// keep a repeated call from creating a second one of either.
void RenderImage::OnAddedToStage() {
  if (!renderTexture_) CreateTexture();
  auto& timers = gui::Stage::inst().timers();
  if (!renderTimer_ || !timers.Exists(renderTimer_))
    renderTimer_ = timers.AddUpdate([this](const std::any&) { Render(); });
  if (cameraObject_) cameraObject_->SetActive(true);
  // Draws at once, so the image has content before the timer's first tick.
  Render();
}

void RenderImage::OnRemoveFromStage() {
  // With cacheTexture_ set the texture and its last picture survive leaving the stage; otherwise
  // the memory is released and OnAddedToStage creates a new texture.
  if (!cacheTexture_) DestroyTexture();
  if (renderTimer_) {
    // The stage may already be gone during shutdown, hence TryGet. The id is cleared either way so
    // that a later return to the stage starts a new timer.
    if (auto* stage = gui::Stage::TryGet()) stage->timers().Remove(renderTimer_);
    renderTimer_ = 0;
  }
  if (cameraObject_) cameraObject_->SetActive(false);
}

void RenderImage::Render() {
  engine::RenderTexture* target = renderTexture_.get();
  engine::Camera* camera = camera_.get();
  // Off stage without a cached texture, or before the camera is loaded, there is nothing to draw
  // into or with.
  if (!target || !camera) return;
  // Must come before camera->Render(), since the camera's mask leaves out the hidden layer. Doing
  // it for the whole tree on each draw also covers models and children added since the last one.
  SetLayer(root_.get(), RENDER_LAYER);
  camera->setTargetTexture(target);
  {
    engine::ActiveTargetScope scope(target);
    // Clears to a transparent colour, so earlier frames do not show through where no model is
    // drawn.
    engine::Graphics::Clear(true, true, engine::Color::clear());
    camera->Render();
  }
  // Back on the hidden layer, so no other camera draws the models between frames.
  SetLayer(root_.get(), HIDDEN_LAYER);
}

void RenderImage::CreateTexture() {
  if (renderTexture_) return;
  // The engine owns the texture after Adopt, which is why DestroyTexture uses engine::Destroy
  // rather than a delete.
  renderTexture_ = engine::Engine::Get().Adopt(std::make_unique<engine::RenderTexture>(width_, height_, 24));
  if (gui::ImageNode* node = image()) {
    node->SetTexture(std::make_shared<gui::NTexture>(renderTexture_.get()));
    node->blendMode = gui::BlendMode::None;
  }
}

void RenderImage::DestroyTexture() {
  if (!renderTexture_) return;
  engine::Destroy(renderTexture_.get());
  // Clearing the reference lets CreateTexture run again, and the node below must drop its texture
  // too, as it wraps the one just destroyed.
  renderTexture_ = nullptr;
  if (gui::ImageNode* node = image()) node->SetTexture(nullptr);
}

void RenderImage::AddModelAt(std::string_view uri, int index, ObjectCallback callback, bool) {
  CheckSlot(index, "AddModelAt");
  const auto slot = static_cast<size_t>(index);
  // The old model goes when the request is made, not when the new one arrives, so the slot stays
  // empty during the load.
  if (modelList_[slot]) {
    engine::Destroy(modelList_[slot].get());
    modelList_[slot] = nullptr;
  }
  if (disposed_) return Deliver(std::move(callback), nullptr);
  // Makes earlier requests for this slot stale. If A and then B are requested for slot 2, only B's
  // token is current: A's answer is refused whether it comes before or after B's.
  const uint64_t token = slotRequests_[slot].Issue();
  std::weak_ptr<RenderImage*> weak = self_;
  Tessaro::TemplateLoader::Load(uri, [weak, slot, token, callback = std::move(callback)](SceneObject* original) {
    auto self = weak.lock();
    // A removed slot, a newer request for it or a disposed image: the answer is stale.
    if (!self || !original || !(*self)->slotRequests_[slot].IsCurrent(token)) return Deliver(callback, nullptr);
    RenderImage& image = **self;
    // A model that arrives before the camera template has nowhere to go and is reported as
    // nullptr. Scripts should therefore add models from InitCamera's callback or later.
    if (!image.modelRoot_) {
      engine::Log::Error("RenderImage.AddModelAt: the camera is not set up");
      return Deliver(callback, nullptr);
    }
    SceneObject* instance = engine::Engine::Get().Instantiate(*original);
    instance->transform()->SetParent(image.modelRoot_->transform(), true);
    if (image.modelList_[slot]) engine::Destroy(image.modelList_[slot].get());
    image.modelList_[slot] = instance;
    Deliver(callback, instance);
  });
}

void RenderImage::RemoveModelAt(int index) {
  CheckSlot(index, "RemoveModelAt");
  const auto slot = static_cast<size_t>(index);
  // Needed even for an empty slot: a load may still be under way, and without this its answer
  // would fill the slot after the removal.
  slotRequests_[slot].Invalidate();
  if (modelList_[slot]) engine::Destroy(modelList_[slot].get());
  modelList_[slot] = nullptr;
}

void RenderImage::RemoveAllModel() {
  for (int i = 0; i < kSlotCount; ++i) RemoveModelAt(i);
}

void RenderImage::SetModelState(int state) {
  auto& random = engine::Engine::Get().random();
  for (auto& model : modelList_) {
    if (!model) continue;
    // Drawn once per model, so the animators within one model share a speed while different models
    // drift apart. A draw of 3 gives 1.1, a draw of 7 gives 0.85.
    const int draw = random.Range(0, 10);
    const float speed = draw >= 1 && draw <= 4 ? 1.1f : 0.85f;
    for (auto* animator : model->GetComponentsInChildren<engine::Animator>(false)) {
      animator->SetInteger("state", state);
      animator->setSpeed(speed);
    }
  }
}

// Puts models whose "Show" animation has run through back to state 0. It looks at one fixed place,
// the third child of the model's second child, and has to be called repeatedly, as it just samples
// the current moment.
void RenderImage::isOver() {
  for (auto& model : modelList_) {
    if (!model) continue;
    // Models not built with the expected children are passed over.
    const auto& children = model->children();
    if (children.size() < 2) continue;
    const auto& grandChildren = children[1]->children();
    if (grandChildren.size() < 3) continue;
    auto* animator = grandChildren[2]->GetComponent<engine::Animator>();
    if (!animator) continue;
    const auto info = animator->GetCurrentAnimatorStateInfo(0);
    // normalizedTime counts passes of the clip, so above 1 means the first pass is complete. The
    // name test keeps other states, such as a looping one that is also past 1, from being reset.
    if (info.normalizedTime > 1.0f && info.IsName("Show")) animator->SetInteger("state", 0);
  }
}

// Finds the texture coordinates of the part of the image that localRect covers, with localRect
// given in the image's own coordinates. On success uv holds the corners as bottom-left, top-left,
// top-right, bottom-right; on failure the result is empty and a warning is logged.
std::optional<Rect> RenderImage::GetImageUVRect(const gui::Image& image, Rect localRect,
                                                std::array<Vector2, 4>& uv) {
  const Rect I{0, 0, image.width(), image.height()};
  const gui::NTexture* texture = image.texture();
  if (I.width <= 0 || I.height <= 0 || !texture) {
    engine::Log::Warning("RenderImage: a background image without size or texture is skipped");
    return std::nullopt;
  }
  // Clips the wanted area to the image. An area that just touches the edge has no width or height
  // left and counts as outside.
  const float lxMin = std::max(I.x, localRect.x), lyMin = std::max(I.y, localRect.y);
  const float lxMax = std::min(I.x + I.width, localRect.x + localRect.width);
  const float lyMax = std::min(I.y + I.height, localRect.y + localRect.height);
  if (lxMax <= lxMin || lyMax <= lyMin) {
    engine::Log::Warning("RenderImage: the background image lies outside the render image; skipped");
    return std::nullopt;
  }
  Rect T = texture->uvRect();
  const float txMin = T.x, tyMin = T.y, txMax = T.x + T.width, tyMax = T.y + T.height;
  Rect result;
  if (image.scale9Grid && texture->width() > 0 && texture->height() > 0) {
    const Rect G = *image.scale9Grid;
    const float sw = static_cast<float>(texture->width()), sh = static_cast<float>(texture->height());
    const float gxMax = G.x + G.width, gyMax = G.y + G.height;
    // The centre cell of the grid within the texture (v runs up, grid rows down).
    const float cxMin = Lerp(txMin, txMax, G.x / sw), cyMin = Lerp(tyMin, tyMax, (sh - gyMax) / sh);
    const float cxMax = Lerp(txMin, txMax, gxMax / sw), cyMax = Lerp(tyMin, tyMax, (sh - G.y) / sh);
    // The centre cell's drawn size: borders keep their source size and the centre takes the rest.
    // With a 30-pixel texture, a grid from 10 to 20 and an image 100 wide, gw is 100 - (30 - 10) =
    // 80. In that case x 50 maps to (50 - 10) / 80 = 0.5, the middle of the cell, and x 0 gives a
    // negative share that Lerp clamps to the cell's edge.
    const float gw = I.width - (sw - G.width), gh = I.height - (sh - G.height);
    if (gw <= 0 || gh <= 0) {
      engine::Log::Warning("RenderImage: the background image is smaller than its nine-slice borders; skipped");
      return std::nullopt;
    }
    const float bottom = sh - gyMax;  // the bottom border, source pixels
    result = FromMinMax(Lerp(cxMin, cxMax, (lxMin - G.x) / gw), Lerp(cyMin, cyMax, (I.height - lyMax - bottom) / gh),
                        Lerp(cxMin, cxMax, (lxMax - G.x) / gw), Lerp(cyMin, cyMax, (I.height - lyMin - bottom) / gh));
  } else {
    // Image y runs down and v runs up, so the lower edge gives the smaller v. For an image 100
    // high on a full 0 to 1 texture, the strip from y 0 to 25 becomes v 0.75 to 1.
    result = FromMinMax(Lerp(txMin, txMax, lxMin / I.width), Lerp(tyMin, tyMax, (I.height - lyMax) / I.height),
                        Lerp(txMin, txMax, lxMax / I.width), Lerp(tyMin, tyMax, (I.height - lyMin) / I.height));
  }
  const float rxMax = result.x + result.width, ryMax = result.y + result.height;
  uv = {Vector2{result.x, result.y}, Vector2{result.x, ryMax}, Vector2{rxMax, ryMax}, Vector2{rxMax, result.y}};
  // Only the corners are turned for a rotated atlas entry; the returned rectangle is not, so
  // drawing code must use uv.
  if (texture->rotated()) gui::NTexture::RotateUVs(uv);
  return result;
}

// Puts one or two UI images behind the models, cut to the part that lies under this image. Both
// must be gui::Image objects, otherwise it throws, and the camera must have been set up. The
// coordinates are computed at the call, so it has to be repeated when either image moves.
void RenderImage::SetBackground(gui::UIObject* image1, gui::UIObject* image2) {
  auto* first = dynamic_cast<gui::Image*>(image1);
  auto* second = image2 ? dynamic_cast<gui::Image*>(image2) : nullptr;
  if (!first || (image2 && !second))
    throw std::invalid_argument("RenderImage.SetBackground: the object's display object is not an image");
  SceneObject* background = background_.get();
  gui::ImageNode* node = image();
  if (!background || !node) {
    engine::Log::Error("RenderImage.SetBackground: the camera is not set up");
    return;
  }
  const Vector3 p = background->transform()->position();
  background->transform()->setPosition({p.x, p.y, 0});

  const Rect R{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  std::array<Vector2, 4> uv{}, uv2{};
  // TransformRect expresses this image's rectangle in the coordinates of the background image,
  // which is what GetImageUVRect clips against.
  auto U = GetImageUVRect(*first, node->TransformRect(R, &first->displayObject()), uv);
  if (!U) return;
  // Both early returns come before the old mesh and material are destroyed, so a failed call
  // leaves the previous background in place.
  if (second && !GetImageUVRect(*second, node->TransformRect(R, &second->displayObject()), uv2)) return;

  auto& engine = engine::Engine::Get();
  if (backgroundMesh_) engine::Destroy(backgroundMesh_.get());
  if (backgroundMaterial_) engine::Destroy(backgroundMaterial_.get());

  auto* mesh = engine.Adopt(std::make_unique<engine::Mesh>());
  // The quad always spans the whole view; only its texture coordinates follow the
  // image (rotated atlas entries included).
  mesh->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  // The corner order matches the vertices above: uv[0] belongs to (-1, -1) and uv[2] to (1, 1).
  mesh->uv.assign(uv.begin(), uv.end());
  if (second) mesh->uv2.assign(uv2.begin(), uv2.end());
  mesh->colors.assign(4, engine::Color::white());
  mesh->triangles = {0, 1, 2, 2, 3, 0};
  backgroundMesh_ = mesh;

  // The components are reused on later calls, while mesh and material are new each time.
  auto* filter = background->GetComponent<engine::MeshFilter>();
  if (!filter) filter = background->AddComponent<engine::MeshFilter>();
  filter->setMesh(mesh);
  auto* renderer = background->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = background->AddComponent<engine::MeshRenderer>();
  renderer->setShadowCastingMode(engine::ShadowCastingMode::Off);
  renderer->setReceiveShadows(false);

  auto* material = engine.Adopt(std::make_unique<engine::Material>("Game/FullScreen"));
  material->setMainTexture(first->texture()->nativeTexture());
  if (second) material->SetTexture("_Tex2", second->texture()->nativeTexture());
  // What the CPU quad kernel reads: the coordinates at the bottom-left and
  // top-right corners.
  material->SetColor("_UVMin", {uv[0].x, uv[0].y, 0, 0});
  material->SetColor("_UVMax", {uv[2].x, uv[2].y, 0, 0});
  renderer->setSharedMaterial(material);
  backgroundMaterial_ = material;
}

// May be called by the script and again by the destructor; the flag makes the second call do
// nothing.
void RenderImage::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Expires the weak handles of pending loads before anything is torn down, so a late answer
  // cannot reach a half-disposed image.
  self_.reset();
  if (!engine::Engine::TryGet()) return;  // the engine went first, and its objects with it
  RemoveAllModel();
  // Has to run while the placeholder is still referenced, because image() gives nullptr afterwards
  // and the node would keep the destroyed texture.
  DestroyTexture();
  if (renderTimer_) {
    if (auto* stage = gui::Stage::TryGet()) stage->timers().Remove(renderTimer_);
    renderTimer_ = 0;
  }
  if (gui::ImageNode* node = image()) {
    // The hooks capture this, so they are removed before the node is detached from the placeholder
    // below.
    if (addedHook_) node->onAddedToStage.Remove(addedHook_);
    if (removedHook_) node->onRemovedFromStage.Remove(removedHook_);
  }
  if (backgroundMesh_) engine::Destroy(backgroundMesh_.get());
  if (backgroundMaterial_) engine::Destroy(backgroundMaterial_.get());
  // Takes the root, the models' parent and the background object with it, as they were created
  // beneath it. The mesh and material are adopted by the engine separately and need the calls
  // above.
  if (cameraObject_) engine::Destroy(cameraObject_.get());
  if (auto* graph = dynamic_cast<gui::Graph*>(placeholder_.get())) graph->SetNativeObject(nullptr);
  image_ = nullptr;
  placeholder_ = nullptr;
}
