#include "services/translation/demo/GoogleTrans.h"

#include <optional>
#include <regex>
#include <stdexcept>
#include <vector>

#include "platform/engine/core/Log.h"
#include "platform/engine/web/WebRequest.h"
#include "services/translation/GoogleTranslationHelper.h"
#include "services/translation/GoogleTranslationSetting.h"
#include "services/translation/demo/GoogleHelp.h"

namespace {

int64_t Cut32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

}  // namespace

GoogleTrans::GoogleTrans()
    : pageUrl("https://" + GoogleTranslationSetting::PageHost()),
      requestBase("http://" + GoogleTranslationSetting::PageHost()) {}

int64_t GoogleTrans::Step(int64_t a, std::string_view ops) {
  for (size_t i = 0; i + 2 < ops.size(); i += 3) {
    const char c2 = ops[i + 2];
    const int d = c2 >= 'a' ? c2 - 87 : c2 - '0';
    const int64_t s = ops[i + 1] == '+' ? a >> d : static_cast<int64_t>(static_cast<uint64_t>(a) << d);
    a = ops[i] == '+' ? (a + s) & 0xFFFFFFFFll : a ^ s;
  }
  return Cut32(a);
}

std::string GoogleTrans::GetTK(std::string_view text, std::string_view seed) {
  const size_t dot = seed.find('.');
  if (dot == std::string_view::npos) throw std::invalid_argument("GoogleTrans: the seed '" + std::string(seed) + "' has no '.'");
  const int64_t first = GoogleHelp::Number(seed.substr(0, dot));
  const int64_t second = GoogleHelp::Number(seed.substr(dot + 1));

  const auto units = GoogleHelp::Utf16(text);
  std::vector<int64_t> slots(units.size() * 3, 0);
  size_t at = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    if (u < 128) {
      slots[at++] = u;
    } else if (u < 2048) {
      slots[at++] = (u >> 6) | 192;
      slots[at++] = (u & 63) + 128;
    } else if ((u & 64512) == 55296 && i + 1 < units.size() && (units[i + 1] & 64512) == 56320) {
      const uint32_t low = units[++i];
      slots[at++] = 240;
      slots[at++] = 128;
      slots[at++] = (low & 63) + 128;
    } else {
      slots[at++] = (u >> 12) | 224;
      slots[at++] = ((u >> 6) & 63) + 128;
      slots[at++] = (u & 63) + 128;
    }
  }
  int64_t a = first;
  for (const int64_t slot : slots) a = Step(a + slot, "+-a^+6");
  a = Step(a, "+-3^+b+-f");
  a ^= second;
  if (a < 0) a = (a & 2147483647) + 2147483648ll;
  a %= 1000000;
  return std::to_string(a) + "." + std::to_string(a ^ first);
}

std::string GoogleTrans::CutReply(std::string_view body) {
  const size_t close = body.find(']');
  if (close == std::string_view::npos) throw std::runtime_error("GoogleTrans: the reply has no ']'");
  std::string text(body.substr(0, close + 1));
  for (size_t at = text.find("[[["); at != std::string::npos; at = text.find("[[[", at)) text.erase(at, 3);
  std::erase(text, '"');
  const size_t comma = text.find(',');
  if (comma == std::string::npos) throw std::runtime_error("GoogleTrans: the reply has no ','");
  return text.substr(0, comma);
}

std::optional<std::string> GoogleTrans::FindSeed(std::string_view page) {
  static const std::regex pattern("tkk:'(.*?)',");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(page.begin(), page.end(), match, pattern)) return std::nullopt;
  return match[1].str();
}

void GoogleTrans::Start() { StartRoutine(Run()); }

engine::Routine GoogleTrans::Run() {
  auto page = engine::WebRequest::Get(pageUrl + "/");
  page->Send();
  engine::WebRequest* watchedPage = page.get();
  co_await engine::Until([watchedPage] { return watchedPage->isDone(); });
  if (page->result() != engine::WebRequestResult::Success) co_return;  // no page: nothing to try

  if (auto seed = FindSeed(page->text())) {
    tkk = *seed;
  } else {
    engine::Log::Error("Error:no seed in the page");
    tkk.clear();
  }
  engine::Log::Info("tkk=" + tkk);

  const std::string source = "zh-CN", target = "en";
  const std::string token = GetTK(yuanwen);  // throws for a seed without '.'
  engine::Log::Info("tk=" + token);
  const std::string url = requestBase + "/translate_a/single?client=t&sl=" + source + "&tl=" + target + "&hl=" + source +
                          "&dt=bd&dt=ex&dt=ld&dt=md&dt=qca&dt=rw&dt=rm&dt=ss&dt=t&dt=at&ie=UTF-8&oe=UTF-8&ssel=6&tsel=3&kc=0&tk=" +
                          token + "&q=" + Lingwell::GoogleTranslationHelper::EscapeURL(yuanwen);
  auto request = engine::WebRequest::Get(url);
  request->Send();
  engine::WebRequest* watched = request.get();
  co_await engine::Until([watched] { return watched->isDone(); });
  if (request->result() != engine::WebRequestResult::Success) co_return;
  const std::string result = CutReply(request->text());
  engine::Log::Info("原文:" + yuanwen + "\n翻译:" + result);
}
