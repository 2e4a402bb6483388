/*
 * Chooses a class for a package item or element name and makes the object. For items, a setting in
 * the Extensions map comes first, then the item's type, then its extension name; the new object
 * gets its item, name and size before ConstructFromXML runs. For a component that call comes back
 * here for its children, so nested items are built depth first. Objects made by element name are
 * returned without these steps.
 */
#include "platform/gui/UIObjectFactory.h"

#include <pugixml.hpp>

#include <map>

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/Controls.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/Window.h"

namespace gui {

namespace {

// One of the two is used: a creator when set, otherwise the class name through the registry.
struct Extension {
  std::string className;
  UIObjectFactory::Creator creator;
};

// By item URL in its id form ("ui://" + package id + item id).
std::map<std::string, Extension, std::less<>>& Extensions() {
  static std::map<std::string, Extension, std::less<>> extensions;
  return extensions;
}

// Settings and lookups must meet on the same key, the item's own url(). A URL that finds no item
// is kept as written, so the name form needs its package to be present when the setting is made.
std::string CanonicalUrl(std::string_view url) {
  if (auto* item = UIPackage::GetItemByURL(url)) return item->url();
  return std::string(url);
}

std::unique_ptr<UIObject> FromRegistry(std::string_view className) {
  auto object = engine::ComponentRegistry::Instance().CreateObject(className);
  if (!object) return nullptr;
  if (auto* ui = dynamic_cast<UIObject*>(object.get())) {
    // The cast succeeded, so ownership moves to a pointer of the UI type; without the release both
    // pointers would free the object.
    object.release();
    return std::unique_ptr<UIObject>(ui);
  }
  engine::Log::Error(std::string("UI: class ") + std::string(className) + " is not a UI object");
  return nullptr;
}

}  // namespace

void UIObjectFactory::SetPackageItemExtension(std::string_view url, std::string className) {
  if (className.empty()) {
    Extensions().erase(CanonicalUrl(url));
    return;
  }
  // Replaces the whole entry, so the latest setting for an item wins, whether class name or
  // creator.
  Extensions()[CanonicalUrl(url)] = {std::move(className), nullptr};
}

void UIObjectFactory::SetPackageItemExtension(std::string_view url, Creator creator) {
  if (!creator) {
    Extensions().erase(CanonicalUrl(url));
    return;
  }
  Extensions()[CanonicalUrl(url)] = {{}, std::move(creator)};
}

void UIObjectFactory::Clear() { Extensions().clear(); }

// Names match exactly and in lower case; anything else gives none.
std::unique_ptr<UIObject> UIObjectFactory::NewObject(std::string_view type) {
  if (type == "image") return std::make_unique<Image>();
  if (type == "graph") return std::make_unique<Graph>();
  if (type == "loader") return std::make_unique<Loader>();
  if (type == "text") return std::make_unique<TextField>();
  if (type == "richtext") return std::make_unique<RichTextField>();
  if (type == "input") return std::make_unique<TextInput>();
  if (type == "component") return std::make_unique<UIComponent>();
  if (type == "label") return std::make_unique<Label>();
  if (type == "button") return std::make_unique<Button>();
  if (type == "combobox") return std::make_unique<ComboBox>();
  if (type == "window") return std::make_unique<Window>();
  return nullptr;
}

std::unique_ptr<UIObject> UIObjectFactory::NewObject(const std::shared_ptr<PackageItem>& item) {
  if (!item) return nullptr;
  std::unique_ptr<UIObject> object;
  // Checked before the item's type, so a setting also works for types that otherwise make no
  // object.
  if (auto it = Extensions().find(item->url()); it != Extensions().end()) {
    object = it->second.creator ? it->second.creator() : FromRegistry(it->second.className);
    if (!object) {
      engine::Log::Error("UI: no object of class " + it->second.className + " for " + item->url());
      return nullptr;
    }
  } else if (item->type == PackageItemType::Image || item->type == PackageItemType::MovieClip) {
    object = std::make_unique<Image>();
  } else if (item->type == PackageItemType::Component) {
    std::string ext = item->extension;
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (item->extension.empty()) object = std::make_unique<UIComponent>();
    else if (auto builtIn = NewObject(ext); builtIn && dynamic_cast<UIComponent*>(builtIn.get())) object = std::move(builtIn);
    else object = FromRegistry(item->extension);
    if (!object) {
      engine::Log::Error("UI: no object of class " + item->extension + " for " + item->url());
      return nullptr;
    }
  } else {
    return nullptr;
  }
  // Must come before ConstructFromXML, which reads the item to find the package its children come
  // from.
  object->packageItem_ = item;
  object->setName(item->name);
  object->SetSize(static_cast<float>(item->width), static_cast<float>(item->height));
  object->sourceWidth_ = object->width();
  object->sourceHeight_ = object->height();
  // SetSize returns early for a 0 by 0 item, so this pass makes sure the name reaches the node.
  object->ApplyToNode();
  const pugi::xml_node xml = item->type == PackageItemType::Component ? item->description() : pugi::xml_node();
  // The description may change the size; the source size set above stays the item's.
  object->ConstructFromXML(xml);
  return object;
}

}  // namespace gui
