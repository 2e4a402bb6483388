#pragma once
// The facade command of "DispatchMessage": hands one item of the framework
// socket's queue to the scripts as "Network"."OnSocket"(id, buffer).

#include "core/ControllerCommand.h"

class SocketCommand : public ControllerCommand {
 public:
  // A message without a body does nothing. A script error comes back out of
  // the message.
  void Execute(IMessage& message) override;
};
