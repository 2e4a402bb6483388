/*
 * Holds one setter, built on first use, and passes each request straight on; nothing is queued for
 * a later setter.
 */
#include "core/TextSwitches.h"

namespace Tessaro {
namespace {
TextHandlingSwitch& Setter() {
  static TextHandlingSwitch setter;
  return setter;
}
}  // namespace

void SetTextHandlingSwitch(TextHandlingSwitch setter) { Setter() = std::move(setter); }

void SwitchOnTextHandling(TextHandling handling) {
  if (auto& setter = Setter()) setter(handling);
}

}  // namespace Tessaro
