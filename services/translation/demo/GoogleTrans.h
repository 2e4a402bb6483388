#pragma once
// Tries the translation web page's own route once when it starts: reads the page's
// seed, computes the page token of the text, asks the page host (over plain HTTP,
// as that route is) to translate yuanwen from "zh-CN" to "en", and logs the result.
// A test component: built into the demo and the tests only, never into the host.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"

class GoogleTrans : public engine::Component {
 public:
  std::string_view className() const override { return "GoogleTrans"; }

  std::string yuanwen = "你好";
  std::string tkk;
  // The page (https) and the plain route's base (http), from the page host setting.
  std::string pageUrl;
  std::string requestBase;

  GoogleTrans();
  void Start() override;

  // The page token of the text under the seed ("first.second"). Throws
  // std::invalid_argument for a seed without '.'.
  static std::string GetTK(std::string_view text, std::string_view seed);
  std::string GetTK(std::string_view text) const { return GetTK(text, tkk); }
  // The translation from the route's reply: the body up to its first ']', without
  // "[[[" and double quotes, before its first ','. Throws std::runtime_error when
  // either mark is missing.
  static std::string CutReply(std::string_view body);
  // The seed in a page ("tkk:'...',"); none when the page holds none.
  static std::optional<std::string> FindSeed(std::string_view page);

 private:
  engine::Routine Run();
  static int64_t Step(int64_t a, std::string_view ops);
};
