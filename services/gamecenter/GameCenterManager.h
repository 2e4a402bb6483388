#pragma once
// Achievements and leaderboards for the scripts, on the platform's social service:
// signs the local player in, reports progress and scores, opens the service's
// screens, and hands the player's service id to the map's touch dispatcher on each
// successful sign-in. One instance, made on first request. Without a signed-in
// player the report and screen calls do nothing. Main thread only (the instance is
// made under a lock).
//
// The sign-in log says only whether it succeeded: the player's name, id and age
// flag are personal data and stay out of the log.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"

namespace Tessaro {

class GameCenterIdTarget;

class GameCenterManager {
 public:
  static GameCenterManager* GetInstance();
  // The same instance, shared with the scripts.
  static std::shared_ptr<GameCenterManager> GetShared();
  static void Binding();

  void ReportProgress(std::string_view achievementId, double progress);
  void ReportScore(std::string_view leaderboardId, int64_t score);
  void HandleScoreReported(bool success);
  void ShowAchievements();
  void ShowLeaderboard();

  // Tests: no instance and no stored dispatcher.
  static void ResetForTests();

 private:
  static void HandleProgressReported(bool success);
  static bool SignedIn();
  // The stored dispatcher while it lives; found again on the map object when it
  // has been destroyed or was never found.
  static GameCenterIdTarget* Dispatcher();

  static std::mutex _lock;
  static engine::Ref<engine::Component> touchDispatcher;
};

}  // namespace Tessaro
