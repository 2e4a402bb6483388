#include "platform/gui/UIPackage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "platform/engine/assets/Assets.h"

namespace gui {

namespace {

constexpr std::pair<std::string_view, PackageItemType> kTypeNames[] = {
    {"image", PackageItemType::Image}, {"movieclip", PackageItemType::MovieClip},
    {"sound", PackageItemType::Sound}, {"component", PackageItemType::Component},
    {"atlas", PackageItemType::Atlas}, {"font", PackageItemType::Font},
    {"swf", PackageItemType::Swf},     {"misc", PackageItemType::Misc},
};

// The loaded packages, in load order. The toolkit keeps one registry per process.
std::vector<std::unique_ptr<UIPackage>>& Packages() {
  static std::vector<std::unique_ptr<UIPackage>> packages;
  return packages;
}

// Removes the packages the predicate picks; their items may be held elsewhere, so
// they forget their owner first.
template <typename P>
void Drop(P&& pick) {
  std::erase_if(Packages(), [&](const std::unique_ptr<UIPackage>& p) {
    if (!pick(*p)) return false;
    for (auto& item : p->items()) item->owner = nullptr;
    return true;
  });
}

engine::Rect ReadRect(const nlohmann::json& value, const std::string& what) {
  if (!value.is_array() || value.size() != 4 || !std::all_of(value.begin(), value.end(), [](auto& v) { return v.is_number(); }))
    throw std::invalid_argument(what + " is not [x, y, width, height]");
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

}  // namespace

PackageItemType PackageItemTypeFromName(std::string_view name) {
  for (auto [n, t] : kTypeNames)
    if (n == name) return t;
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

UIPackage* UIPackage::AddPackage(std::string_view description, AssetLookup assets) {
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
      item->owner = package.get();
      item->id = entry.value("id", std::string());
      item->name = entry.value("name", std::string());
      if (item->id.empty()) throw std::invalid_argument("an item of package " + package->name_ + " has no id");
      if (package->Find(item->id)) throw std::invalid_argument("item id " + item->id + " is used twice");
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
  Drop([&](const UIPackage& p) { return p.id() == package->id_; });
  auto& packages = Packages();
  packages.push_back(std::move(package));
  return packages.back().get();
}

void UIPackage::RemovePackage(std::string_view idOrName) {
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
  for (auto& p : Packages())
    if (p->name_ == name) return p.get();
  return nullptr;
}

std::vector<UIPackage*> UIPackage::GetPackages() {
  std::vector<UIPackage*> out;
  for (auto& p : Packages()) out.push_back(p.get());
  return out;
}

std::shared_ptr<PackageItem> UIPackage::Find(std::string_view itemId) const {
  for (auto& item : items_)
    if (item->id == itemId) return item;
  return nullptr;
}

std::shared_ptr<PackageItem> UIPackage::FindByName(std::string_view itemName) const {
  for (auto& item : items_)
    if (item->name == itemName) return item;
  return nullptr;
}

PackageItem* UIPackage::GetItem(std::string_view itemId) const { return Find(itemId).get(); }
PackageItem* UIPackage::GetItemByName(std::string_view itemName) const { return FindByName(itemName).get(); }

std::shared_ptr<PackageItem> UIPackage::GetItemShared(std::string_view url) {
  if (!url.starts_with(kUrlPrefix)) return nullptr;
  std::string_view rest = url.substr(kUrlPrefix.size());
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    auto* package = GetByName(rest.substr(0, slash));
    return package ? package->FindByName(rest.substr(slash + 1)) : nullptr;
  }
  for (auto& p : Packages())
    if (rest.size() > p->id_.size() && rest.starts_with(p->id_))
      if (auto item = p->Find(rest.substr(p->id_.size()))) return item;
  return nullptr;
}

PackageItem* UIPackage::GetItemByURL(std::string_view url) { return GetItemShared(url).get(); }

engine::Object* UIPackage::LoadItemAsset(PackageItem& item) {
  if (!item.loaded_) {
    item.loaded_ = true;
    if (assets_ && !item.file.empty()) item.asset_ = assets_(item.file, item.type);
  }
  return item.asset_.get();
}

}  // namespace gui
