#include "platform/gui/UIPackage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include <pugixml.hpp>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/NTexture.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIObjectFactory.h"

namespace gui {

// UIPackage befriends this class, which lets the free function Drop reach the private
// UnloadBundles.
class PackageRegistry {
 public:
  static void Unload(UIPackage& p) { p.UnloadBundles(); }
};

namespace {

// Read in both directions, so a type needs just one row here. Matching is exact and
// case-sensitive, and Unknown has no row because it is the fallback of both lookups.
constexpr std::pair<std::string_view, PackageItemType> kTypeNames[] = {
    {"image", PackageItemType::Image}, {"movieclip", PackageItemType::MovieClip},
    {"sound", PackageItemType::Sound}, {"component", PackageItemType::Component},
    {"atlas", PackageItemType::Atlas}, {"font", PackageItemType::Font},
    {"swf", PackageItemType::Swf},     {"misc", PackageItemType::Misc},
};

// The loaded packages, in load order. The toolkit keeps one registry per process.
std::vector<std::unique_ptr<UIPackage>>& Packages() {
  // Built on the first call, so it is ready even when another file's static initialiser loads a
  // package.
  static std::vector<std::unique_ptr<UIPackage>> packages;
  return packages;
}

// Removes the packages the predicate picks; their items may be held elsewhere, so
// they forget their owner first.
template <typename P>
void Drop(P&& pick) {
  // Picked packages move here first and stay alive until the function ends. A predicate comparing
  // with a string_view into a package's own id or name therefore stays valid for the whole pass,
  // and bundles are unloaded only once the list no longer holds their packages.
  std::vector<std::unique_ptr<UIPackage>> gone;
  std::erase_if(Packages(), [&](std::unique_ptr<UIPackage>& p) {
    if (!pick(*p)) return false;
    for (auto& item : p->items()) item->owner = nullptr;
    gone.push_back(std::move(p));
    return true;
  });
  for (auto& p : gone) PackageRegistry::Unload(*p);
}

// Takes exactly four numbers, so [8, 8, 80, 24] gives x 8, y 8, width 80, height 24. The name
// passed in "what" ends up in the exception text.
engine::Rect ReadRect(const nlohmann::json& value, const std::string& what) {
  if (!value.is_array() || value.size() != 4 || !std::all_of(value.begin(), value.end(), [](auto& v) { return v.is_number(); }))
    throw std::invalid_argument(what + " is not [x, y, width, height]");
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

}  // namespace

PackageItemType PackageItemTypeFromName(std::string_view name) {
  for (auto [n, t] : kTypeNames)
    if (n == name) return t;
  // An unrecognised name is not an error: the item is still registered, but the typed getters
  // below return nothing for it.
  return PackageItemType::Unknown;
}

std::string_view PackageItemTypeName(PackageItemType type) {
  for (auto [n, t] : kTypeNames)
    if (t == type) return n;
  return "unknown";
}

engine::AudioClip* PackageItem::audioClip() {
  if (type != PackageItemType::Sound) return nullptr;
  // An item kept after its package went keeps what it had loaded.
  engine::Object* asset = owner ? owner->LoadItemAsset(*this) : asset_.get();
  return dynamic_cast<engine::AudioClip*>(asset);
}

std::string PackageItem::url() const { return std::string(UIPackage::kUrlPrefix) + (owner ? owner->id() : "") + id; }

std::shared_ptr<NTexture> PackageItem::texture() {
  if (type != PackageItemType::Image && type != PackageItemType::MovieClip) return nullptr;
  // An emptied texture does not count as cached and is built again below, as long as the package
  // is still there.
  if (texture_ && !texture_->empty()) return texture_;
  if (!owner) return texture_;  // kept after its package went: what it had
  engine::Texture2D* atlas = nullptr;
  engine::Rect region = uvRect;
  // With an atlas id the pixels come from another item of the same package and uvRect says where.
  // Without one, the item's own file is the picture and uvRect is replaced by its full size.
  if (!atlasId.empty()) {
    if (auto atlasItem = owner->FindShared(atlasId))
      atlas = dynamic_cast<engine::Texture2D*>(owner->LoadItemAsset(*atlasItem));
  } else {
    atlas = dynamic_cast<engine::Texture2D*>(owner->LoadItemAsset(*this));
    if (atlas) region = {0, 0, static_cast<float>(atlas->width()), static_cast<float>(atlas->height())};
  }
  if (!atlas) return nullptr;
  // An atlas item described without a "rect", or with one of no area, shows the whole atlas.
  if (region.width <= 0 || region.height <= 0)
    region = {0, 0, static_cast<float>(atlas->width()), static_cast<float>(atlas->height())};
  texture_ = std::make_shared<NTexture>(atlas, region, rotated);
  return texture_;
}

std::span<const uint8_t> PackageItem::bytes() {
  if (type != PackageItemType::Font && type != PackageItemType::Misc) return {};
  // Nothing is kept from the package here, unlike the clip and texture getters: an ownerless item
  // yields an empty span. The span owns no memory, so the text asset must outlive its use.
  auto* text = owner ? dynamic_cast<engine::TextAsset*>(owner->LoadItemAsset(*this)) : nullptr;
  return text ? text->bytes() : std::span<const uint8_t>();
}

pugi::xml_node PackageItem::description() {
  if (type != PackageItemType::Component) return {};
  // The document is created before anything is loaded, so a missing or malformed description is
  // tried, and logged, once. Later calls find the empty document.
  if (!xml_) {
    xml_ = std::make_shared<pugi::xml_document>();
    auto* text = owner ? dynamic_cast<engine::TextAsset*>(owner->LoadItemAsset(*this)) : nullptr;
    if (text) {
      auto parsed = xml_->load_buffer(text->text().data(), text->text().size());
      if (!parsed) {
        engine::Log::Error("UI: the description of " + url() + " is malformed: " + parsed.description());
        // A failed pugixml parse can leave a partial tree; clearing it keeps callers from building
        // half a component.
        xml_->reset();
      }
    }
  }
  // For an empty document this is a null node. A real node is a handle into xml_, so it must not
  // be used after the item is gone.
  return xml_->document_element();
}

UIPackage* UIPackage::AddPackage(std::string_view description, AssetLookup assets) {
  // The last argument turns parse exceptions off: bad JSON comes back as a discarded value, which
  // fails the object test on the next line.
  nlohmann::json doc = nlohmann::json::parse(description, nullptr, false);
  if (!doc.is_object()) throw std::invalid_argument("a UI package description is a JSON object");
  auto package = std::make_unique<UIPackage>();
  package->id_ = doc.value("id", std::string());
  package->name_ = doc.value("name", std::string());
  if (package->id_.empty() || package->name_.empty())
    throw std::invalid_argument("a UI package needs an id and a name");
  package->assets_ = std::move(assets);
  if (auto items = doc.find("items"); items != doc.end()) {
    if (!items->is_array()) throw std::invalid_argument("\"items\" is a list");
    for (const auto& entry : *items) {
      if (!entry.is_object()) throw std::invalid_argument("an item is a JSON object");
      auto item = std::make_shared<PackageItem>();
      // A plain pointer that stays right when the unique_ptr moves into the list, because the
      // package object itself does not move.
      item->owner = package.get();
      item->id = entry.value("id", std::string());
      item->name = entry.value("name", std::string());
      if (item->id.empty()) throw std::invalid_argument("an item of package " + package->name_ + " has no id");
      // Ids must be unique within a package since URLs resolve through them. Names are not
      // checked; FindByName returns the first match.
      if (package->FindShared(item->id)) throw std::invalid_argument("item id " + item->id + " is used twice");
      item->type = PackageItemTypeFromName(entry.value("type", std::string()));
      item->width = entry.value("width", 0);
      item->height = entry.value("height", 0);
      item->file = entry.value("file", std::string());
      if (auto grid = entry.find("scale9grid"); grid != entry.end()) item->scale9Grid = ReadRect(*grid, "scale9grid");
      item->atlasId = entry.value("atlas", std::string());
      if (auto rect = entry.find("rect"); rect != entry.end()) item->uvRect = ReadRect(*rect, "rect");
      item->rotated = entry.value("rotated", false);
      item->extension = entry.value("extension", std::string());
      package->items_.push_back(std::move(item));
    }
  }
  // The description has passed its checks by now, so a rejected one leaves a loaded package with
  // the same id in place. Dropping must come before the push, or the new package would match its
  // own id. A replaced package loses its place and the new one goes last.
  Drop([&](const UIPackage& p) { return p.id() == package->id_; });
  auto& packages = Packages();
  packages.push_back(std::move(package));
  return packages.back().get();
}

void UIPackage::RemovePackage(std::string_view idOrName) {
  // Names may be shared between packages, so one call can remove several.
  Drop([&](const UIPackage& p) { return p.id() == idOrName || p.name() == idOrName; });
}

void UIPackage::RemoveAllPackages() {
  Drop([](const UIPackage&) { return true; });
}

UIPackage* UIPackage::GetById(std::string_view id) {
  for (auto& p : Packages())
    if (p->id_ == id) return p.get();
  return nullptr;
}

UIPackage* UIPackage::GetByName(std::string_view name) {
  // When two packages share a name, the one loaded earlier wins.
  for (auto& p : Packages())
    if (p->name_ == name) return p.get();
  return nullptr;
}

std::vector<UIPackage*> UIPackage::GetPackages() {
  // The copy survives changes to the list, but its pointers do not keep the packages alive.
  std::vector<UIPackage*> out;
  for (auto& p : Packages()) out.push_back(p.get());
  return out;
}

int UIPackage::GetPackageCount() { return static_cast<int>(Packages().size()); }

UIPackage* UIPackage::GetPackageAt(int index) {
  if (index < 0 || index >= GetPackageCount()) return nullptr;
  return Packages()[static_cast<size_t>(index)].get();
}

UIPackage* UIPackage::AddPackage(engine::AssetBundle* descriptionBundle, engine::AssetBundle* resourceBundle) {
  if (!descriptionBundle) return nullptr;
  auto* text = descriptionBundle->LoadAsset<engine::TextAsset>(kDescriptionAsset);
  if (!text) {
    engine::Log::Error("UI: bundle " + descriptionBundle->name() + " holds no " + std::string(kDescriptionAsset));
    return nullptr;
  }
  // Without a resource bundle the description bundle serves both roles. The lookup captures this
  // reference and tests it on each call, finding nothing once it is empty.
  engine::Ref<engine::AssetBundle> res(resourceBundle ? resourceBundle : descriptionBundle);
  // A package made again from bundles it already holds takes them over: replacing
  // the old one must not unload them.
  for (auto& p : Packages())
    std::erase_if(p->bundles_, [&](const engine::Ref<engine::AssetBundle>& b) {
      return b.get() == descriptionBundle || b.get() == res.get();
    });
  UIPackage* package = nullptr;
  try {
    package = AddPackage(text->text(), [res](std::string_view file, PackageItemType type) -> engine::Object* {
      auto* bundle = res.get();
      if (!bundle) return nullptr;
      // The item type picks the asset class asked for; fonts, components, misc and the remaining
      // types are read as text assets.
      switch (type) {
        case PackageItemType::Sound: return bundle->LoadAsset<engine::AudioClip>(file);
        case PackageItemType::Image:
        case PackageItemType::Atlas:
        case PackageItemType::MovieClip: return bundle->LoadAsset<engine::Texture2D>(file);
        default: return bundle->LoadAsset<engine::TextAsset>(file);
      }
    });
  } catch (const std::exception& e) {
    engine::Log::Error("UI: bundle " + descriptionBundle->name() + ": " + e.what());
    return nullptr;
  }
  package->bundles_.emplace_back(descriptionBundle);
  // A bundle in both roles is recorded once, so UnloadBundles does not unload it twice.
  if (resourceBundle && resourceBundle != descriptionBundle) package->bundles_.emplace_back(resourceBundle);
  return package;
}

void UIPackage::UnloadBundles() {
  // Objects still showing the package's pictures draw nothing from here on.
  for (auto& bundle : bundles_)
    if (auto* b = bundle.get()) b->Unload(true);
  bundles_.clear();
}

std::string UIPackage::GetItemURL(std::string_view packageName, std::string_view itemName) {
  auto* package = GetByName(packageName);
  auto item = package ? package->FindByName(itemName) : nullptr;
  return item ? item->url() : std::string();
}

UIObject* UIPackage::CreateObject(std::string_view itemName) {
  auto item = FindByName(itemName);
  auto object = item ? UIObjectFactory::NewObject(item) : nullptr;
  if (!object) {
    engine::Log::Warning("UI: package " + name_ + " makes no object " + std::string(itemName));
    return nullptr;
  }
  return Stage::inst().Keep(std::move(object));
}

UIObject* UIPackage::CreateObject(std::string_view packageName, std::string_view itemName) {
  auto* package = GetByName(packageName);
  if (!package) {
    engine::Log::Warning("UI: no package " + std::string(packageName));
    return nullptr;
  }
  return package->CreateObject(itemName);
}

UIObject* UIPackage::CreateObjectFromURL(std::string_view url) {
  auto item = GetItemShared(url);
  auto object = item && item->owner ? UIObjectFactory::NewObject(item) : nullptr;
  if (!object) {
    engine::Log::Warning("UI: no object for " + std::string(url));
    return nullptr;
  }
  return Stage::inst().Keep(std::move(object));
}

std::shared_ptr<PackageItem> UIPackage::FindShared(std::string_view itemId) const {
  for (auto& item : items_)
    if (item->id == itemId) return item;
  return nullptr;
}

std::shared_ptr<PackageItem> UIPackage::FindByName(std::string_view itemName) const {
  for (auto& item : items_)
    if (item->name == itemName) return item;
  return nullptr;
}

// The temporary shared_ptr ends here, so the result lives only as long as the package or another
// holder keeps the item.
PackageItem* UIPackage::GetItem(std::string_view itemId) const { return FindShared(itemId).get(); }
PackageItem* UIPackage::GetItemByName(std::string_view itemName) const { return FindByName(itemName).get(); }

std::shared_ptr<PackageItem> UIPackage::GetItemShared(std::string_view url) {
  if (!url.starts_with(kUrlPrefix)) return nullptr;
  std::string_view rest = url.substr(kUrlPrefix.size());
  // A slash means the name form. The first slash splits it, so an item name may contain further
  // ones.
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    auto* package = GetByName(rest.substr(0, slash));
    return package ? package->FindByName(rest.substr(slash + 1)) : nullptr;
  }
  // Nothing marks where the package id ends, so each package whose id starts the text is tried
  // until one has the rest as an item. With packages "ab" and "abc", "abcs0" looks for "cs0" in
  // the first and then "s0" in the second. The size test rules out an empty item id.
  for (auto& p : Packages())
    if (rest.size() > p->id_.size() && rest.starts_with(p->id_))
      if (auto item = p->FindShared(rest.substr(p->id_.size()))) return item;
  return nullptr;
}

PackageItem* UIPackage::GetItemByURL(std::string_view url) { return GetItemShared(url).get(); }

engine::Object* UIPackage::LoadItemAsset(PackageItem& item) {
  if (!item.loaded_) {
    // Set before the lookup runs, so a lookup that finds nothing is not repeated on later calls.
    item.loaded_ = true;
    if (assets_ && !item.file.empty()) item.asset_ = assets_(item.file, item.type);
  }
  return item.asset_.get();
}

}  // namespace gui
