/*
 * Resolves font names to shared Font objects in two ways. Names with the package prefix are looked
 * up in UIPackage and never enter the map; other names live in one function-local map, which
 * GetFont fills when a name is missing.
 */
#include "platform/gui/FontManager.h"

#include "platform/gui/UIPackage.h"

namespace gui {

namespace {
std::map<std::string, std::shared_ptr<Font>, std::less<>>& Fonts() {
  static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
  return fonts;
}
}  // namespace

void FontManager::RegisterFont(std::shared_ptr<Font> font, std::string alias) {
  if (!font) return;
  // The key is taken before the font is moved into the map, since an empty alias reads font->name.
  std::string key = alias.empty() ? font->name : std::move(alias);
  Fonts()[key] = std::move(font);
}

void FontManager::UnregisterFont(std::string_view name) {
  if (auto it = Fonts().find(name); it != Fonts().end()) Fonts().erase(it);
}

std::shared_ptr<Font> FontManager::GetFont(std::string_view name) {
  if (name.starts_with(UIPackage::kUrlPrefix)) {
    auto item = UIPackage::GetItemShared(name);
    if (!item || item->type != PackageItemType::Font) return nullptr;
    return std::make_shared<Font>(Font{item->name, false, item});
  }
  if (auto it = Fonts().find(name); it != Fonts().end()) return it->second;
  auto font = std::make_shared<Font>(Font{std::string(name), true, nullptr});
  Fonts()[std::string(name)] = font;
  return font;
}

void FontManager::Clear() { Fonts().clear(); }

}  // namespace gui
