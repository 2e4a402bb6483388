#pragma once
// The two text-asset loaders of Tessaro.Util for scripts: the translated UI strings
// (XML) and a JSON file, each one text asset of a bundle named by an asset URI
// ("config/lang@strings"). Both load through the resource manager, unload the bundle
// afterwards (keeping loaded objects) and never raise: a missing asset, a missing
// resource manager or a bad URI is logged and still calls back. Main thread.

#include <string>
#include <string_view>

#include "platform/lua/ScriptCallback.h"

namespace Tessaro::Util {

// Set once GetLanguage has installed a string table; never cleared.
extern bool loadFinish;

// Installs the asset's XML as the UI toolkit's translated strings and sets
// loadFinish. Malformed XML is logged as an error and leaves the strings as they
// were. Then the bundle is unloaded and func (when given) is called with nothing.
void GetLanguage(std::string_view uri, lua::ScriptCallback<> func);

// Calls func (when given) with the asset's text, or with "{}" when there is no such
// text asset, then unloads the bundle.
void GetjsonFile(std::string_view uri, lua::ScriptCallback<std::string> func);

}  // namespace Tessaro::Util
