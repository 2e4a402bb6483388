#pragma once
// Makes UI objects for package items and description elements. An item URL can be
// given a class of its own: a class name registered in the engine's class registry
// (engine::ComponentRegistry::RegisterObject) or a creator. Otherwise the item's
// type chooses: an image makes an Image; a component makes the class its
// "extension" names ("Button", "Label", "ComboBox", "Window", or a registered class
// name), or a plain component. After construction the factory calls
// ConstructFromXML with the component item's description.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/PackageItem.h"
#include "platform/gui/UIObject.h"

namespace gui {

class UIObjectFactory {
 public:
  using Creator = std::function<std::unique_ptr<UIObject>()>;

  // The class for an item; the URL may use the package's name ("ui://Main/Card").
  // An empty name removes the setting.
  static void SetPackageItemExtension(std::string_view url, std::string className);
  static void SetPackageItemExtension(std::string_view url, Creator creator);
  static void Clear();

  // A new object for the item, constructed from its description; none for items
  // that make no object (sounds, fonts...) or a class that cannot be made.
  static std::unique_ptr<UIObject> NewObject(const std::shared_ptr<PackageItem>& item);
  // A new object for a display list element name: "image", "graph", "loader",
  // "text", "richtext", "input", "component", "label", "button", "combobox".
  static std::unique_ptr<UIObject> NewObject(std::string_view type);
};

}  // namespace gui
