/*
 * Shows one model instance at a time inside a UI component. SetModel and SetModelFromResource find
 * a template, Show has LoadModel swap the old instance for a new one, and Deliver reports the
 * outcome to the script callback. requests_ ties a bundle load to the moment it was asked for: a
 * later request or DisposeModel makes its token stale, and a stale load reports no model. The
 * model is destroyed explicitly here, while m_goWrapper only points at a node that holder owns.
 */
#include "ui/Ex3DHolder.h"

#include <string>
#include <utility>

#include "core/AppConst.h"
#include "core/PrefabSource.h"
#include "platform/engine/assets/Resources.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/gui/Window.h"
#include "platform/lua/Error.h"
#include "resources/BundleUri.h"
#include "world/buildings/BuildingItem.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Answers a load once; a script function's reference goes after that call.
void Deliver(Ex3DHolder::ModelCallback callback, SceneObject* model) {
  callback.SetPolicy(lua::CallbackPolicy::OneShot);
  // A script error is logged and goes no further, so it cannot unwind through the loader or
  // LoadModel's callers.
  try {
    callback.Invoke(model);
  } catch (const lua::ScriptError& e) {
    engine::Log::Error(e.what());
  }
}

}  // namespace

Ex3DHolder::~Ex3DHolder() {
  // Covers a holder that goes without Dispose; the model can only be destroyed while there is an
  // engine.
  if (model_ && engine::Engine::TryGet()) engine::Destroy(model_.get());
}

Vector3 Ex3DHolder::ModelPosition() const { return model_ ? model_->transform()->localPosition() : Vector3{}; }
void Ex3DHolder::setModelPosition(Vector3 value) {
  if (model_) model_->transform()->setLocalPosition(value);
}
Vector3 Ex3DHolder::ModelScale() const { return model_ ? model_->transform()->localScale() : Vector3{}; }
void Ex3DHolder::setModelScale(Vector3 value) {
  if (model_) model_->transform()->setLocalScale(value);
}
Vector3 Ex3DHolder::ModelEulerAngles() const {
  return model_ ? model_->transform()->localEulerAngles() : Vector3{};
}
void Ex3DHolder::setModelEulerAngles(Vector3 value) {
  if (model_) model_->transform()->setLocalEulerAngles(value);
}

void Ex3DHolder::ConstructFromXML(const pugi::xml_node& xml) {
  gui::UIComponent::ConstructFromXML(xml);
  // A missing child or one of another type leaves holder null; LoadModel then still creates the
  // model but wraps nothing.
  holder = dynamic_cast<gui::Graph*>(GetChild("holder"));
}

void Ex3DHolder::SetModel(std::string_view uri, Vector3 scale, Vector3 eulerAngles, bool isListModel,
                          ModelCallback func, bool check, std::string_view defaultUrl) {
  // uri is only a view, and the callback below can run after the caller's string is gone, so it
  // captures this copy.
  const std::string asked(uri);
  const uint64_t token = requests_.Issue();
  engine::Ref<Ex3DHolder> self(this);
  if (Tessaro::AppConst::LuaBundleMode && Tessaro::PrefabSource::installed()) {
    std::string load = asked;
    // Only the path to load changes; a failure is still logged under the uri asked for. A
    // defaultUrl of one character is ignored.
    if (check && !Tessaro::Util::HasExABFile(uri) && defaultUrl.size() >= 2) load = std::string(defaultUrl);
    Tessaro::PrefabSource::Load(load, [self, token, asked, scale, eulerAngles, func](SceneObject* original) {
      // Tested before the template, so an overtaken load that also failed logs nothing. The
      // callback is still answered, with no model.
      if (!self || !self->requests_.IsCurrent(token)) return Deliver(func, nullptr);
      if (!original) {
        engine::Log::Error(std::string(kEmptyLog) + asked);
        return Deliver(func, nullptr);
      }
      self->Show(original, scale, eulerAngles, func);
    });
    return;
  }
  SceneObject* original = Tessaro::TemplateLoader::LoadBuiltIn(uri);
  if (!original) {
    engine::Log::Error(std::string(kNoTemplateLog) + asked);
    return Deliver(std::move(func), nullptr);
  }
  Show(original, scale, eulerAngles, func);
}

