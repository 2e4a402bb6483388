#pragma once
// The platform's achievement and leaderboard service: sign-in of the local player,
// achievement progress, scores, and the service's own screens. Answers arrive on
// the main thread. The installed service is the one the host uses; none installed
// means the platform has none (every call then does nothing).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace device {

struct LocalUser {
  bool authenticated = false;
  std::string userName;
  std::string id;
  bool underage = false;
};

class SocialService {
 public:
  using Answer = std::function<void(bool success)>;
  virtual ~SocialService() = default;

  virtual void Authenticate(Answer done) = 0;
  virtual const LocalUser& localUser() const = 0;
  virtual void ReportProgress(std::string_view achievementId, double progress, Answer done) = 0;
  virtual void ReportScore(int64_t score, std::string_view leaderboardId, Answer done) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;

  static SocialService* Current();
  static void Install(std::shared_ptr<SocialService> service);
};

// A stand-in whose answers are chosen and whose calls are recorded
// ("Authenticate", "ReportProgress ach 0.5", "ReportScore lb 5", "ShowAchievementsUI",
// "ShowLeaderboardUI"). It answers inside the call, as a signed-in platform does.
class SocialServiceStandIn : public SocialService {
 public:
  bool signInSucceeds = true;
  LocalUser player{false, "Player", "player-1", false};
  bool reportsSucceed = true;
  std::vector<std::string> calls;

  void Authenticate(Answer done) override;
  const LocalUser& localUser() const override { return user_; }
  void ReportProgress(std::string_view achievementId, double progress, Answer done) override;
  void ReportScore(int64_t score, std::string_view leaderboardId, Answer done) override;
  void ShowAchievementsUI() override { calls.push_back("ShowAchievementsUI"); }
  void ShowLeaderboardUI() override { calls.push_back("ShowLeaderboardUI"); }

  // Installs a new stand-in and returns it.
  static std::shared_ptr<SocialServiceStandIn> Install();

 private:
  LocalUser user_;
};

}  // namespace device
