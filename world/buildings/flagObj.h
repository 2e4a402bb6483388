#pragma once
// A map's flag: the flag texture goes onto the cloth (a skinned mesh renderer)
// through a material made by the resource manager, and the pole shows a sprite
// loaded by URL. Only the reply to the latest request of each kind is shown, so a
// slow earlier load never replaces a newer flag or pole. Main thread only.
//
// Template fields: "sr" and "srr" (paths below the flag to the objects of the pole's
// sprite renderer and the cloth's renderer), "mat" (a material asset reference).

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/render/Renderer.h"

namespace world {

class flagObj final : public engine::CloneableComponent<flagObj> {
 public:
  std::string_view className() const override { return "flagObj"; }

  engine::Ref<engine::SpriteRenderer> sr;
  engine::Ref<engine::SkinnedMeshRenderer> srr;
  engine::Ref<engine::Material> mat;
  // The URL of the latest pole request.
  std::string poleUrl;

  // Asks for the flag texture's material at url; the cloth takes it when it is the
  // reply to the latest flag request and carries a texture (a failed load leaves
  // the cloth as it was). Activates the pole. Nothing without mat and srr.
  void SetFlag(const std::string& url);
  // Activates the pole and asks for its sprite at url. Nothing without sr.
  void SetFlagPole(const std::string& url);

  // The sprite a pole reply names: none for no objects; the one object when it is a
  // sprite; among several, the first sprite whose lower-cased name is the wanted name.
  static engine::Sprite* ChooseSprite(const std::vector<engine::Object*>& objects, std::string_view wantedName);

  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  std::string flagUrl_;  // the URL of the latest flag request
  std::string srPath_, srrPath_;
};

}  // namespace world
