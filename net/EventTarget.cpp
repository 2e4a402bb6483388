/*
 * Withdraws a dying target from both bus directions, outbound first.
 */
#include "net/EventTarget.h"

#include "net/Event.h"

namespace Pello {

EventTarget::~EventTarget() {
  Event::deregisterOut(*this);
  Event::deregisterIn(*this);
}

}  // namespace Pello
