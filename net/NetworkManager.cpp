/*
 * Moves received items from a static queue to the facade on each frame update, and forwards sends
 * and script calls. AddEvent appends under the lock; Update takes from the front through TakeEvent
 * until nothing is left, so an item added during the drain still goes out in that frame. The
 * socket client is built by whichever call needs it first.
 */
#include "net/NetworkManager.h"

#include "core/Facade.h"
#include "core/NotiConst.h"
#include "net/ByteBuffer.h"
#include "net/ScriptCall.h"
#include "platform/engine/core/Log.h"

namespace Tessaro {

std::mutex NetworkManager::m_lockObject;
std::deque<SocketEvent> NetworkManager::mEvents;

::SocketClient& NetworkManager::socketClient() {
  if (!socket) socket = std::make_unique<::SocketClient>();
  return *socket;
}

void NetworkManager::Awake() { Init(); }

void NetworkManager::Init() { socketClient().OnRegister(); }

void NetworkManager::Update() {
  // One item at a time, outside the lock: a script error ends this frame's drain
  // (the engine logs it) and the items behind it wait for the next frame.
  while (auto item = TakeEvent()) facade()->SendMessageCommand(NotiConst::DISPATCH_MESSAGE, std::move(*item));
}

void NetworkManager::OnDestroy() {
  // The pointer is tested directly, since socketClient() would build a client merely to remove it.
  if (socket) socket->OnRemove();
  engine::Log::Info("~NetworkManager was destroy");
}

void NetworkManager::OnInit() { net::CallScript("Network", "Start"); }

void NetworkManager::Unload() { net::CallScript("Network", "Unload"); }

std::vector<lua::Value> NetworkManager::CallMethod(std::string_view func, std::span<const lua::Value> args) {
  return net::CallScript("Network", func, args);
}

void NetworkManager::AddEvent(int id, std::shared_ptr<ByteBuffer> buffer) {
  std::lock_guard lock(m_lockObject);
  mEvents.emplace_back(id, std::move(buffer));
}

// Moves the front item out and drops the lock on return, so a handler run by Update can itself
// call AddEvent without deadlocking on the mutex.
std::optional<SocketEvent> NetworkManager::TakeEvent() {
  std::lock_guard lock(m_lockObject);
  if (mEvents.empty()) return std::nullopt;
  SocketEvent item = std::move(mEvents.front());
  mEvents.pop_front();
  return item;
}

void NetworkManager::SendConnect() { socketClient().SendConnect(); }

void NetworkManager::SendMessage(ByteBuffer& buffer) { socketClient().SendMessage(buffer); }

std::size_t NetworkManager::PendingEvents() {
  std::lock_guard lock(m_lockObject);
  return mEvents.size();
}

void NetworkManager::ResetForTests() {
  std::lock_guard lock(m_lockObject);
  mEvents.clear();
}

}  // namespace Tessaro
