#pragma once
// The two-direction event bus between the socket threads and the main thread.
// Producers on any thread fire a named event; the bus queues one delivery per
// registered handler; the main thread drains a direction and calls the handlers
// outside the bus lock. "out" carries socket -> host/scripts, "in" host -> socket.
//
// A static facility: no instance, every operation is static.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/EventArgs.h"
#include "net/EventTarget.h"
#include "net/PacketBatch.h"

namespace Pello {

// One registered handler. Deregistering clears `live`, so deliveries already
// queued for it are dropped instead of reaching a target that may be gone; the
// record itself is kept until no queued delivery can point at it.
struct Pair {
  EventTarget* obj = nullptr;  // compared by identity
  std::string funcname;
  EventHandler method;
  PacketHandler* packets = nullptr;  // the target's packet handler, when it has one
  std::atomic<bool> live{true};
};

// One queued delivery: an argument list for one handler, or a batch of received
// packets, each for every handler of its name in turn (`info`, then `more`), with
// how far a paused drain got.
struct EventObj {
  const Pair* info = nullptr;
  EventArgs args;
  net::PacketBatchPtr packets{};
  std::vector<const Pair*> more{};
  std::size_t packet = 0;
  std::size_t handler = 0;
};

class Event {
 public:
  enum class Direction { Out, In };

  static bool registerOut(std::string_view name, EventTarget& target, std::string_view funcname);
  static bool registerIn(std::string_view name, EventTarget& target, std::string_view funcname);
  static bool deregisterOut(std::string_view name, EventTarget& target, std::string_view funcname);
  static bool deregisterIn(std::string_view name, EventTarget& target, std::string_view funcname);
  // Every handler of the target under every name of that direction; always true.
  static bool deregisterOut(EventTarget& target);
  static bool deregisterIn(EventTarget& target);
  // Whether the name was ever registered (also when its list is empty now).
  static bool hasRegisterOut(std::string_view name);
  static bool hasRegisterIn(std::string_view name);

  static void fireOut(std::string_view name, EventArgs args);
  static void fireIn(std::string_view name, EventArgs args);
  // Inbound first, then outbound.
  static void fireAll(std::string_view name, const EventArgs& args);
  // Fires `name` once per argument list, in order, under one lock: a socket thread
  // hands over every packet of a read at once. The lists are moved from.
  static void fireOutBatch(std::string_view name, std::span<EventArgs> batch);
  // Fires `name` outbound once per packet of the batch, as (event type, net call,
  // byte string), in order, as one delivery: the packets of one read cost one lock
  // and one queue entry. Handlers with a packet handler get the payload in place.
  static void fireOutPackets(std::string_view name, net::PacketBatchPtr packets);

  // Drain a direction on the calling (main) thread. A drain called from inside a
  // handler of the same direction returns at once; the outer drain goes on.
  static void processOutEvents();
  static void processInEvents();

  static void pause();
  static void resume();
  static bool isPause();

  // Drops every fired and in-progress delivery of both directions and resumes.
  static void clearFiredEvents();
  // Forgets every handler, then clearFiredEvents.
  static void clear();

  static void monitor_Enter(Direction lock);
  static void monitor_Exit(Direction lock);

  // Deliveries fired and not yet made on a direction (held ones included).
  static std::size_t pendingCount(Direction direction);
  // Byte-string bytes those deliveries hold (per delivery).
  static std::size_t pendingBytes(Direction direction);
};

}  // namespace Pello
