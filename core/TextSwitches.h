#pragma once
// The text renderer's process-wide Turkish and Russian text handling, switched on
// (never off) by the default-language read. The UI toolkit installs the setter of
// its switches; until one is installed, a request reaches nothing.

#include <functional>

namespace Tessaro {

enum class TextHandling { Turkish, Russian };

using TextHandlingSwitch = std::function<void(TextHandling)>;

void SetTextHandlingSwitch(TextHandlingSwitch setter);
void SwitchOnTextHandling(TextHandling handling);

}  // namespace Tessaro
