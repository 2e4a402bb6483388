#pragma once
// On Android, makes sure the application's main expansion file is present on the
// first frame and starts its download when it is not; offers a restart of the
// application through the activity. Placed by the scene setup.

#include <string_view>

#include "platform/engine/core/Component.h"

class DownloadObbExample : public engine::Component {
 public:
  std::string_view className() const override { return "DownloadObbExample"; }

  void Start() override;
  // "doRestart"(delay) on the activity; throws std::runtime_error without the Java
  // bridge, and the bridge's JavaException when the call fails.
  void doRestart(int delay);
  // "doRestart" by name, with the delay as text.
  bool ReceiveMessage(std::string_view operation, std::string_view argument) override;
};
