#pragma once
// Language codes of the host and the choice of the starting language.

#include <string>
#include <string_view>
#include <vector>

namespace Tessaro {

// The engine's system-language name mapped to a language code; "en" for any other.
std::string_view DeviceLanguageCode(std::string_view systemLanguage);

// The entries of a comma-separated language list, in order.
std::vector<std::string_view> SplitLanguages(std::string_view list);

// The preference when the supported list has more than one entry and holds it
// exactly (case-sensitive); otherwise the channel's first language.
std::string ChooseDefaultLanguage(std::string_view supported, std::string_view first, std::string_view preference);

}  // namespace Tessaro
