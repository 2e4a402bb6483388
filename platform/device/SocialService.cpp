/*
 * Keeps the process's social service and provides one with chosen outcomes. Its requests are
 * recorded as text and answered through the callback before the call returns.
 */
#include "platform/device/SocialService.h"

#include <fmt/format.h>

namespace device {
namespace {

std::shared_ptr<SocialService>& Installed() {
  static std::shared_ptr<SocialService> service;
  return service;
}

}  // namespace

SocialService* SocialService::Current() { return Installed().get(); }
void SocialService::Install(std::shared_ptr<SocialService> service) { Installed() = std::move(service); }

void SocialServiceStandIn::Authenticate(Answer done) {
  calls.push_back("Authenticate");
  user_ = player;
  user_.authenticated = signInSucceeds;
  // A failed sign-in leaves a default user, also when one was signed in before. The user is
  // settled before the callback, which can therefore read the new state.
  if (!signInSucceeds) user_ = LocalUser{};
  if (done) done(signInSucceeds);
}

void SocialServiceStandIn::ReportProgress(std::string_view achievementId, double progress, Answer done) {
  calls.push_back(fmt::format("ReportProgress {} {}", achievementId, progress));
  if (done) done(reportsSucceed);
}

void SocialServiceStandIn::ReportScore(int64_t score, std::string_view leaderboardId, Answer done) {
  // The leaderboard comes first in the record, unlike in the arguments: a score of 1200 for "top"
  // reads "ReportScore top 1200".
  calls.push_back(fmt::format("ReportScore {} {}", leaderboardId, score));
  // An empty callback is allowed; the report is still recorded.
  if (done) done(reportsSucceed);
}

std::shared_ptr<SocialServiceStandIn> SocialServiceStandIn::Install() {
  auto service = std::make_shared<SocialServiceStandIn>();
  SocialService::Install(service);
  return service;
}

}  // namespace device
