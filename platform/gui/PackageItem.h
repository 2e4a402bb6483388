#pragma once
// One item of a UI package: an image, a sound, a component, an atlas... with the
// facts its description gives. Assets an item needs (a sound's clip, a texture) are
// looked up through the package when first asked for.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {
class AudioClip;
}

namespace gui {

class UIPackage;

enum class PackageItemType { Image, MovieClip, Sound, Component, Atlas, Font, Swf, Misc, Unknown };

// "image", "movieclip", "sound", "component", "atlas", "font", "swf", "misc".
PackageItemType PackageItemTypeFromName(std::string_view name);
std::string_view PackageItemTypeName(PackageItemType type);

class PackageItem {
 public:
  UIPackage* owner = nullptr;
  PackageItemType type = PackageItemType::Unknown;
  std::string id;
  std::string name;
  int width = 0;
  int height = 0;
  std::string file;                    // the asset the item's content is read from
  std::optional<engine::Rect> scale9Grid;  // nine-slice grid, item pixels
  // Images: the atlas item that holds the pixels and the place in it.
  std::string atlasId;
  engine::Rect uvRect;                 // atlas pixels
  bool rotated = false;
  std::string extension;               // class the object factory makes for it

  // A sound item's engine clip, loaded on first use; none for other items and for
  // a clip the package cannot find.
  engine::AudioClip* audioClip();

  std::string url() const;  // "ui://" + package id + item id

 private:
  friend class UIPackage;
  bool loaded_ = false;
  engine::Ref<engine::Object> asset_;
};

}  // namespace gui
