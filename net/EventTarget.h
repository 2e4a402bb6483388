#pragma once
// What the event bus calls: a target that resolves its operations by name. This
// stands in for looking a method up by reflection; `BindOperation` adapts an
// ordinary member function, converting the bus values to its parameter types.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "net/EventArgs.h"

namespace Pello {

using EventHandler = std::function<void(const EventArgs&)>;

// The received-packet path's own handler: called once per packet of a batch with
// the packet's fields and the payload the scripts see, without building an
// argument list. A target that has none gets each packet as an argument list.
class PacketHandler {
 public:
  virtual void OnPacket(std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> payload) = 0;

 protected:
  ~PacketHandler() = default;
};

class EventTarget {
 public:
  EventTarget() = default;
  EventTarget(const EventTarget&) = delete;
  EventTarget& operator=(const EventTarget&) = delete;
  // Withdraws every registration of this target from both directions, so no
  // queued delivery can reach a destroyed target.
  virtual ~EventTarget();

  // The operation of that name, or an empty handler when the target has none.
  virtual EventHandler ResolveEventOperation(std::string_view operation) = 0;
  // The packet handler of that operation, or none.
  virtual PacketHandler* ResolvePacketOperation(std::string_view operation) { return nullptr; }
  // The target's text form, for log lines.
  virtual std::string EventTargetText() const = 0;
};

// Adapts `target->method(args...)`; a result is dropped. A call whose argument
// count or kinds do not fit throws std::invalid_argument (logged by the bus like
// any handler error).
template <typename T, typename R, typename... A>
EventHandler BindOperation(T* target, R (T::*method)(A...)) {
  return [target, method](const EventArgs& args) {
    if (args.size() != sizeof...(A))
      throw std::invalid_argument("parameter count mismatch: " + std::to_string(sizeof...(A)) +
                                  " expected, " + std::to_string(args.size()) + " given");
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (target->*method)(args.Get<std::decay_t<A>>(I)...);
    }(std::index_sequence_for<A...>{});
  };
}

}  // namespace Pello
