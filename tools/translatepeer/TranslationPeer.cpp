/*
 * Runs an HTTP server on its own thread and answers four fixed routes, with a scripted reply where
 * one is set and a made-up translation or seed page otherwise. Callers change replies while Answer
 * runs on server threads, so mutex_ guards the replies, the recorded targets, the release counter
 * and the stop flag. Held answers wait on released_, which Release and Stop both notify.
 */
#include "tools/translatepeer/TranslationPeer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <stdexcept>

namespace translatepeer {
namespace {

constexpr const char* kRoutes[] = {"/sdk/translate", "/translate_a/single", "/language/translate/v2", "/"};

std::string Param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

}  // namespace

TranslationPeer::TranslationPeer(int port) {
  // With one request per connection, no worker stays behind on an idle client when the server
  // stops.
  server_.set_keep_alive_max_count(1);
  for (const char* route : kRoutes) {
    const std::string path = route;
    server_.Get(path, [this, path](const httplib::Request& req, httplib::Response& res) { Answer(req, res, path); });
  }
  // Both ways of binding give -1 on failure, so one check covers them. Binding happens before the
  // thread starts, so port_ is final before any request is answered.
  port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
  if (port_ <= 0) throw std::runtime_error("translation peer: cannot listen on 127.0.0.1:" + std::to_string(port));
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // Waits about a second at most (500 steps of 2 ms), because stop() acts only on a running server
  // and an early Stop could otherwise join a thread that goes on listening.
  for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TranslationPeer::~TranslationPeer() { Stop(); }

void TranslationPeer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set before the server is stopped: a held answer would otherwise keep the join below waiting
    // until its limit ran out.
    stopping_ = true;
  }
  released_.notify_all();
  if (thread_.joinable()) {
    server_.stop();
    thread_.join();
  }
}

std::string TranslationPeer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void TranslationPeer::SetReply(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

void TranslationPeer::ClearReply(const std::string& path) {
  std::lock_guard lock(mutex_);
  replies_.erase(path);
}

void TranslationPeer::Release() {
  {
    std::lock_guard lock(mutex_);
    // A counter, not a flag: an answer held at count 2 goes at 3, while a request that comes later
    // sees 3 and is held afresh.
    ++releases_;
  }
  released_.notify_all();
}

std::vector<std::string> TranslationPeer::targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

size_t TranslationPeer::requests() const {
  std::lock_guard lock(mutex_);
  return targets_.size();
}

std::string TranslationPeer::ArrayReply(std::string_view translation, std::string_view source) {
  nlohmann::json root = nlohmann::json::array();
  // ArrayReply("de:cat", "cat") gives [[["de:cat","cat",null,null,1]],null,"auto"].
  root.push_back(nlohmann::json::array({nlohmann::json::array({translation, source, nullptr, nullptr, 1})}));
  root.push_back(nullptr);
  root.push_back("auto");
  return root.dump();
}

std::string TranslationPeer::FreeTranslation(std::string_view target, std::string_view text) {
  return std::string(target) + ":" + std::string(text);
}

void TranslationPeer::Answer(const httplib::Request& req, httplib::Response& res, std::string_view path) {
  std::optional<Reply> scripted;
  {
    std::unique_lock lock(mutex_);
    // Recorded before any hold, so requests() already counts a request that is still waiting for
    // its answer.
    targets_.push_back(req.target);
    // The reply is copied, so SetReply or ClearReply during a hold does not change this answer.
    if (auto it = replies_.find(std::string(path)); it != replies_.end()) scripted = it->second;
    if (scripted && scripted->hold) {
      const uint64_t seen = releases_;
      // The wait gives up the mutex, so other requests and Release can go on. When the limit runs
      // out, the scripted reply is sent all the same.
      released_.wait_for(lock, std::chrono::seconds(scripted->holdLimitSeconds),
                         [&] { return stopping_ || releases_ != seen; });
    }
  }
  if (scripted) {
    res.status = scripted->status;
    res.set_content(scripted->body, scripted->contentType.c_str());
    return;
  }
  if (path == "/") {
    res.set_content("<html><script>window.TKK=eval('x');var c={tkk:'" + std::string(kSeed) + "',hl:'en'};</script></html>",
                    "text/html");
  } else if (path == "/language/translate/v2") {
    nlohmann::json list = nlohmann::json::array();
    const std::string target = Param(req, "target");
    // Each repeated q gets its own entry; without any q the list is empty.
    for (size_t i = 0, n = req.get_param_value_count("q"); i < n; ++i)
      list.push_back({{"translatedText", FreeTranslation(target, req.get_param_value("q", i))}});
    res.set_content(nlohmann::json{{"data", {{"translations", list}}}}.dump(), "application/json");
  } else {
    const std::string q = Param(req, "q");
    res.set_content(ArrayReply(FreeTranslation(Param(req, "tl"), q), q), "application/json");
  }
}

}  // namespace translatepeer
