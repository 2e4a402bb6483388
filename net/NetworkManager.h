#pragma once
// The framework network manager: owns the framework socket, queues what its
// thread receives, and every frame hands each queued item, oldest first, to the
// facade message "DispatchMessage" (whose SocketCommand calls "Network"."OnSocket").
// The queue is static: it outlives the manager. Main thread only, except AddEvent.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Manager.h"
#include "net/SocketClient.h"
#include "platform/lua/Value.h"

namespace Tessaro {

class ByteBuffer;

// One queued item: the protocol id and its buffer.
using SocketEvent = std::pair<int, std::shared_ptr<ByteBuffer>>;

class NetworkManager : public Manager {
 public:
  std::string_view className() const override { return "Tessaro.NetworkManager"; }

  // Created on first use.
  ::SocketClient& socketClient();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The socket client and its accumulator.
  void Init();

  // "Network"."Start"() and "Network"."Unload"() in the scripts.
  void OnInit();
  void Unload();
  // "Network".func(args...): the script's results, empty for none.
  std::vector<lua::Value> CallMethod(std::string_view func, std::span<const lua::Value> args = {});

  // Queues an item for the scripts; any thread.
  static void AddEvent(int id, std::shared_ptr<ByteBuffer> buffer);

  void SendConnect();
  // Sends the buffer's content as one frame and closes the buffer.
  void SendMessage(ByteBuffer& buffer);

  // Items waiting; tests only: forget them.
  static std::size_t PendingEvents();
  static void ResetForTests();

 private:
  static std::optional<SocketEvent> TakeEvent();

  std::unique_ptr<::SocketClient> socket;
  static std::mutex m_lockObject;
  static std::deque<SocketEvent> mEvents;
};

}  // namespace Tessaro
