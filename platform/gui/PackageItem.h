#pragma once
// One item of a UI package: an image, a sound, a component, an atlas... with the
// facts its description gives. Assets an item needs (a sound's clip, a texture) are
// looked up through the package when first asked for.

#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {
class AudioClip;
}
namespace pugi {
class xml_document;
class xml_node;
}

namespace gui {

class UIPackage;
class NTexture;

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

  // An image's texture: its region of the atlas item (or the whole of its own
  // file), made on first use and shared by every holder. None for other items and
  // for pixels the package cannot find.
  std::shared_ptr<NTexture> texture();
  // A component's description: the root element of the XML its file holds (an
  // empty node when there is none or it is malformed, which is logged once).
  pugi::xml_node description();
  // The bytes of a font's or a misc item's file; empty when the package has none.
  std::span<const uint8_t> bytes();

  std::string url() const;  // "ui://" + package id + item id

 private:
  friend class UIPackage;
  bool loaded_ = false;
  engine::Ref<engine::Object> asset_;
  std::shared_ptr<NTexture> texture_;
  std::shared_ptr<pugi::xml_document> xml_;
};

}  // namespace gui
