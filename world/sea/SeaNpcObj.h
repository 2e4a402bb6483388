#pragma once
// A sea NPC (an island or a vessel the player can tap): its id, its opened or
// not-opened look, its tap area (a box collider on its own object) and its name
// label, shown by the first UI panel below it.
//
// Template fields: "npcId", "notOpenState", "hasOpenState" (paths below the NPC).

#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/gui/UIComponent.h"
#include "platform/gui/UIPanel.h"

namespace world {

class SeaNpcObj final : public engine::CloneableComponent<SeaNpcObj> {
 public:
  std::string_view className() const override { return "SeaNpcObj"; }

  engine::Ref<engine::SceneObject> notOpenState;
  engine::Ref<engine::SceneObject> hasOpenState;
  std::string npcId;
  engine::Ref<engine::BoxCollider2D> npcCollider;
  engine::Vector2 checkPoint;

  void setNpcOpen(bool value);
  void SetNpcId(std::string id) { npcId = std::move(id); }
  const std::string& GetNpcId() const { return npcId; }
  bool hasOpne() const { return _hasOpne; }

  // Whether the world point lies in the tap area; false without one.
  bool CheckPos(float x, float y);
  // The label's UI, taken from the first UI panel below the NPC; none without.
  gui::UIComponent* getComponent();
  // Sets the label's "title" text field; nothing without one.
  void SetNpcName(std::string_view name);

  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  bool _hasOpne = false;
  engine::Ref<gui::UIComponent> _mainView;
  engine::Ref<gui::UIPanel> _panel;
  std::string notOpenPath_, hasOpenPath_;
};

}  // namespace world
