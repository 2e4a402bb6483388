/*
 * Bridges the game and the publishing SDK's Android activity. Start fetches the activity and reads
 * the channel values from it, and later calls reach Java through Activity, which throws when there
 * is none. In the other direction, SDK results and back-key presses are passed to one script
 * module. Off Android the Java calls are skipped and plain defaults are answered.
 */
#include "services/SDKManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>

#include "core/AppConst.h"
#include "core/ScriptCalls.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

// These hold until Start reads the real values on Android; ResetForTests repeats the same
// defaults, so both places must change together.
int SDKManager::currentChannel = 0;
std::string SDKManager::accountChannel = "vostrel";
std::string SDKManager::moneyChannel = "default";

namespace {

// The build constants follow the channel the SDK reports.
[[maybe_unused]] const bool kChannelReaderInstalled =
    (Tessaro::AppConst::SetSdkChannelReader([] { return SDKManager::currentChannel; }), true);

constexpr std::string_view kCallbackModule = "SDKClientCallback";

// SDK callbacks carry login tokens and receipts: the log gets the size and the
// top-level "type" and "code" only.
std::string CallbackSummary(std::string_view text, const nlohmann::json& parsed) {
  // For the 25-byte text {"type":"login","code":0} this gives "OnGameSDKCallBack: 25 bytes,
  // type=login, code=0". Text that did not parse yields the size alone.
  std::string out = fmt::format("OnGameSDKCallBack: {} bytes", text.size());
  if (parsed.is_object()) {
    for (const char* key : {"type", "code"}) {
      auto it = parsed.find(key);
      // Objects and arrays are skipped, so nothing nested under these keys reaches the log.
      if (it == parsed.end() || !it->is_primitive() || it->is_null()) continue;
      out += fmt::format(", {}={}", key, it->is_string() ? it->get<std::string>() : it->dump());
    }
  }
  return out;
}

}  // namespace

void SDKManager::ResetForTests() {
  currentChannel = 0;
  accountChannel = "vostrel";
  moneyChannel = "default";
}

bool SDKManager::OnAndroid() const {
  return engine::Engine::Get().application().platform() == engine::RuntimePlatform::Android;
}

device::JavaObject& SDKManager::Activity(std::string_view operation) {
  if (!currentActivity) throw std::runtime_error(fmt::format("SDKManager.{}: no Android activity", operation));
  return *currentActivity;
}

void SDKManager::Start() {
  if (!OnAndroid()) return;
  auto* bridge = device::JavaBridge::Current();
  // Without a bridge currentActivity stays unset, so later Android calls end in the error thrown
  // by Activity.
  if (!bridge) {
    engine::Log::Error("SDKManager: no Java bridge on Android; the channels keep their defaults");
    return;
  }
  ajc_PlayerClass = bridge->FindClass(device::kPlayerClassName);
  currentActivity = ajc_PlayerClass->GetStaticObject("currentActivity");
  // Going through Activity checks for a missing activity before the channels are read.
  auto& activity = Activity("Start");
  currentChannel = activity.GetStaticInt("sChannel");
  accountChannel = activity.GetStaticString("sAccountChannel");
  moneyChannel = activity.GetStaticString("sMoneyChannel");
}

void SDKManager::Update() {
  auto& input = engine::Engine::Get().input();
  // One condition covers both keys, so pressing them in the same frame makes one script call.
  if (input.GetKeyDown(engine::KeyCode::Backspace) || input.GetKeyDown(engine::KeyCode::Escape))
    Tessaro::Util::CallScriptMethod(kCallbackModule, "OnBackPressed");
}

void SDKManager::DoGameEvent(std::string_view eventStr) {
  if (!OnAndroid()) return;
  const std::array<device::JavaValue, 1> args{std::string(eventStr)};
  Activity("DoGameEvent").CallVoid("doGameEvent", args);
}

std::string SDKManager::GetDeveiceUUID() {
  if (!OnAndroid()) return {};
  return Activity("GetDeveiceUUID").CallString("GetDeveceUUID");
}

int SDKManager::GetDeveiceNotchScreenHeight() {
  if (OnAndroid()) return Activity("GetDeveiceNotchScreenHeight").CallInt("GetNotchScreenHeight");
  const auto& info = engine::Engine::Get().application().info();
  // Off Android a screen of 1125 by 2436 answers 38, and other sizes answer 0.
  return info.screenWidth == 1125 && info.screenHeight == 2436 ? 38 : 0;
}

void SDKManager::OnGameSDKCallBack(std::string_view callbackResult) {
  // Parsed without exceptions first, so that malformed input is still logged before the second
  // parse raises its error.
  auto parsed = nlohmann::json::parse(callbackResult, nullptr, /*allow_exceptions=*/false);
  engine::Log::Warning(CallbackSummary(callbackResult, parsed));
  if (parsed.is_discarded()) parsed = nlohmann::json::parse(callbackResult);  // raises the parse error
  if (parsed.is_null()) return;
  // The script receives the original text, not a rewritten form of the parsed value.
  const std::array<std::string, 1> args{std::string(callbackResult)};
  Tessaro::Util::CallScriptMethod(kCallbackModule, "SDKCallback", args);
}

bool SDKManager::ReceiveMessage(std::string_view operation, std::string_view argument) {
  // False tells the caller that the operation was not handled here.
  if (operation != "OnGameSDKCallBack") return false;
  OnGameSDKCallBack(argument);
  return true;
}
