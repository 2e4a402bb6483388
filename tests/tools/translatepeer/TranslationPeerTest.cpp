#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/translatepeer/TranslationPeer.h"

namespace {

using translatepeer::Reply;
using translatepeer::TranslationPeer;

// Without a response the result is a marker text and status is left as it was.
std::string Body(TranslationPeer& peer, const std::string& target, int* status = nullptr) {
  httplib::Client client("127.0.0.1", peer.port());
  auto res = client.Get(target.c_str());
  if (!res) return "<no answer>";
  if (status) *status = res->status;
  return res->body;
}

TEST(TranslationPeerTest, TheDefaultRoutesAnswerAndTheRawTargetsAreRecorded) {
  TranslationPeer peer;
  // The escaped %26 must stay part of q and not start a new parameter, so the text arrives as a
  // b&c.
  const auto free = nlohmann::json::parse(Body(peer, "/sdk/translate?client=gtx&sl=auto&tl=fr&dt=t&q=a%20b%26c"));
  EXPECT_EQ(free[0][0][0], "fr:a b&c");
  EXPECT_EQ(nlohmann::json::parse(Body(peer, "/translate_a/single?tl=de&q=x"))[0][0][0], "de:x");
  const auto keyed = nlohmann::json::parse(Body(peer, "/language/translate/v2?key=k&target=en&q=a&q=b"));
  EXPECT_EQ(keyed["data"]["translations"][1]["translatedText"], "en:b");
  EXPECT_NE(Body(peer, "/").find("tkk:'406398.2087938574',"), std::string::npos);
  // Targets are kept in the order of the requests, with their escapes undecoded.
  EXPECT_EQ(peer.targets(), (std::vector<std::string>{"/sdk/translate?client=gtx&sl=auto&tl=fr&dt=t&q=a%20b%26c",
                                                       "/translate_a/single?tl=de&q=x",
                                                       "/language/translate/v2?key=k&target=en&q=a&q=b", "/"}));
}

TEST(TranslationPeerTest, AScriptedReplyIsHeldUntilReleased) {
  TranslationPeer peer;
  peer.SetReply("/sdk/translate", Reply{503, "busy", "text/plain"});
  int status = 0;
  EXPECT_EQ(Body(peer, "/sdk/translate?q=a", &status), "busy");
  EXPECT_EQ(status, 503);

  // The last field holds the answer back until Release.
  peer.SetReply("/sdk/translate", Reply{200, "[]", "application/json", true});
  auto answer = std::async(std::launch::async, [&] { return Body(peer, "/sdk/translate?q=b"); });
  // The 503 request above was the first, so a count of 2 means the held one has arrived. Releasing
  // earlier could miss it.
  for (int i = 0; i < 500 && peer.requests() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  peer.Release();
  EXPECT_EQ(answer.get(), "[]");

  peer.ClearReply("/sdk/translate");
  EXPECT_EQ(nlohmann::json::parse(Body(peer, "/sdk/translate?tl=en&q=c"))[0][0][0], "en:c");
}

TEST(TranslationPeerTest, StoppingLetsAHeldReplyGo) {
  auto peer = std::make_unique<TranslationPeer>();
  peer->SetReply("/", Reply{200, "late", "text/plain", true});
  // The port is copied before the thread starts, because the peer is destroyed while the thread
  // may still be running.
  auto answer = std::async(std::launch::async, [&, port = peer->port()] {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/");
    return res ? res->body : std::string("<no answer>");
  });
  for (int i = 0; i < 500 && peer->requests() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto started = std::chrono::steady_clock::now();
  peer.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // Either the late body or no answer is acceptable. What counts is that the client thread comes
  // to an end.
  answer.get();
}

}  // namespace