void Ex3DHolder::SetModelWithCheck(Vector3 scale, Vector3 eulerAngles, bool isListModel, ModelCallback func,
                                   std::string_view uri, bool check, std::string_view defaultUrl) {
  SetModel(uri, scale, eulerAngles, isListModel, std::move(func), check, defaultUrl);
}

void Ex3DHolder::SetModelFromResource(std::string_view uri, Vector3 scale, Vector3 eulerAngles, bool isListModel,
                                      ModelCallback func) {
  requests_.Invalidate();  // a load under way is overtaken by this one
  SceneObject* original = engine::Resources::Load<SceneObject>(uri);
  if (!original) {
    engine::Log::Errorf("Ex3DHolder.SetModelFromResource: no object template at \"{}\"", uri);
    return Deliver(std::move(func), nullptr);
  }
  Show(original, scale, eulerAngles, func);
}

void Ex3DHolder::Show(SceneObject* original, Vector3 scale, Vector3 eulerAngles, const ModelCallback& func) {
  LoadModel(*original, scale, eulerAngles, false, false);
  // Comes last, so the script gets a model that is already placed, scaled and wrapped.
  Deliver(func, model_.get());
}

void Ex3DHolder::LoadModel(const SceneObject& original, Vector3 scale, Vector3 eulerAngles, bool, bool) {
  auto& engine = engine::Engine::Get();
  if (model_) engine.Destroy(model_.get());
  model_ = nullptr;
  SceneObject* model = engine.Instantiate(original);
  model_ = model;
  // The y offset is negated because the UI counts y downwards: a 200x100 component with pivot 0.5,
  // 0.5 puts the model at (100, -50, 1000).
  model->transform()->setLocalPosition({width() * pivotX(), -(height() * pivotY()), kModelDepth});
  // Applied only on loading: setModelScale writes its value unmirrored, and ModelScale returns the
  // mirrored one.
  if (gui::Root::inst().isRtl) scale.z = -scale.z;
  model->transform()->setLocalScale(scale);
  model->transform()->setLocalEulerAngles(eulerAngles);
  // The previous model's wrapper must leave holder before the new one is set, and it goes even
  // when there is no new wrapper.
  Release();
  if (holder) {
    auto wrapper = std::make_unique<gui::SceneObjectWrapper>(model);
    wrapper->supportStencil = true;  // clipped by the UI's masks
    // The plain pointer is taken before the move, which leaves wrapper empty.
    m_goWrapper = wrapper.get();
    holder->SetNativeObject(std::move(wrapper));
  }
  if (auto* building = model->GetComponent<world::BuildingItem>()) building->SetBuildToNight(false);
  // The headless stage draws nothing in batches: no batching state to refresh.
}

void Ex3DHolder::SetZ(float z) {
  if (!model_) return;
  Vector3 p = ModelPosition();
  // Lasts until the next load, which puts the model back at kModelDepth.
  p.z = z;
  setModelPosition(p);
}

void Ex3DHolder::ModelVisible(bool visible) {
  if (model_) model_->SetActive(visible);
}

void Ex3DHolder::Release() {
  // Holder is emptied only if it still shows this wrapper; a native object set by someone else
  // stays.
  if (m_goWrapper && holder && holder->nativeObject() == m_goWrapper) holder->SetNativeObject(nullptr);
  m_goWrapper = nullptr;
}

void Ex3DHolder::DisposeModel() {
  // Invalidated first so that no pending load can bring a model back; then the wrapper goes before
  // the model it wraps.
  requests_.Invalidate();
  Release();
  if (model_) engine::Destroy(model_.get());
  model_ = nullptr;
}

void Ex3DHolder::Dispose() {
  // Makes a second call harmless. The model and wrapper are taken down before the base class
  // disposes of the component itself.
  if (destroyed()) return;
  DisposeModel();
  gui::UIComponent::Dispose();
}
