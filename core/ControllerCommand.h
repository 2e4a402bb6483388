#pragma once
// Base of the framework's commands; on its own it does nothing.

#include "core/ICommand.h"

class ControllerCommand : public ICommand {
 public:
  void Execute(IMessage& message) override {}
};
