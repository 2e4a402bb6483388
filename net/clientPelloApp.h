#pragma once
// The socket host: the scene component that makes the one game-server client and
// carries its bus events to the scripts. On every physics step it drains the
// bus's outbound side; each delivery becomes one script call:
//   "onResourceInitFinish" (inbound)  PelloClientLua.Init()
//   "onConnectStatus"                 Event.Brocast("onConnectStatus", bSuccess)
//   "onEventBackFromServer"           Event.Brocast("OnNetPacket", eventid, netCall, bytes)
// A script error in one call is logged by the bus and the next deliveries go on.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "net/ByteString.h"
#include "net/EventTarget.h"
#include "net/ScriptFunctionCache.h"
#include "platform/engine/core/Component.h"

namespace Pello {
class PelloClient;
}

class clientPelloApp : public engine::Component, public Pello::EventTarget, private Pello::PacketHandler {
 public:
  clientPelloApp();
  ~clientPelloApp() override;

  std::string_view className() const override { return "clientPelloApp"; }

  // Keeps the object across scene loads and registers the three handlers, so
  // they exist before the scripts can connect.
  void Awake() override;
  // Makes the client (Pello.PelloClient.app); a second host fails here.
  void Start() override;
  // The one hand-over point of outbound bus events.
  void FixedUpdate() override;
  // Deregisters from the bus and destroys the client.
  void OnDestroy() override;

  void onResourceInitFinish();
  void onConnectStatus(bool bSuccess);
  void onEventBackFromServer(int eventid, int netCall, const Pello::ByteString& result);

  Pello::EventHandler ResolveEventOperation(std::string_view operation) override;
  Pello::PacketHandler* ResolvePacketOperation(std::string_view operation) override;
  std::string EventTargetText() const override { return "clientPelloApp"; }

 private:
  // The received-packet path: one script call per packet, the payload pushed
  // straight from the receive block.
  void OnPacket(std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> payload) override;

  std::shared_ptr<Pello::PelloClient> client_;
  // "Event.Brocast", resolved once per drain.
  net::ScriptFunctionCache brocast_;
};
