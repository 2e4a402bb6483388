/*
 * Links the event bus to the scripts. Awake registers the handlers by name, the two Resolve
 * methods turn such names into something callable, and FixedUpdate drains the outbound events,
 * which end in script calls through the cached Event.Brocast. A packet can arrive as a bus event
 * or through OnPacket; both make the same OnNetPacket call with the same argument order.
 */
#include "net/clientPelloApp.h"

#include <stdexcept>
#include <variant>

#include "net/Event.h"
#include "net/LuaByteString.h"
#include "net/PelloClient.h"
#include "net/ScriptCall.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace {
constexpr std::string_view kOnConnectStatus = "onConnectStatus";
constexpr std::string_view kOnNetPacket = "OnNetPacket";
}  // namespace

clientPelloApp::clientPelloApp() : brocast_("Event.Brocast", {kOnConnectStatus, kOnNetPacket}) {}

// EventTarget's destructor withdraws any registration left.
clientPelloApp::~clientPelloApp() = default;

void clientPelloApp::Awake() {
  engine::Engine::Get().DontDestroyOnLoad(sceneObject());
  engine::Log::Info("clientapp::start()");
  // The last argument is the operation name; it has to match one that ResolveEventOperation knows,
  // since others get an empty handler there.
  Pello::Event::registerIn("onResourceInitFinish", *this, "onResourceInitFinish");
  Pello::Event::registerOut("onConnectStatus", *this, "onConnectStatus");
  Pello::Event::registerOut("onEventBackFromServer", *this, "onEventBackFromServer");
}

void clientPelloApp::Start() {
  engine::Log::Info("clientapp::start()");
  client_ = std::make_shared<Pello::PelloClient>();
}

void clientPelloApp::FixedUpdate() {
  // Opened before the drain and left after it, so that one scope covers the deliveries of this
  // step.
  net::ScriptFunctionCache::Scope drain(brocast_);
  Pello::Event::processOutEvents();
}

void clientPelloApp::OnDestroy() {
  engine::Log::Info("clientapp::OnDestroy(): begin");
  // Nothing queued may reach this component once it is gone.
  Pello::Event::deregisterOut(*this);
  Pello::Event::deregisterIn(*this);
  // The pointer may be null, for example when Start has not run. destroy() comes before it is
  // cleared, and this component gives up its own reference only afterwards.
  if (Pello::PelloClient::app) {
    Pello::PelloClient::app->destroy();
    Pello::PelloClient::app = nullptr;
  }
  client_.reset();
  engine::Log::Info("clientapp::OnDestroy(): end");
}

void clientPelloApp::onResourceInitFinish() { net::CallScript("PelloClientLua", "Init"); }

void clientPelloApp::onConnectStatus(bool bSuccess) { brocast_.Call(kOnConnectStatus, bSuccess); }

void clientPelloApp::onEventBackFromServer(int eventid, int netCall, const Pello::ByteString& result) {
  brocast_.Call(kOnNetPacket, eventid, netCall, result);
}

void clientPelloApp::OnPacket(std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> payload) {
  // The event type widens from 16 bits with its sign kept, so -1 stays -1. as_bytes is a view of
  // the payload, not a copy.
  brocast_.Call(kOnNetPacket, int{eventType}, int{netCall}, std::as_bytes(payload));
}

Pello::PacketHandler* clientPelloApp::ResolvePacketOperation(std::string_view operation) {
  // Only the packet operation has a direct handler; other names get null.
  return operation == "onEventBackFromServer" ? this : nullptr;
}

Pello::EventHandler clientPelloApp::ResolveEventOperation(std::string_view operation) {
  if (operation == "onResourceInitFinish") return Pello::BindOperation(this, &clientPelloApp::onResourceInitFinish);
  if (operation == "onConnectStatus") return Pello::BindOperation(this, &clientPelloApp::onConnectStatus);
  if (operation == "onEventBackFromServer") {
    // The hot path: the payload is read in place, not copied.
    return [this](const Pello::EventArgs& args) {
      // The count is checked before args[2] is touched. Two arguments give "3 expected, 2 given".
      if (args.size() != 3)
        throw std::invalid_argument("parameter count mismatch: 3 expected, " + std::to_string(args.size()) +
                                    " given");
      const auto* bytes = std::get_if<Pello::ByteString>(&args[2]);
      if (!bytes) args.Get<Pello::ByteString>(2);  // throws the mismatch
      onEventBackFromServer(args.Get<int>(0), args.Get<int>(1), *bytes);
    };
  }
  return {};
}
