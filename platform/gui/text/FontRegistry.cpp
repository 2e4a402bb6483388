#include "platform/gui/text/FontRegistry.h"

#include "platform/engine/core/Engine.h"

namespace gui {
namespace {

struct Registry {
  std::map<std::string, FontEx> sLanFontFactory;
  std::string curLan;
  int lanType = -1;
  std::map<std::string, std::shared_ptr<const FontFace>> fonts;
  std::shared_ptr<const GlyphMetrics> defaultMetrics;
  std::function<std::string()> defaultLanguage;
};

Registry& R() {
  static Registry registry;
  return registry;
}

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

std::shared_ptr<const FontFace> FontRegistry::GetFont(const std::string& name) {
  const std::string substituted = GetMulLanFontName(name);
  Registry& r = R();
  if (auto it = r.fonts.find(substituted); it != r.fonts.end()) return it->second;
  std::shared_ptr<const GlyphMetrics> metrics = r.defaultMetrics;
  if (!metrics) metrics = std::shared_ptr<const GlyphMetrics>(std::shared_ptr<void>(), &FixedGlyphMetrics::Default());
  auto font = std::make_shared<const FontFace>(FontFace{substituted, std::move(metrics)});
  r.fonts[substituted] = font;
  return font;
}

void FontRegistry::SetDefaultMetrics(std::shared_ptr<const GlyphMetrics> metrics) {
  R().defaultMetrics = std::move(metrics);
}

void FontRegistry::SetDefaultLanguageSource(std::function<std::string()> source) {
  R().defaultLanguage = std::move(source);
}

void FontRegistry::Reset() { R() = Registry{}; }

}  // namespace gui
