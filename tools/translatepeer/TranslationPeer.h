#pragma once
// A loopback stand-in for the translation service, for the tests and the demo. It
// listens on 127.0.0.1 and answers:
//   "/sdk/translate" and "/translate_a/single"  the array reply [[["<tl>:<q>", q, ...]]]
//   "/language/translate/v2"                    {"data":{"translations":[{"translatedText":"<target>:<q>"}...]}}
//   "/"                                         a page that holds the seed tkk:'406398.2087938574',
// A route can be given a scripted reply instead (a status, a body, a delay, or held
// until released). Every request's raw target (path and query as sent, before any
// decoding) is recorded in arrival order.

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace translatepeer {

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  // Answers only once Release() is called or the peer stops (never longer than
  // holdLimitSeconds).
  bool hold = false;
  int holdLimitSeconds = 20;
};

class TranslationPeer {
 public:
  static constexpr std::string_view kSeed = "406398.2087938574";

  // Listens at once; port 0 takes a free one. Throws std::runtime_error when it cannot.
  explicit TranslationPeer(int port = 0);
  ~TranslationPeer();
  TranslationPeer(const TranslationPeer&) = delete;
  TranslationPeer& operator=(const TranslationPeer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT", without a final '/'.
  std::string url() const;

  // Replaces the default answer of a route (its path, as "/sdk/translate"); every
  // later request of that route gets it. ClearReply goes back to the default.
  void SetReply(const std::string& path, Reply reply);
  void ClearReply(const std::string& path);
  // Lets every held answer go.
  void Release();

  std::vector<std::string> targets() const;
  size_t requests() const;
  void Stop();

  // The default answers, also used by the tests that check a client against them.
  static std::string ArrayReply(std::string_view translation, std::string_view source);
  static std::string FreeTranslation(std::string_view target, std::string_view text);

 private:
  void Answer(const httplib::Request& req, httplib::Response& res, std::string_view path);

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  uint64_t releases_ = 0;
  bool stopping_ = false;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> targets_;
};

}  // namespace translatepeer
