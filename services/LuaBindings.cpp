/*
 * Exposes the services to Lua: the SDK bridge, translation, achievements and leaderboards, and
 * video playback. RegisterServicesLuaBindings puts BindServices on the binding list, and
 * BindServices declares the classes on the state it is given. Most methods are bound directly or
 * through small lambdas that adapt parameter types. The translation calls instead take raw
 * arguments and check them by hand, so that a wrong count or type gives one fixed error text.
 */
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "services/LuaBindings.h"
#include "services/SDKManager.h"
#include "services/gamecenter/GameCenterManager.h"
#include "services/media/VideoManager.h"
#include "services/translation/GoogleTranslationManager.h"

namespace Tessaro {
namespace {

// TranslateText(index, text, from, to [, func]) and TranslateTextByURL(index, text,
// from, to, url [, func]): the arguments after the fixed ones are read by count, so
// every other count gets the script error the scripts know.
void BindTranslation(lua::State& state) {
  using M = GoogleTranslationManager;
  // Checks the argument count and extracts the optional callback. With fixed at 4, four values
  // give an empty function, five take v[4] as the callback, and three or six throw.
  auto read = [](const lua::VarArgs& args, size_t fixed, const char* method) {
    const auto& v = args.values;
    if (v.size() != fixed && v.size() != fixed + 1)
      throw std::invalid_argument(std::string("invalid arguments to method: GoogleTranslationManager.") + method);
    try {
      lua::Function func;
      // An explicit nil in the last place means the same as leaving the callback out.
      if (v.size() == fixed + 1 && !v[fixed].isNil()) func = v[fixed].AsFunction();
      return func;
    } catch (const std::exception&) {
      throw std::invalid_argument(std::string("invalid arguments to method: GoogleTranslationManager.") + method);
    }
  };
  // Tests the kind before reading, so a Lua number is rejected and not accepted as text.
  auto text = [](const lua::Value& value, const char* method) {
    if (value.kind() != lua::Value::Kind::String)
      throw std::invalid_argument(std::string("invalid arguments to method: GoogleTranslationManager.") + method);
    return value.AsString();
  };
  // Replaces whatever conversion error AsInteger raises with the message the other argument checks
  // use.
  auto index = [](const lua::Value& value, const char* method) {
    try {
      return value.AsInteger<int64_t>();
    } catch (const std::exception&) {
      throw std::invalid_argument(std::string("invalid arguments to method: GoogleTranslationManager.") + method);
    }
  };
  lua::Class<M, engine::Component>(state, "GoogleTranslationManager")
      .Method("TranslateText",
              [read, text, index](M& self, lua::VarArgs args) {
                constexpr const char* kName = "TranslateText";
                // Must come before the values are indexed: read has then proved that v[0] to v[3]
                // exist.
                auto func = read(args, 4, kName);
                const auto& v = args.values;
                self.TranslateText(index(v[0], kName), text(v[1], kName), text(v[2], kName), text(v[3], kName),
                                   std::move(func));
              })
      .Method("TranslateTextByURL",
              [read, text, index](M& self, lua::VarArgs args) {
                constexpr const char* kName = "TranslateTextByURL";
                // The URL is the fifth fixed argument here, so v[4] is required text and a
                // callback would be v[5].
                auto func = read(args, 5, kName);
                const auto& v = args.values;
                self.TranslateTextByURL(index(v[0], kName), text(v[1], kName), text(v[2], kName), text(v[3], kName),
                                        text(v[4], kName), std::move(func));
              })
      .Method("SetTranslateURL", [](M& self, std::string url) { self.SetTranslateURL(url); });
}

}  // namespace

void BindServices(lua::State& state) {
  // The channel properties receive the addresses of the statics, not their values, because
  // SDKManager::Start may fill them in later. The quoted names are what scripts use, so changing a
  // spelling breaks the scripts that call it.
  lua::Class<SDKManager, engine::Component>(state, "SDKManager")
      .StaticProperty("currentChannel", &SDKManager::currentChannel)
      .StaticProperty("accountChannel", &SDKManager::accountChannel)
      .StaticProperty("moneyChannel", &SDKManager::moneyChannel)
      .Method("DoGameEvent", &SDKManager::DoGameEvent)
      .Method("GetDeveiceUUID", &SDKManager::GetDeveiceUUID)
      .Method("GetDeveiceNotchScreenHeight", &SDKManager::GetDeveiceNotchScreenHeight)
      .Method("OnGameSDKCallBack", &SDKManager::OnGameSDKCallBack);
  BindTranslation(state);

  using Tessaro::GameCenterManager;
  // Bound without the component base that the other classes here have; scripts get the shared
  // object through GetInstance, which maps to GetShared.
  lua::Class<GameCenterManager>(state, "Tessaro.GameCenterManager")
      .Static("GetInstance", &GameCenterManager::GetShared)
      .Static("Binding", &GameCenterManager::Binding)
      .Method("ReportProgress", [](GameCenterManager& self, std::string id, double progress) { self.ReportProgress(id, progress); })
      .Method("ReportScore", [](GameCenterManager& self, std::string id, int64_t score) { self.ReportScore(id, score); })
      .Method("HandleScoreReported", &GameCenterManager::HandleScoreReported)
      .Method("ShowAchievements", &GameCenterManager::ShowAchievements)
      .Method("ShowLeaderboard", &GameCenterManager::ShowLeaderboard);

  // The callback getters hand out copies, while the setters move the new callback in and so
  // replace the previous one.
  lua::Class<VideoManager, engine::Component>(state, "VideoManager")
      .Property("texture", [](const VideoManager& self) { return self.texture(); })
      .Property("onEndPrepare", [](const VideoManager& self) { return self.onEndPrepare; },
                [](VideoManager& self, lua::ScriptCallback<> callback) { self.onEndPrepare = std::move(callback); })
      .Property("onEndReached", [](const VideoManager& self) { return self.onEndReached; },
                [](VideoManager& self, lua::ScriptCallback<> callback) { self.onEndReached = std::move(callback); })
      .Method("Play", [](VideoManager& self, std::string fileName) { self.Play(fileName); })
      .Method("Stop", &VideoManager::Stop)
      .Method("Pause", &VideoManager::Pause)
      .Method("SetFullSceen", &VideoManager::SetFullSceen)
      .Method("SetUIScale", &VideoManager::SetUIScale);
}

// Hands over a function pointer under the name "services"; no class is declared on a Lua state by
// this call itself.
void RegisterServicesLuaBindings() { lua::BindingList::Instance().Add("services", &BindServices); }

}  // namespace Tessaro
