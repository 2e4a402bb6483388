/*
 * Finds the font face for a name through state kept in one Registry. GetFont first lets
 * GetMulLanFontName pick the language, if none is set yet, and substitute the name; a package URL
 * then goes to PackageFontFace, and other names to the fonts map, which gains a face when it has
 * none. Faces are shared and constant, so a caller keeps the one it got even if the name is
 * registered anew.
 */
#include "platform/gui/text/FontRegistry.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/PackageItem.h"
#include "platform/gui/UIPackage.h"

namespace gui {
namespace {

struct Registry {
  std::map<std::string, FontEx> sLanFontFactory;
  std::string curLan;
  int lanType = -1;
  std::map<std::string, std::shared_ptr<const FontFace>> fonts;
  std::shared_ptr<const GlyphMetrics> defaultMetrics;
  std::function<std::string()> defaultLanguage;
  FontRegistry::PackageFontReader packageFontReader;
  // Fonts of package items (one per item, whichever URL named it), with the item
  // they were read from: an entry whose item is gone (its package removed) is
  // dropped on the next lookup, never taken for a new item at the same address.
  struct PackageFont {
    std::weak_ptr<PackageItem> item;
    std::shared_ptr<const FontFace> face;
  };
  std::map<const PackageItem*, PackageFont> packageFonts;
};

Registry& R() {
  static Registry registry;
  return registry;
}

// Sets both fields together without storing the preference, so a language taken from the default
// in GetMulLanFontName is not written back.
void SetLanguage(const std::string& lan) {
  R().curLan = lan;
  R().lanType = lan == "arb" ? 1 : 0;
}

}  // namespace

void FontEx::Add(const std::string& key, const std::string& value) {
  if (!fontNameMap) fontNameMap = std::make_unique<std::map<std::string, std::string>>();
  (*fontNameMap)[key] = value;
}

std::string FontEx::GetFont(const std::string& key) const {
  // One step only: with A mapped to B and B to C, asking for A gives B.
  if (fontNameMap)
    if (auto it = fontNameMap->find(key); it != fontNameMap->end()) return it->second;
  return key;
}

void FontRegistry::AddLanFont(const std::string& lan, const std::string& fontName, const std::string& subFontName) {
  R().sLanFontFactory[lan].Add(fontName, subFontName);
}

void FontRegistry::SetCurLan(const std::string& lan) {
  SetLanguage(lan);
  if (engine::Engine::TryGet()) {
    auto& prefs = engine::Engine::Get().prefs();
    prefs.SetString("lan", lan);
    prefs.Save();
  }
}

int FontRegistry::GetLanType() { return R().lanType; }

const std::string& FontRegistry::curLan() { return R().curLan; }

std::string FontRegistry::GetMulLanFontName(const std::string& fontName) {
  Registry& r = R();
  // An empty answer leaves curLan empty, so the next lookup asks again. An installed source
  // replaces the stored preference even when it answers nothing.
  if (r.curLan.empty()) {
    std::string lan;
    if (r.defaultLanguage)
      lan = r.defaultLanguage();
    else if (engine::Engine::TryGet())
      lan = engine::Engine::Get().prefs().GetString("lan");
    if (!lan.empty()) SetLanguage(lan);
  }
  if (auto it = r.sLanFontFactory.find(r.curLan); it != r.sLanFontFactory.end()) return it->second.GetFont(fontName);
  return fontName;
}

void FontRegistry::RegisterFont(const std::string& name, std::shared_ptr<const GlyphMetrics> metrics) {
  R().fonts[name] = std::make_shared<const FontFace>(FontFace{name, std::move(metrics)});
}

namespace {

std::shared_ptr<const GlyphMetrics> DefaultMetrics() {
  if (R().defaultMetrics) return R().defaultMetrics;
  // The aliasing constructor with an empty owner gives a non-null pointer that owns nothing, so
  // the static default metrics are never deleted.
  return std::shared_ptr<const GlyphMetrics>(std::shared_ptr<void>(), &FixedGlyphMetrics::Default());
}

std::shared_ptr<const FontFace> PackageFontFace(const std::string& url) {
  Registry& r = R();
  // Must run before the find below: a new item may sit at the address of a freed one, and the
  // stale entry would match it.
  std::erase_if(r.packageFonts, [](const auto& entry) { return entry.second.item.expired(); });
  const std::shared_ptr<PackageItem> item = UIPackage::GetItemShared(url);
  if (!item || item->type != PackageItemType::Font)
    return std::make_shared<const FontFace>(FontFace{url, DefaultMetrics()});
  if (auto it = r.packageFonts.find(item.get()); it != r.packageFonts.end()) return it->second.face;
  std::shared_ptr<const GlyphMetrics> metrics;
  if (r.packageFontReader) {
    try {
      metrics = r.packageFontReader(item->bytes(), url);
    } catch (const std::exception& e) {
      engine::Log::Warning("UI: the font " + url + " cannot be read: " + e.what());
    }
  }
  auto face = std::make_shared<const FontFace>(FontFace{item->url(), metrics ? std::move(metrics) : DefaultMetrics()});
  // The face is stored even when the default metrics stood in, so a file that failed is not read
  // again while its item lives.
  r.packageFonts[item.get()] = {item, face};
  return face;
}

}  // namespace

std::shared_ptr<const FontFace> FontRegistry::GetFont(const std::string& name) {
  const std::string substituted = GetMulLanFontName(name);
  if (substituted.starts_with(UIPackage::kUrlPrefix)) return PackageFontFace(substituted);
  Registry& r = R();
  if (auto it = r.fonts.find(substituted); it != r.fonts.end()) return it->second;
  auto font = std::make_shared<const FontFace>(FontFace{substituted, DefaultMetrics()});
  r.fonts[substituted] = font;
  return font;
}

// Package faces already stored keep their metrics, so a reader counts for an item only if it is
// set before that item's first lookup.
void FontRegistry::SetPackageFontReader(PackageFontReader reader) { R().packageFontReader = std::move(reader); }

void FontRegistry::SetDefaultMetrics(std::shared_ptr<const GlyphMetrics> metrics) {
  R().defaultMetrics = std::move(metrics);
}

void FontRegistry::SetDefaultLanguageSource(std::function<std::string()> source) {
  R().defaultLanguage = std::move(source);
}

// Drops the installed callbacks too, so the reader and the language source must be set again.
void FontRegistry::Reset() { R() = Registry{}; }

}  // namespace gui
