/*
 * Maps the names that descriptors and scripts use to type tokens, comparing them exactly, case
 * included.
 */
#include "platform/engine/assets/AssetType.h"

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

std::optional<AssetType> AssetType::FromName(std::string_view name) {
  if (name == "TextAsset") return Of<TextAsset>();
  if (name == "Texture2D") return Of<Texture2D>();
  if (name == "Sprite") return Of<Sprite>();
  if (name == "AudioClip") return Of<AudioClip>();
  if (name == "Material") return Of<Material>();
  // Here the name and the class differ: object templates are SceneObject instances.
  if (name == "GameObject") return Of<SceneObject>();
  if (name == "AssetBundleManifest") return Of<AssetBundleManifest>();
  // Object is the common base, so this token accepts every asset.
  if (name == "Object") return Of<Object>();
  return std::nullopt;
}

}  // namespace engine
