#pragma once
// The start-up: checks the environment, registers the framework's commands and adds
// the managers in their fixed order. Each manager wakes while it is added, so this
// order is also the order of their waking.

#include <span>
#include <string_view>

#include "core/ControllerCommand.h"
#include "platform/engine/core/Component.h"

class Facade;

class StartUpCommand : public ControllerCommand {
 public:
  void Execute(IMessage& message) override;

  // One row per manager, in the order they are added.
  struct ManagerEntry {
    std::string_view name;
    engine::Component* (*add)(Facade& facade, std::string_view name);
  };
  static std::span<const ManagerEntry> Managers();
};
