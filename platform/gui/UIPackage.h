#pragma once
// UI packages and the registry of the packages that are loaded. A package is
// described by a small JSON file (usually inside a bundle):
//
//   { "id": "k2x9a7b0", "name": "Common",
//     "items": [ { "id": "s0", "name": "click", "type": "sound", "file": "click" },
//                { "id": "i1", "name": "btn", "type": "image", "width": 96,
//                  "height": 40, "scale9grid": [8, 8, 80, 24], "atlas": "a0",
//                  "rect": [0, 0, 96, 40], "rotated": false },
//                { "id": "c2", "name": "Main", "type": "component", "width": 640,
//                  "height": 960, "extension": "Tessaro.SomeList" } ] }
//
// Component items name an XML file (its root element is the component's
// description, see UIComponent); image items name an atlas item and a region of it,
// or a picture file of their own. A package made from bundles reads its description
// from the text asset "package.ui" of the description bundle and its item files from
// the resource bundle; removing the package unloads both bundles.
//
// Items are addressed by URL: "ui://" + package id + item id, or
// "ui://" + package name + "/" + item name. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/gui/PackageItem.h"

namespace engine {
class AssetBundle;
}

namespace gui {

class UIObject;

class UIPackage {
 public:
  // Finds the asset a package's item file names (a clip, a texture...), or none.
  using AssetLookup = std::function<engine::Object*(std::string_view file, PackageItemType type)>;

  static constexpr std::string_view kUrlPrefix = "ui://";

  // Registers a package from its description; a package with the same id is
  // replaced. Throws std::invalid_argument for a malformed description.
  static UIPackage* AddPackage(std::string_view description, AssetLookup assets);
  // From bundles (the same bundle may be both); none, logged, when the description
  // bundle has no description or a malformed one.
  static UIPackage* AddPackage(engine::AssetBundle* descriptionBundle, engine::AssetBundle* resourceBundle);
  static constexpr std::string_view kDescriptionAsset = "package.ui";

  // Removal is safe while a walk by index runs over the live list: later packages
  // move down one place.
  static void RemovePackage(std::string_view idOrName);
  static void RemoveAllPackages();
  static UIPackage* GetById(std::string_view id);
  static UIPackage* GetByName(std::string_view name);
  static std::vector<UIPackage*> GetPackages();  // a copy of the list
  // The live list, by index.
  static int GetPackageCount();
  static UIPackage* GetPackageAt(int index);

  // New objects of an item, kept by the stage until they are added somewhere; none
  // (logged) when the package or item is missing or makes no object.
  static UIObject* CreateObject(std::string_view packageName, std::string_view itemName);
  static UIObject* CreateObjectFromURL(std::string_view url);
  static std::string GetItemURL(std::string_view packageName, std::string_view itemName);
  UIObject* CreateObject(std::string_view itemName);

  // The item a URL names; none for a URL that names no item of a loaded package.
  static PackageItem* GetItemByURL(std::string_view url);
  static std::shared_ptr<PackageItem> GetItemShared(std::string_view url);

  const std::string& id() const { return id_; }
  const std::string& name() const { return name_; }
  PackageItem* GetItem(std::string_view itemId) const;
  PackageItem* GetItemByName(std::string_view itemName) const;
  const std::vector<std::shared_ptr<PackageItem>>& items() const { return items_; }

  // The asset an item's file names, through the package's lookup.
  engine::Object* LoadItemAsset(PackageItem& item);

  std::shared_ptr<PackageItem> FindShared(std::string_view itemId) const;
  std::shared_ptr<PackageItem> FindByName(std::string_view itemName) const;

 private:
  friend class PackageRegistry;
  void UnloadBundles();

  std::string id_;
  std::string name_;
  std::vector<std::shared_ptr<PackageItem>> items_;
  AssetLookup assets_;
  std::vector<engine::Ref<engine::AssetBundle>> bundles_;
};

}  // namespace gui
