#pragma once
// The fonts text fields draw and measure with, by name, and the per-language
// substitution of font names. Every lookup passes the name through
// GetMulLanFontName first: a font asked for as "FontA" while the language is "cn"
// is the one registered as "FontA_cn" when AddLanFont("cn", "FontA", "FontA_cn")
// was called. A name no font was registered under gets a new font with the
// default metrics, registered under the substituted name. A "ui://" name (as
// asked for, or as the substitute) is a font item of a loaded package: its file is
// read by the package-font reader the text library installs, once per item, and
// the font goes with its package; a "ui://" name that is no font item (or a
// file the reader cannot read) measures with the default metrics, and is looked
// up again next time, since the package may come later.
//
// The current language is filled on the first lookup from the host's default
// language (installed with SetDefaultLanguageSource; without one, the stored
// preference "lan") and set by SetCurLan, which also stores and saves "lan".
// GetLanType follows every change: 1 for "arb", 0 for any other language, -1
// before one is set. Process-wide; main thread only.

#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gui/text/GlyphMetrics.h"

namespace gui {

// Font-name substitutions of one language.
class FontEx {
 public:
  void Add(const std::string& key, const std::string& value);
  // The mapped name, or key itself when unmapped.
  std::string GetFont(const std::string& key) const;

 private:
  std::unique_ptr<std::map<std::string, std::string>> fontNameMap;  // made on the first Add
};

struct FontFace {
  std::string name;
  std::shared_ptr<const GlyphMetrics> metrics;
};

class FontRegistry {
 public:
  static void AddLanFont(const std::string& lan, const std::string& fontName, const std::string& subFontName);
  static void SetCurLan(const std::string& lan);
  static int GetLanType();
  static std::string GetMulLanFontName(const std::string& fontName);
  static const std::string& curLan();

  static void RegisterFont(const std::string& name, std::shared_ptr<const GlyphMetrics> metrics);
  // The font for a requested name (substituted first); never none.
  static std::shared_ptr<const FontFace> GetFont(const std::string& name);

  // Metrics of fonts made on demand; none: FixedGlyphMetrics::Default().
  static void SetDefaultMetrics(std::shared_ptr<const GlyphMetrics> metrics);
  // The host's default language (which validates the stored preference).
  static void SetDefaultLanguageSource(std::function<std::string()> source);
  // Reads a package font item's file into metrics; none (or a throw) when it
  // cannot.
  using PackageFontReader =
      std::function<std::shared_ptr<const GlyphMetrics>(std::span<const uint8_t> bytes, const std::string& url)>;
  static void SetPackageFontReader(PackageFontReader reader);

  // Back to the start state (tests).
  static void Reset();
};

}  // namespace gui
