/*
 * Exposes the model holder and the fade component to Lua through class descriptions. Wrapper
 * lambdas stand where a script may leave arguments out or where XML arrives as text; they fill in
 * the defaults and forward to the C++ member. A holder made by a script is handed to the stage as
 * a unique_ptr, so the stage owns it and Lua works with a plain pointer.
 */
#include "ui/HolderBindings.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <pugixml.hpp>

#include "platform/gui/Stage.h"
#include "platform/lua/Class.h"
#include "ui/Ex3DHolder.h"
#include "world/npc/FadeInAndFadeOut.h"

namespace Tessaro {

void BindModelHolder(lua::State& state) {
  using Callback = Ex3DHolder::ModelCallback;
  using engine::Vector3;
  // Turns a missing function into an empty Callback, so the three SetModel variants receive one
  // type whether or not the script passed a handler.
  auto callback = [](std::optional<Callback> func) { return func ? std::move(*func) : Callback{}; };
  lua::Class<Ex3DHolder, gui::UIComponent>(state, "Ex3DHolder")
      .Constructor([]() -> engine::Object* { return gui::Stage::inst().Keep(std::make_unique<Ex3DHolder>()); })
      .Method("ConstructFromXML",
              [](Ex3DHolder& self, const std::string& xml) {
                pugi::xml_document document;
                // The parse result converts to false on malformed text, which therefore throws
                // before the holder is touched. The document is local to the lambda, so node
                // handles from it must not be kept after ConstructFromXML returns.
                if (!document.load_string(xml.c_str()))
                  throw std::invalid_argument("ConstructFromXML: the description is not XML");
                self.ConstructFromXML(document.document_element());
              })
      .Method("SetModel",
              [callback](Ex3DHolder& self, std::string uri, Vector3 scale, Vector3 eulerAngles, bool isListModel,
                         std::optional<Callback> func, std::optional<bool> check, std::optional<std::string> defaultUrl) {
                // A script that leaves them out gets check as false and an empty defaultUrl.
                self.SetModel(uri, scale, eulerAngles, isListModel, callback(std::move(func)), check.value_or(false),
                              defaultUrl.value_or(std::string()));
              })
      .Method("SetModelWithCheck",
              [callback](Ex3DHolder& self, Vector3 scale, Vector3 eulerAngles, bool isListModel,
                         std::optional<Callback> func, std::string uri, bool check, std::string defaultUrl) {
                // Here check and defaultUrl are required, and uri comes after the function, so a
                // call written for SetModel cannot simply be renamed.
                self.SetModelWithCheck(scale, eulerAngles, isListModel, callback(std::move(func)), uri, check,
                                       defaultUrl);
              })
      .Method("SetModelFromResource",
              [callback](Ex3DHolder& self, std::string uri, Vector3 scale, Vector3 eulerAngles, bool isListModel,
                         std::optional<Callback> func) {
                self.SetModelFromResource(uri, scale, eulerAngles, isListModel, callback(std::move(func)));
              })
      .Method("SetZ", &Ex3DHolder::SetZ)
      .Method("ModelVisible", &Ex3DHolder::ModelVisible)
      .Method("DisposeModel", &Ex3DHolder::DisposeModel)
      .Method("Dispose", [](Ex3DHolder& self) { self.Dispose(); })
      // Read only: the holder owns its model, so a model of the script's own would
      // be destroyed by it.
      .Property("Model", [](const Ex3DHolder& self) -> engine::Object* { return self.Model(); })
      .Property("ModelPosition", &Ex3DHolder::ModelPosition, &Ex3DHolder::setModelPosition)
      .Property("ModelScale", &Ex3DHolder::ModelScale, &Ex3DHolder::setModelScale)
      .Property("ModelEulerAngles", &Ex3DHolder::ModelEulerAngles, &Ex3DHolder::setModelEulerAngles);

  // The car code sets the flags; scripts may read and set them too.
  using world::FadeInAndFadeOut;
  lua::Class<FadeInAndFadeOut, engine::Component>(state, "FadeInAndFadeOut")
      .Field("IsFadeIn", &FadeInAndFadeOut::IsFadeIn)
      .Field("IsFadeOut", &FadeInAndFadeOut::IsFadeOut);
}

}  // namespace Tessaro
