/*
 * Describes the UI classes to Lua and queues that work under a name. RegisterUiLuaBindings stores
 * the address of BindUi; once called with a state, BindUi runs the Bind functions here and then
 * those of the packages and the model holder. Script-made gui objects go through KeepNew to the
 * stage, while a RenderImage is held by a shared_ptr. Lambdas replace member pointers where
 * arguments may be left out, where one of several overloads must be picked, or where a result has
 * to be passed as an engine object.
 */
#include "ui/LuaBindings.h"
#include "ui/package/LuaBindings.h"

#include <memory>
#include <stdexcept>

#include <pugixml.hpp>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Stage.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "ui/BlurBox.h"
#include "ui/ExDrawImage.h"
#include "ui/HolderBindings.h"
#include "ui/RenderImage.h"
#include "ui/ExList.h"
#include "ui/SweepList.h"
#include "ui/TweenUtils.h"
#include "ui/UIPanelClickMgr.h"

namespace Tessaro {
namespace {

// Scripts hand a component description as XML text.
template <typename T>
void ConstructFromText(T& self, const std::string& xml) {
  // The parsed document lives for this call alone, so ConstructFromXML has to copy what it needs
  // from the node. Malformed text throws before self is changed.
  pugi::xml_document document;
  if (!document.load_string(xml.c_str())) throw std::invalid_argument("ConstructFromXML: the description is not XML");
  self.ConstructFromXML(document.document_element());
}

// Ownership passes to the stage with the unique_ptr, and Lua gets the plain pointer. Returning
// engine::Object lets one constructor signature serve the different gui types.
template <typename T>
engine::Object* KeepNew() {
  return gui::Stage::inst().Keep(std::make_unique<T>());
}

// RenderImage is a helper around a placeholder graph and is bound without a base class, so it does
// not go through KeepNew. The shared_ptr keeps it alive while a holder remains, and its destructor
// calls Dispose if the script has not done so.
void BindRenderImage(lua::State& state) {
  using Callback = RenderImage::ObjectCallback;
  lua::Class<RenderImage>(state, "RenderImage")
      .Constructor([](gui::Graph* placeholder) { return std::make_shared<RenderImage>(placeholder); })
      .Method("InitCamera",
              [](RenderImage& self, std::string uri, Callback callback, std::optional<bool> autoBundle) {
                // The callback moves on into the load, which answers it once: with the camera's
                // object, or with a null object on failure.
                self.InitCamera(uri, std::move(callback), autoBundle.value_or(false));
              })
      .Method("AddModelAt",
              [](RenderImage& self, std::string uri, int index, Callback callback, std::optional<bool> autoBundel) {
                // An index outside the slots throws from here, before a load starts; other
                // failures reach the callback as a null object.
                self.AddModelAt(uri, index, std::move(callback), autoBundel.value_or(false));
              })
      .Method("RemoveModelAt", &RenderImage::RemoveModelAt)
      .Method("RemoveAllModel", &RenderImage::RemoveAllModel)
      .Method("SetModelState", &RenderImage::SetModelState)
      .Method("isOver", &RenderImage::isOver)
      .Method("SetBackground",
              [](RenderImage& self, gui::UIObject* image1, std::optional<gui::UIObject*> image2) {
                // A missing second image becomes nullptr, which SetBackground takes as a
                // background of one texture.
                self.SetBackground(image1, image2.value_or(nullptr));
              })
      .Method("Dispose", &RenderImage::Dispose)
      .Property("modelRoot", [](const RenderImage& self) -> engine::Object* { return self.modelRoot(); })
      .Property("camera", [](const RenderImage& self) -> engine::Object* { return self.camera(); });
}

void BindExDrawImage(lua::State& state) {
  lua::Class<ExDrawImage, gui::Label>(state, "ExDrawImage")
      .Constructor(&KeepNew<ExDrawImage>)
      .Method("InitMark",
              [](ExDrawImage& self, float finishValue, std::string sound, std::optional<ExDrawImage::ShareCallback> func,
                 std::optional<engine::Material*> mat) {
                // Both optional arguments are flattened here, since InitMark expects a callback
                // object and a plain material pointer: no function gives an empty callback, no
                // material gives nullptr.
                self.InitMark(finishValue, std::move(sound), func ? std::move(*func) : ExDrawImage::ShareCallback{},
                              mat.value_or(nullptr));
              })
      .Method("isFinish", &ExDrawImage::isFinish)
      .Method("Dispose", [](ExDrawImage& self) { self.Dispose(); })
      .Property("_paintBrushMat", [](const ExDrawImage& self) -> engine::Object* { return self._paintBrushMat.get(); },
                [](ExDrawImage& self, engine::Material* mat) { self._paintBrushMat = mat; });
}

void BindLists(lua::State& state) {
  // RemoveChildrenToPool is registered twice under one name, once without arguments and once with
  // a begin and an end. The lambdas spell out which form each entry calls.
  lua::Class<SweepList, gui::UIComponent>(state, "SweepList")
      .Constructor(&KeepNew<SweepList>)
      .Method("ConstructFromXML", &ConstructFromText<SweepList>)
      .Method("MoveItem", &SweepList::MoveItem)
      .Method("RemoveChildToPoolAt", &SweepList::RemoveChildToPoolAt)
      .Method("RemoveChildToPool", &SweepList::RemoveChildToPool)
      .Method("RemoveChildrenToPool", [](SweepList& self) { self.RemoveChildrenToPool(); })
      .Method("RemoveChildrenToPool", [](SweepList& self, int begin, int end) { self.RemoveChildrenToPool(begin, end); })
      .Method("AddItemFromPool", [](SweepList& self, std::string url) -> engine::Object* { return self.AddItemFromPool(url); })
      .Method("GetFromPool", [](SweepList& self, std::string url) -> engine::Object* { return self.GetFromPool(url); })
      .Method("Dispose", [](SweepList& self) { self.Dispose(); })
      .Property("MoveOffset", [](const SweepList& self) { return self.MoveOffset; },
                [](SweepList& self, float v) { self.MoveOffset = v; })
      .Property("itemPool", [](const SweepList& self) { return self.itemPool(); });

  // Insert can be bound directly because ExList::Insert rejects a missing item itself. Scripts
  // should set the margins before inserting, as an item's position is fixed at that moment.
  lua::Class<ExList, gui::UIComponent>(state, "ExList")
      .Constructor(&KeepNew<ExList>)
      .Method("ConstructFromXML", &ConstructFromText<ExList>)
      .Method("SetBackground", [](ExList& self, std::string url) { self.SetBackground(std::move(url)); })
      .Method("SetWidth", &ExList::SetWidth)
      .Method("SetBound", &ExList::SetBound)
      .Method("Insert", &ExList::Insert)
      .Method("Clear", &ExList::Clear);
}

void BindHelpers(lua::State& state) {
  // The material property has no setter, so a script can work on the material it gets but not
  // replace it through this property.
  lua::Class<BlurBox, engine::Component>(state, "BlurBox")
      .Property("BlurBoxShader", [](const BlurBox& b) { return b.BlurBoxShader; },
                [](BlurBox& b, std::string shader) { b.BlurBoxShader = std::move(shader); })
      .Property("BlurSize", [](const BlurBox& b) { return b.BlurSize; }, [](BlurBox& b, float v) { b.BlurSize = v; })
      .Property("shaderUrl", [](const BlurBox& b) { return b.shaderUrl; },
                [](BlurBox& b, std::string url) { b.shaderUrl = std::move(url); })
      .Property("material", [](BlurBox& b) -> engine::Object* { return b.material(); })
      .Method("FourTapCone", &BlurBox::FourTapCone)
      .Method("OnDisable", [](BlurBox& b) { b.OnDisable(); });

  lua::Class<UIPanelClickMgr, engine::Component>(state, "UIPanelClickMgr")
      .Method("Isclick", &UIPanelClickMgr::Isclick);

  using Tween = engine::Tween;
  // Bound as Class<void>, so there is no instance to create and the shortcuts are static
  // functions. SetEase takes a plain integer, which must be the numeric value of an engine::Ease
  // entry. The longer OnComplete form also passes a self value on with the function.
  lua::Class<void>(state, "TweenUtils")
      .Static("TweenFloat", &TweenUtils::TweenFloat)
      .Static("TweenVector2", &TweenUtils::TweenVector2)
      .Static("TweenVector3", &TweenUtils::TweenVector3)
      .Static("SetEase", [](Tween& t, int ease) { t.SetEase(static_cast<engine::Ease>(ease)); })
      .Static("SetDelay", &TweenUtils::SetDelay)
      .Static("SetTarget", &TweenUtils::SetTarget)
      .Static("OnComplete", [](Tween& t, lua::Function func) { TweenUtils::OnComplete(t, std::move(func)); })
      .Static("OnComplete",
              [](Tween& t, lua::Function func, lua::Value self) { TweenUtils::OnComplete(t, std::move(func), std::move(self)); });
}

}  // namespace

// Classes described here name bases such as gui::Label and engine::Component, which is why the
// list entry has to come after the one that describes the gui classes.
void BindUi(lua::State& state) {
  BindRenderImage(state);
  BindExDrawImage(state);
  BindLists(state);
  BindHelpers(state);
  BindUiPackages(state);
  BindModelHolder(state);
}

// Hands over a function pointer and needs no Lua state, so it can run at start-up before one
// exists.
void RegisterUiLuaBindings() { lua::BindingList::Instance().Add("ui", &BindUi); }

}  // namespace Tessaro
