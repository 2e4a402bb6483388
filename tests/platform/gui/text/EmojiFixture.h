#pragma once
// A UI package "emoji" with the given items (32 by 32 images named by code point).

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/gui/UIPackage.h"

namespace gui::testing_emoji {

inline UIPackage* AddEmojiPackage(const std::vector<std::string>& names, const std::string& id = "em01") {
  std::string items;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) items += ",";
    items += fmt::format(R"({{ "id": "e{}", "name": "{}", "type": "image", "width": 32, "height": 32 }})", i, names[i]);
  }
  return UIPackage::AddPackage(fmt::format(R"({{ "id": "{}", "name": "emoji", "items": [{}] }})", id, items),
                               [](std::string_view, PackageItemType) -> engine::Object* { return nullptr; });
}

}  // namespace gui::testing_emoji
