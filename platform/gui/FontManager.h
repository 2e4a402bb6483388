#pragma once
// The fonts text fields ask for by name. A "ui://" name is a font item of a loaded
// package; other names are fonts registered by name; an unknown name gets a dynamic
// font of that name (drawn from the system's fonts), registered on first use.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/PackageItem.h"

namespace gui {

struct Font {
  std::string name;
  bool dynamic = true;
  std::shared_ptr<PackageItem> item;  // package fonts
};

class FontManager {
 public:
  static void RegisterFont(std::shared_ptr<Font> font, std::string alias = {});
  static void UnregisterFont(std::string_view name);
  // None only for a "ui://" name that is no font item.
  static std::shared_ptr<Font> GetFont(std::string_view name);
  static void Clear();
};

}  // namespace gui
