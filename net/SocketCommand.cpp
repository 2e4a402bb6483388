#include "net/SocketCommand.h"

#include <stdexcept>

#include "net/ByteBuffer.h"
#include "net/NetworkManager.h"
#include "net/ScriptCall.h"

void SocketCommand::Execute(IMessage& message) {
  const std::any& body = message.Body();
  if (!body.has_value()) return;
  const auto* item = std::any_cast<Tessaro::SocketEvent>(&body);
  if (!item) throw std::invalid_argument("DispatchMessage: the body is not a socket item");
  net::CallScript("Network", "OnSocket", item->first, item->second);
}
