/*
 * Loads a flag's cloth material and pole sprite by URL and puts each on its renderer when the
 * reply arrives. Both setters remember the URL they asked for and give the loader a callback that
 * holds a Ref to the flag; the callback drops the reply if the flag is gone or the remembered URL
 * has changed. Outside bundle mode the pole sprite is loaded within the call instead.
 */
#include "world/buildings/flagObj.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/AppConst.h"
#include "core/AssetSource.h"
#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"
#include "resources/BundleUri.h"
#include "world/sea/detail/ScenePath.h"

namespace world {

void flagObj::SetFlag(const std::string& url) {
  if (!mat || !srr) return;
  // Stored before the load is requested, so a callback that ran within the call would already find
  // its own URL here.
  flagUrl_ = url;
  engine::Ref<flagObj> self(this);
  Tessaro::AssetSource::LoadMaterial(url, mat.get(), [self, url](engine::Material* material) {
    if (!self || !self->srr || self->flagUrl_ != url) return;
    // A failed load still answers with a material, one without a texture.
    if (!material || !material->mainTexture()) return;
    self->srr->setMaterial(material);
  });
  if (sr) sr->sceneObject()->SetActive(true);
}

engine::Sprite* flagObj::ChooseSprite(const std::vector<engine::Object*>& objects, std::string_view wantedName) {
  if (objects.empty()) return nullptr;
  if (objects.size() == 1) return dynamic_cast<engine::Sprite*>(objects.front());
  for (auto* object : objects) {
    auto* sprite = dynamic_cast<engine::Sprite*>(object);
    // Only the object's name is lowered, so wantedName has to arrive in lower case: a sprite named
    // Pole_A matches pole_a.
    if (sprite && engine::AsciiLower(sprite->name()) == wantedName) return sprite;
  }
  return nullptr;
}

void flagObj::SetFlagPole(const std::string& url) {
  if (!sr) return;
  sr->sceneObject()->SetActive(true);
  poleUrl = url;
  if (!Tessaro::AppConst::LuaBundleMode) {
    auto sprites = Tessaro::Util::LoadAllAsset<engine::Sprite>(url);
    // The first sprite found is taken; an empty result leaves the pole as it was.
    if (!sprites.empty()) sr->setSprite(sprites.front());
    return;
  }
  std::string bundleName, assetName, subAssetName;
  try {
    Tessaro::Util::ParseBundleAssetURI(url, bundleName, assetName, subAssetName);
  } catch (const std::invalid_argument& e) {
    // The request ends here, but poleUrl already holds the bad URL, so a pending reply for a
    // different URL is dropped too.
    engine::Log::Error(e.what());
    return;
  }
  // A sub-asset part names the sprite inside the asset; else the asset's own name.
  std::string wanted = subAssetName.empty() ? assetName : subAssetName;
  engine::Ref<flagObj> self(this);
  Tessaro::AssetSource::LoadSprites(
      bundleName, assetName, url,
      [self, wanted = std::move(wanted)](const std::vector<engine::Object*>& objects, const std::string& requestUrl) {
        if (!self || !self->sr) return;
        engine::Sprite* sprite = ChooseSprite(objects, wanted);
        if (self->poleUrl != requestUrl) return;  // an older request's reply
        self->sr->setSprite(sprite);
      });
}

void flagObj::Awake() {
  if (!srPath_.empty())
    if (auto* object = detail::ResolvePath(*this, srPath_)) sr = object->GetComponent<engine::SpriteRenderer>();
  if (!srrPath_.empty())
    if (auto* object = detail::ResolvePath(*this, srrPath_)) srr = object->GetComponent<engine::SkinnedMeshRenderer>();
}

void flagObj::Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) {
  srPath_ = detail::ReadPath(fields, "sr", srPath_);
  srrPath_ = detail::ReadPath(fields, "srr", srrPath_);
  if (auto it = fields.find("mat"); it != fields.end() && it->is_string()) {
    // The cast also gives null for an asset of another type; SetFlag then does nothing.
    mat = dynamic_cast<engine::Material*>(assets.Resolve(it->get<std::string>()));
    if (!mat) engine::Log::Errorf("flagObj: mat '{}' is not a material", it->get<std::string>());
  }
}

}  // namespace world
