#pragma once
// Drives the running engine's web requests: one curl multi handle, advanced without
// blocking at the start of every frame.

#include <map>
#include <memory>

#include "platform/engine/core/Object.h"

namespace engine {

class WebRequest;

class WebRequestSystem final : public Object {
 public:
  WebRequestSystem();
  ~WebRequestSystem() override;
  std::string_view className() const override { return "WebRequestSystem"; }

  static WebRequestSystem& Get();

  void Add(const std::shared_ptr<WebRequest>& request);
  void Remove(WebRequest& request);  // before the request is freed
  // Advances every transfer once; called by the frame hook.
  void Poll();
  // Waits up to this long for network activity (run loops and tests use it to avoid
  // spinning); returns at once when nothing runs.
  void Wait(int milliseconds);
  size_t running() const { return running_.size(); }

 private:
  void* multi_ = nullptr;  // CURLM*
  std::map<void*, std::weak_ptr<WebRequest>> running_;  // by CURL*
  int hook_ = 0;
};

}  // namespace engine
