#pragma once
// A UI component that shows one model (an instance of an object template) inside
// the UI's display list: the model is wrapped in a scene-object node that becomes
// the native object of the child graph "holder". The holder owns the model and the
// wrapper; a new load replaces the model when it completes, and only the latest
// request counts, so a slow earlier load never replaces a newer model, and a load
// that completes after DisposeModel or Dispose shows nothing. Main thread only.
//
// Without a model the position, scale and angle reads are zero and writes do nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DisplayNode.h"
#include "platform/gui/UIComponent.h"
#include "platform/lua/ScriptCallback.h"
#include "ui/TemplateLoader.h"

class Ex3DHolder : public gui::UIComponent {
 public:
  using ModelCallback = lua::ScriptCallback<engine::SceneObject*>;
  static constexpr float kModelDepth = 1000;
  static constexpr std::string_view kEmptyLog = "objs.Length=0 load bundle fail:";
  static constexpr std::string_view kNoTemplateLog = "prefab=null load bundle fail:";

  Ex3DHolder() = default;
  ~Ex3DHolder() override;
  std::string_view className() const override { return "Ex3DHolder"; }

  // The wrapper shown in holder (owned by holder), or none.
  gui::SceneObjectWrapper* m_goWrapper = nullptr;
  engine::Ref<gui::Graph> holder;
  engine::SceneObject* Model() const { return model_.get(); }

  engine::Vector3 ModelPosition() const;
  void setModelPosition(engine::Vector3 value);
  engine::Vector3 ModelScale() const;
  void setModelScale(engine::Vector3 value);
  engine::Vector3 ModelEulerAngles() const;
  void setModelEulerAngles(engine::Vector3 value);

  // The toolkit's construction, then the child "holder" as a graph.
  void ConstructFromXML(const pugi::xml_node& xml) override;
  // Loads the template at uri (or, with check, defaultUrl when the uri's bundle has
  // not been fetched into the extra assets and defaultUrl has two characters or
  // more) and shows it; func gets the model, or none when the load failed (logged
  // with the uri asked for) or a later request or a disposal overtook it.
  void SetModel(std::string_view uri, engine::Vector3 scale, engine::Vector3 eulerAngles, bool isListModel,
                ModelCallback func, bool check = false, std::string_view defaultUrl = {});
  void SetModelWithCheck(engine::Vector3 scale, engine::Vector3 eulerAngles, bool isListModel, ModelCallback func,
                         std::string_view uri, bool check, std::string_view defaultUrl);
  // From the built-in resources at the path uri, at once; a missing template is
  // logged and func gets none.
  void SetModelFromResource(std::string_view uri, engine::Vector3 scale, engine::Vector3 eulerAngles,
                            bool isListModel, ModelCallback func);
  // Replaces the model by a new instance of the template, placed at the component's
  // pivot, 1000 deep, with its z scale mirrored under a right-to-left root; a
  // building is shown by day.
  void LoadModel(const engine::SceneObject& original, engine::Vector3 scale, engine::Vector3 eulerAngles,
                 bool isListModel, bool psScale = false);
  void SetZ(float z);
  void ModelVisible(bool visible);
  // The wrapper and the model go; a load under way shows nothing.
  void DisposeModel();
  // The wrapper goes, the model stays.
  void Release();
  void Dispose() override;

 private:
  void Show(engine::SceneObject* original, engine::Vector3 scale, engine::Vector3 eulerAngles,
            const ModelCallback& func);

  engine::Ref<engine::SceneObject> model_;
  Tessaro::RequestToken requests_;
};
