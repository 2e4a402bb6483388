#pragma once
// HTML colour strings: "#RRGGBB" or "#RRGGBBAA" (hex digits of either case).

#include <optional>
#include <string_view>

#include "platform/engine/core/Math.h"

namespace world {

// The colour, or none when the text is not one of the two forms.
std::optional<engine::Color> ParseHtmlColor(std::string_view text);

}  // namespace world
