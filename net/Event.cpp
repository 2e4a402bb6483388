#include "net/Event.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <vector>

#include "net/Dbg.h"

namespace Pello {
namespace {

using PairPtr = std::unique_ptr<Pair>;

// One direction's handler table, queues and lock. The lock is recursive so a
// thread holding it through monitor_Enter can still use the bus.
struct Side {
  const char* fireName;     // "fireOut" / "fireIn"
  const char* processName;  // "processOutEvents" / "processInEvents"
  std::recursive_mutex lock;
  std::map<std::string, std::vector<PairPtr>, std::less<>> events;
  // Deregistered handlers that queued deliveries may still point at; freed once
  // a drain has left both queues empty.
  std::vector<PairPtr> retired;
  std::vector<EventObj> fired;
  std::vector<EventObj> doing;  // held back by a pause; new fires go behind them
  std::size_t queuedBytes = 0;  // byte-string payload of `fired` and `doing`
  std::size_t queuedExtra = 0;  // deliveries of packet batches there, beyond one each
  // What waits, published after each change under the lock so that producers
  // and the drain can look without taking it.
  std::atomic<std::size_t> pendingCount{0};
  std::atomic<std::size_t> pendingBytes{0};
  // Bumped by clearFiredEvents so a drain in progress drops what it still holds.
  std::atomic<std::uint64_t> clearGeneration{0};
  std::atomic<bool> draining{false};
  std::vector<EventObj> batch;  // the drain's working list, reused between drains
  // Batches being built outside the lock: while any is, retired handlers stay.
  std::size_t building = 0;
  std::vector<std::vector<EventObj>> spare;  // emptied lists kept for the next batch
};

struct Bus {
  Side out{"fireOut", "processOutEvents", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  Side in{"fireIn", "processInEvents", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  std::atomic<bool> isPauseOut{false};
};

Bus& TheBus() {
  static Bus bus;
  return bus;
}

// Caller holds the lock.
void PublishLocked(Side& side) {
  side.pendingCount.store(side.fired.size() + side.doing.size() + side.queuedExtra, std::memory_order_release);
  side.pendingBytes.store(side.queuedBytes, std::memory_order_release);
}

Side& SideOf(Event::Direction d) { return d == Event::Direction::Out ? TheBus().out : TheBus().in; }

// `dropQueued` is false only when registering again: the deliveries already queued
// for the same target and operation still count.
bool Deregister(Side& side, std::string_view name, EventTarget& target, std::string_view funcname,
                bool dropQueued = true) {
  std::lock_guard lock(side.lock);
  auto it = side.events.find(name);
  if (it == side.events.end()) return false;
  auto& list = it->second;
  for (auto p = list.begin(); p != list.end(); ++p) {
    if ((*p)->obj == &target && (*p)->funcname == funcname) {
      // Registering again keeps the deliveries already queued for the same handler.
      if (dropQueued) (*p)->live.store(false, std::memory_order_release);
      side.retired.push_back(std::move(*p));
      list.erase(p);
      return true;
    }
  }
  return false;
}

bool Register(Side& side, std::string_view name, EventTarget& target, std::string_view funcname) {
  Deregister(side, name, target, funcname, false);
  EventHandler method = target.ResolveEventOperation(funcname);
  if (!method) {
    Dbg::ERROR_MSG("Event::register: " + target.EventTargetText() + " not found method[" +
                   std::string(funcname) + "]");
    return false;
  }
  auto pair = std::make_unique<Pair>();
  pair->obj = &target;
  pair->funcname = std::string(funcname);
  pair->method = std::move(method);
  pair->packets = target.ResolvePacketOperation(funcname);
  std::lock_guard lock(side.lock);
  auto it = side.events.find(name);
  if (it == side.events.end()) it = side.events.emplace(std::string(name), std::vector<PairPtr>{}).first;
  it->second.push_back(std::move(pair));
  return true;
}

void DeregisterAll(Side& side, EventTarget& target) {
  std::lock_guard lock(side.lock);
  for (auto& [name, list] : side.events) {
    for (auto i = list.size(); i-- > 0;) {
      if (list[i]->obj == &target) {
        list[i]->live.store(false, std::memory_order_release);
        side.retired.push_back(std::move(list[i]));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
}

using HandlerList = std::vector<PairPtr>;

// Byte-string bytes a delivery keeps alive.
std::size_t PayloadBytes(const EventArgs& args) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < args.size(); ++i)
    if (const auto* bytes = std::get_if<ByteString>(&args[i])) n += bytes->arraySize();
  return n;
}

// The handlers of a name, or none (logged). Caller holds the lock.
const HandlerList* HandlersLocked(Side& side, std::string_view name) {
  auto it = side.events.find(name);
  if (it != side.events.end()) return &it->second;
  Dbg::WARNING_MSG("Event::" + std::string(side.fireName) + ": event(" + std::string(name) + ") not found!");
  return nullptr;
}

// Caller holds the lock. The last handler takes the list by move; earlier ones copy.
void QueueLocked(Side& side, const HandlerList& list, EventArgs&& args) {
  side.queuedBytes += PayloadBytes(args) * list.size();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i + 1 == list.size()) {
      side.fired.push_back(EventObj{.info = list[i].get(), .args = std::move(args)});
    } else {
      side.fired.push_back(EventObj{.info = list[i].get(), .args = args});
    }
  }
  PublishLocked(side);
}

void Fire(Side& side, std::string_view name, EventArgs&& args) {
  std::lock_guard lock(side.lock);
  if (const HandlerList* list = HandlersLocked(side, name)) QueueLocked(side, *list, std::move(args));
}

// One packet's argument list, for a handler without a packet handler: the payload
// copied, so the list may outlive the batch.
EventArgs PacketArgs(const net::PacketBatch& batch, const net::BatchPacket& packet) {
  auto array = batch.Array(packet);
  std::shared_ptr<std::uint8_t[]> block(new std::uint8_t[std::max<std::size_t>(array.size(), 1)]);
  std::copy(array.begin(), array.end(), block.get());
  return EventArgs::Of(packet.eventType, packet.netCall,
                       ByteString(std::shared_ptr<const std::uint8_t>(block, block.get()), array.size(), packet.length));
}

void LogHandlerError(const Side& side, const Pair& handler, std::string_view what) {
  Dbg::ERROR_MSG("Event::" + std::string(side.processName) + ": event=" + handler.funcname + "\n" + std::string(what));
}

// Calls one handler; an error is logged and the drain goes on.
template <typename Call>
void Deliver(const Side& side, const Pair& handler, Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    LogHandlerError(side, handler, e.what());
  } catch (...) {
    LogHandlerError(side, handler, "unknown error");
  }
}

enum class Progress { Done, Held, Cleared };

// The packets of a batch delivery, each to every handler in turn, from where an
// earlier drain stopped. A pause stops it before the next call (the place is
// kept); a clear drops the rest.
Progress DeliverPackets(Side& side, EventObj& delivery, bool honourPause, std::uint64_t generation) {
  auto& bus = TheBus();
  const net::PacketBatch& batch = *delivery.packets;
  const std::size_t handlers = 1 + delivery.more.size();
  for (; delivery.packet < batch.size(); ++delivery.packet, delivery.handler = 0) {
    const net::BatchPacket& packet = batch[delivery.packet];
    for (; delivery.handler < handlers; ++delivery.handler) {
      if (honourPause && bus.isPauseOut.load(std::memory_order_acquire)) return Progress::Held;
      if (side.clearGeneration.load(std::memory_order_acquire) != generation) return Progress::Cleared;
      const Pair* handler = delivery.handler == 0 ? delivery.info : delivery.more[delivery.handler - 1];
      if (!handler->live.load(std::memory_order_acquire)) continue;
      if (PacketHandler* fast = handler->packets) {
        Deliver(side, *handler, [&] { fast->OnPacket(packet.eventType, packet.netCall, batch.Bytes(packet)); });
      } else {
        Deliver(side, *handler, [&] { handler->method(PacketArgs(batch, packet)); });
      }
    }
  }
  return Progress::Done;
}

// What a held batch delivery still owes: its deliveries beyond one, and their bytes.
void CountHeldPackets(Side& side, const EventObj& delivery) {
  const net::PacketBatch& batch = *delivery.packets;
  const std::size_t handlers = 1 + delivery.more.size();
  std::size_t left = (batch.size() - delivery.packet) * handlers - delivery.handler;
  side.queuedExtra += left - 1;
  for (std::size_t k = delivery.packet; k < batch.size(); ++k) side.queuedBytes += batch[k].size * handlers;
}

void Process(Side& side, bool honourPause) {
  // Most drains find nothing: they take no lock then, and keep out of the
  // socket thread's way.
  if (side.pendingCount.load(std::memory_order_acquire) == 0) return;
  if (side.draining.exchange(true, std::memory_order_acquire)) return;
  struct Done {
    Side& s;
    ~Done() { s.draining.store(false, std::memory_order_release); }
  } done{side};

  auto& bus = TheBus();
  std::vector<EventObj>& batch = side.batch;
  std::uint64_t generation;
  {
    std::lock_guard lock(side.lock);
    // Held deliveries first, then everything fired since, in firing order.
    side.queuedBytes = 0;
    side.queuedExtra = 0;
    if (side.doing.empty()) {
      batch.swap(side.fired);
    } else {
      batch.swap(side.doing);
      for (auto& d : side.fired) batch.push_back(std::move(d));
      side.fired.clear();
    }
    PublishLocked(side);
    generation = side.clearGeneration.load(std::memory_order_relaxed);
  }

  std::size_t i = 0;
  for (; i < batch.size(); ++i) {
    if (honourPause && bus.isPauseOut.load(std::memory_order_acquire)) break;
    if (side.clearGeneration.load(std::memory_order_acquire) != generation) {
      i = batch.size();
      break;
    }
    EventObj& delivery = batch[i];
    if (delivery.packets) {
      Progress progress = DeliverPackets(side, delivery, honourPause, generation);
      if (progress == Progress::Held) break;
      if (progress == Progress::Cleared) {
        i = batch.size();
        break;
      }
      continue;
    }
    if (!delivery.info->live.load(std::memory_order_acquire)) continue;
    Deliver(side, *delivery.info, [&] { delivery.info->method(delivery.args); });
  }

  {
    std::lock_guard lock(side.lock);
    if (i < batch.size() && side.clearGeneration.load(std::memory_order_relaxed) == generation) {
      // Paused: what is left waits, in order, ahead of anything fired meanwhile
      // (fires go to `fired`, so `doing` is still empty here).
      for (std::size_t k = i; k < batch.size(); ++k) {
        if (batch[k].packets) {
          CountHeldPackets(side, batch[k]);
        } else {
          side.queuedBytes += PayloadBytes(batch[k].args);
        }
        side.doing.push_back(std::move(batch[k]));
      }
    }
    // No queued delivery can point at a retired handler any more (the batch is done).
    PublishLocked(side);
    if (!side.retired.empty() && side.fired.empty() && side.doing.empty() && side.building == 0)
      side.retired.clear();
  }
  batch.clear();
}

}  // namespace

bool Event::registerOut(std::string_view name, EventTarget& target, std::string_view funcname) {
  return Register(TheBus().out, name, target, funcname);
}
bool Event::registerIn(std::string_view name, EventTarget& target, std::string_view funcname) {
  return Register(TheBus().in, name, target, funcname);
}
bool Event::deregisterOut(std::string_view name, EventTarget& target, std::string_view funcname) {
  return Deregister(TheBus().out, name, target, funcname);
}
bool Event::deregisterIn(std::string_view name, EventTarget& target, std::string_view funcname) {
  return Deregister(TheBus().in, name, target, funcname);
}
bool Event::deregisterOut(EventTarget& target) {
  DeregisterAll(TheBus().out, target);
  return true;
}
bool Event::deregisterIn(EventTarget& target) {
  DeregisterAll(TheBus().in, target);
  return true;
}

bool Event::hasRegisterOut(std::string_view name) {
  auto& side = TheBus().out;
  std::lock_guard lock(side.lock);
  return side.events.find(name) != side.events.end();
}
bool Event::hasRegisterIn(std::string_view name) {
  auto& side = TheBus().in;
  std::lock_guard lock(side.lock);
  return side.events.find(name) != side.events.end();
}

void Event::fireOut(std::string_view name, EventArgs args) { Fire(TheBus().out, name, std::move(args)); }
void Event::fireIn(std::string_view name, EventArgs args) { Fire(TheBus().in, name, std::move(args)); }
void Event::fireAll(std::string_view name, const EventArgs& args) {
  Fire(TheBus().in, name, EventArgs(args));
  Fire(TheBus().out, name, EventArgs(args));
}

void Event::fireOutBatch(std::string_view name, std::span<EventArgs> batch) {
  auto& side = TheBus().out;
  if (batch.empty()) return;
  // The deliveries are built outside the lock, so a drain never waits for a whole
  // read to be queued; they count as fired when the handlers are looked up.
  std::vector<const Pair*> handlers;
  std::vector<EventObj> staged;
  std::uint64_t generation;
  {
    std::lock_guard lock(side.lock);
    const HandlerList* list = HandlersLocked(side, name);
    if (!list) {
      for (std::size_t i = 1; i < batch.size(); ++i) HandlersLocked(side, name);  // one warning per fire
      return;
    }
    if (list->empty()) return;
    for (const auto& pair : *list) handlers.push_back(pair.get());
    generation = side.clearGeneration.load(std::memory_order_relaxed);
    ++side.building;
    if (!side.spare.empty()) {
      staged = std::move(side.spare.back());
      side.spare.pop_back();
    }
  }
  staged.reserve(batch.size() * handlers.size());
  std::size_t bytes = 0;
  for (auto& args : batch) {
    bytes += PayloadBytes(args) * handlers.size();
    for (std::size_t i = 0; i + 1 < handlers.size(); ++i) staged.push_back(EventObj{.info = handlers[i], .args = args});
    staged.push_back(EventObj{.info = handlers.back(), .args = std::move(args)});
  }
  std::lock_guard lock(side.lock);
  --side.building;
  // A clear since the lookup drops what was fired before it.
  if (side.clearGeneration.load(std::memory_order_relaxed) != generation) {
    staged.clear();
    bytes = 0;
  }
  side.queuedBytes += bytes;
  if (side.fired.empty()) {
    side.fired.swap(staged);
  } else {
    std::move(staged.begin(), staged.end(), std::back_inserter(side.fired));
    staged.clear();
  }
  if (side.spare.empty() && staged.capacity() > 0) side.spare.push_back(std::move(staged));
  PublishLocked(side);
}

void Event::fireOutPackets(std::string_view name, net::PacketBatchPtr packets) {
  if (!packets || packets->empty()) return;
  auto& side = TheBus().out;
  std::lock_guard lock(side.lock);
  const HandlerList* list = HandlersLocked(side, name);
  if (!list) {
    for (std::size_t i = 1; i < packets->size(); ++i) HandlersLocked(side, name);  // one warning per fire
    return;
  }
  if (list->empty()) return;
  EventObj delivery;
  delivery.info = list->front().get();
  for (std::size_t i = 1; i < list->size(); ++i) delivery.more.push_back((*list)[i].get());
  side.queuedBytes += packets->payloadBytes() * list->size();
  side.queuedExtra += packets->size() * list->size() - 1;
  delivery.packets = std::move(packets);
  side.fired.push_back(std::move(delivery));
  PublishLocked(side);
}

void Event::processOutEvents() { Process(TheBus().out, true); }
void Event::processInEvents() { Process(TheBus().in, false); }

void Event::pause() { TheBus().isPauseOut.store(true, std::memory_order_release); }
void Event::resume() { TheBus().isPauseOut.store(false, std::memory_order_release); }
bool Event::isPause() { return TheBus().isPauseOut.load(std::memory_order_acquire); }

void Event::clearFiredEvents() {
  auto& bus = TheBus();
  for (Side* side : {&bus.out, &bus.in}) {
    std::lock_guard lock(side->lock);
    side->fired.clear();
    side->doing.clear();
    side->queuedBytes = 0;
    side->queuedExtra = 0;
    PublishLocked(*side);
    side->clearGeneration.fetch_add(1, std::memory_order_release);
  }
  bus.isPauseOut.store(false, std::memory_order_release);
}

void Event::clear() {
  auto& bus = TheBus();
  for (Side* side : {&bus.out, &bus.in}) {
    std::lock_guard lock(side->lock);
    for (auto& [name, list] : side->events)
      for (auto& pair : list) {
        pair->live.store(false, std::memory_order_release);
        side->retired.push_back(std::move(pair));
      }
    side->events.clear();
  }
  clearFiredEvents();
}

void Event::monitor_Enter(Direction lock) { SideOf(lock).lock.lock(); }
void Event::monitor_Exit(Direction lock) { SideOf(lock).lock.unlock(); }

std::size_t Event::pendingBytes(Direction direction) {
  return SideOf(direction).pendingBytes.load(std::memory_order_acquire);
}

std::size_t Event::pendingCount(Direction direction) {
  return SideOf(direction).pendingCount.load(std::memory_order_acquire);
}

}  // namespace Pello
