/*
 * Exercises the worker queue against a local HTTP server: downloads into the persistent data
 * folder, extract requests, refused targets, failures and cancellation. A request is queued with
 * AddEvent, handled away from the main thread, and its notices come back while the engine ticks,
 * first to the callback and then to the registered views. Tests therefore pump frames in real time
 * until a notice or a logged error shows that the request is over. A failed download raises no
 * UpdateDownload notice, so the log is the only sign of its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Controller.h"
#include "core/IView.h"
#include "core/ManagerName.h"
#include "core/NotiConst.h"
#include "framework/managers/ThreadManager.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/HostFixture.h"
#include "tests/framework/LoopbackHttp.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using Tessaro::ThreadManager;

namespace {

// The fixed seed gives the same bytes in each run. They cover the whole byte range, zeros and line
// breaks included, so a transfer that treated the body as text would change it.
std::string Bytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

const std::string kBody = Bytes(300 * 1024, 1);

// Lets the "/stall" answer go once its test is over.
std::atomic<bool> releaseStalls{false};

// The handlers run on the server's threads while the test runs on its own, so what they share is
// either constant, like kBody, or atomic, like releaseStalls.
void Routes(httplib::Server& s) {
  s.Get("/file", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kBody, "application/octet-stream");
  });
  s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      if (offset >= kBody.size()) {
        sink.done();
        return true;
      }
      // The offset counts the bytes already sent. For 307200 bytes that makes four pieces of 65536
      // and a last one of 45056, after which the offset reaches the size and done() closes the
      // body.
      size_t n = std::min<size_t>(64 * 1024, kBody.size() - offset);
      return sink.write(kBody.data() + offset, n);
    });
  });
  s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
  s.Get("/404", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  s.Get("/500", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("broken", "text/plain");
  });
  s.Get("/drop", [](const httplib::Request&, httplib::Response& res) {
    // The header promises the full 307200 bytes but only 153600 are written before the provider
    // gives up, so the client can tell that the body is incomplete.
    res.set_content_provider(kBody.size(), "application/octet-stream",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset > 0) return false;  // the connection drops half-way
                               return sink.write(kBody.data(), kBody.size() / 2);
                             });
  });
  s.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(kBody.size(), "application/octet-stream",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               // After 1024 bytes nothing more is sent for up to 3000 pauses of 10
                               // ms, about 30 s, or until releaseStalls is set. The silence has to
                               // last longer than the stall limit the test sets, and the upper
                               // bound lets the handler end in any case.
                               if (offset == 0) return sink.write(kBody.data(), 1024);
                               // Then silence, with the connection open.
                               for (int i = 0; i < 3000 && !releaseStalls; ++i)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
                               return false;
                             });
  });
  s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      // At 1024 bytes per 10 ms, 10 MiB take over 100 s, so the transfer is sure to be under way
      // when the test cancels it. The is_writable check ends the handler once the client has hung
      // up.
      if (offset > 10 * 1024 * 1024) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return sink.is_writable() && sink.write(kBody.data(), 1024);
    });
  });
}

// Records what the callback and the facade views see, in order.
struct Recorder : IView {
  std::vector<std::string> seen;
  void OnMessage(IMessage& message) override {
    std::string body;
    // The pointer form of any_cast gives null for another type instead of throwing. A message
    // without a string body is recorded with a trailing space, as in "view UpdateExtract ".
    if (auto* s = std::any_cast<std::string>(&message.Body())) body = *s;
    seen.push_back("view " + message.Name() + " " + body);
  }
};

class ThreadManagerTest : public testsupport::HostTest {
 protected:
  ThreadManagerTest() {
    engine::ApplicationInfo info;
    info.persistentDataPath = data.str();
    MakeEngine(info);
    // AddManager places the manager on the scene object of this name and throws without it, so the
    // object is created first.
    Engine().CreateSceneObject("GameManager");
    manager = AppFacade::Instance().AddManager<ThreadManager>(Tessaro::ManagerName::Thread);
    Controller::Instance().RegisterViewCommand(
        &views, {"UpdateProgress", "UpdateDownload", "UpdateExtract"});
  }

  // Writes each notice both to the test's own list and to views.seen, where the view messages land
  // too, so the order of callback and view can be read from one list. The list is held by
  // reference and must outlive the notices still to come.
  ThreadManager::NoticeCallback Callback(std::vector<std::string>& into) {
    return std::function<void(NotiData)>([this, &into](NotiData n) {
      EXPECT_TRUE(Engine().IsMainThread());
      std::string param;
      // A notice carries either a string or nothing; a value of another type fails the test here.
      if (auto* s = std::any_cast<std::string>(&n.evParam)) param = *s;
      else EXPECT_FALSE(n.evParam.has_value());
      into.push_back("cb " + n.evName + " " + param);
      views.seen.push_back("cb " + n.evName + " " + param);
    });
  }

  // The worker reads the URL as parameter 0 and the target as parameter 1. The target may be
  // relative to the persistent data folder or an absolute path inside it.
  ThreadEvent Download(std::string url, std::string file) {
    return ThreadEvent{"UpdateDownload", {std::any(std::move(url)), std::any(std::move(file))}};
  }

  // Runs frames until done holds or the wall-clock time is up, and returns false in the second
  // case. The condition is checked after the tick, so at least one frame delivers its notices, and
  // the 2 ms pause gives the worker and the server time to run.
  bool Pump(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      Engine().Tick(0.02f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Frames for a while, so that anything still to come has time to arrive.
  void Settle() { Pump([] { return false; }, 0.3); }

  // Counts by prefix, so "cb UpdateDownload" matches whatever the target is, while a longer prefix
  // narrows it to one file.
  size_t Count(const std::vector<std::string>& notes, std::string_view prefix) {
    return static_cast<size_t>(std::count_if(notes.begin(), notes.end(),
                                             [&](const std::string& s) { return s.starts_with(prefix); }));
  }
  // A transfer collects its data in a ".part" file, and one left behind means that a finished,
  // failed or cancelled download did not clean up.
  std::vector<fs::path> PartFiles() {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(data.path()))
      if (e.path().extension() == ".part") out.push_back(e.path());
    return out;
  }

  testsupport::TempDir data;
  testsupport::LoopbackHttp http{Routes};
  Recorder views;
  ThreadManager* manager = nullptr;
};

TEST_F(ThreadManagerTest, DownloadReportsRatesThenItsTargetOnceWithTheCallbackBeforeTheMessage) {
  std::vector<std::string> notes;
  const std::string target = (data.path() / "update/files.zip").string();
  manager->AddEvent(Download(http.Url("/file"), target), Callback(notes));
  ASSERT_TRUE(Pump([&] { return Count(notes, "cb UpdateDownload") > 0; }));
  // The wait above ends at the first UpdateDownload notice; more frames are needed to show that no
  // second one follows.
  Settle();

  EXPECT_EQ(testsupport::ReadFile(target), kBody);
  EXPECT_TRUE(PartFiles().empty());
  ASSERT_GE(notes.size(), 2u);
  const char* rate = R"(^cb UpdateProgress [0-9]+\.[0-9]{2} kb/s$)";
  // All notices but the last must be rates. Writing i + 1 < size avoids the wrap-around that
  // size() - 1 would give on an empty list.
  for (size_t i = 0; i + 1 < notes.size(); ++i) EXPECT_THAT(notes[i], testing::MatchesRegex(rate));
  EXPECT_EQ(notes.back(), "cb UpdateDownload " + target);
  EXPECT_EQ(Count(notes, "cb UpdateDownload"), 1u);
  // Each notice reaches the callback, then the facade's views.
  ASSERT_EQ(views.seen.size(), notes.size() * 2);
  // The entries come in pairs. Dropping the three characters of "cb " from "cb UpdateDownload x"
  // leaves the text that must follow "view " in the next entry.
  for (size_t i = 0; i < views.seen.size(); i += 2) {
    EXPECT_TRUE(views.seen[i].starts_with("cb "));
    EXPECT_EQ(views.seen[i + 1], "view " + views.seen[i].substr(3));
  }
  EXPECT_EQ(manager->currDownFile(), target);
}

TEST_F(ThreadManagerTest, ADownloadWithoutContentLengthIsReportedDoneToo) {
  std::vector<std::string> notes;
  // A chunked answer has no total size, so the end of the download cannot be found by comparing
  // received bytes with an expected length. The "lua" folder does not exist yet and is created for
  // the target.
  manager->AddEvent(Download(http.Url("/chunked"), "lua/chunked.bin"), Callback(notes));
  ASSERT_TRUE(Pump([&] { return Count(notes, "cb UpdateDownload") > 0; }));
  Settle();
  EXPECT_EQ(Count(notes, "cb UpdateDownload lua/chunked.bin"), 1u);
  EXPECT_EQ(testsupport::ReadFile(data.path() / "lua/chunked.bin"), kBody);
}

TEST_F(ThreadManagerTest, AnEmptyBodyGivesAnEmptyFile) {
  std::vector<std::string> notes;
  // The old content shows that the empty body really replaces the file and is not taken for a
  // transfer without a result.
  data.Write("empty.txt", "old");
  manager->AddEvent(Download(http.Url("/empty"), "empty.txt"), Callback(notes));
  ASSERT_TRUE(Pump([&] { return Count(notes, "cb UpdateDownload") > 0; }));
  EXPECT_EQ(testsupport::ReadFile(data.path() / "empty.txt"), "");
}

TEST_F(ThreadManagerTest, ATargetThatCannotBeWrittenFailsTheTransfer) {
  engine::LogCapture log;
  std::vector<std::string> notes;
  // The target is a folder with content, which a file cannot replace. The download itself works
  // and the failure comes at the last step, where the folder must survive and the part file must
  // go.
  fs::create_directories(data.path() / "taken/inner");
  manager->AddEvent(Download(http.Url("/file"), "taken"), Callback(notes));
  ASSERT_TRUE(Pump([&] { return log.Count(engine::LogLevel::Error) > 0; }));
  Settle();
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "cannot replace"));
  EXPECT_EQ(Count(notes, "cb UpdateDownload"), 0u);
  EXPECT_TRUE(fs::is_directory(data.path() / "taken/inner"));
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(ThreadManagerTest, FailedTransfersLeaveTheTargetAsItWasAndLogAnError) {
  struct Case {
    std::string path, logged;
  };
  // A transfer that moves no byte for the stall limit fails like any other.
  manager->SetTransferLimits({.connectSeconds = 30, .stallSeconds = 1});
  // "/nothing-listens" has no route, so the server itself answers it with 404. For "/drop" only
  // the general "failed: " is expected, because no HTTP status describes a broken connection.
  for (const Case& c : {Case{"/404", "HTTP 404"}, Case{"/500", "HTTP 500"}, Case{"/drop", "failed: "},
                        Case{"/nothing-listens", "HTTP 404"}, Case{"/stall", "stalled: no data for 1 s"}}) {
    SCOPED_TRACE(c.path);
    engine::LogCapture log;
    // The target is written anew for each case, so damage done by one cannot show up in the next.
    const auto target = data.Write("keep.bin", "the old content");
    std::vector<std::string> notes;
    manager->AddEvent(Download(http.Url(c.path), target.string()), Callback(notes));
    ASSERT_TRUE(Pump([&] { return log.Count(engine::LogLevel::Error) > 0; }, 20));
    Settle();
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "Download of " + http.Url(c.path) + " into " +
                                                                   target.string() + " failed: "));
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, c.logged));
    EXPECT_EQ(Count(notes, "cb UpdateDownload"), 0u);
    EXPECT_EQ(testsupport::ReadFile(target), "the old content");
    EXPECT_TRUE(PartFiles().empty());
  }
  // Frees the "/stall" handler from its loop, so that the server need not wait out the remaining
  // time when it shuts down.
  releaseStalls = true;
}

TEST_F(ThreadManagerTest, AnUnreachableHostIsLoggedAndReportsNothing) {
  engine::LogCapture log;
  std::vector<std::string> notes;
  // A port nothing listens on: take one from the system and release it.
  std::string url;
  {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one. getsockname
    // then reads the number, and since the socket is closed without ever listening, a connection
    // to that port is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/file";
  }
  manager->AddEvent(Download(url, "x.bin"), Callback(notes));
  ASSERT_TRUE(Pump([&] { return log.Count(engine::LogLevel::Error) > 0; }));
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "Download of " + url + " into x.bin failed: "));
  EXPECT_TRUE(notes.empty());
  EXPECT_FALSE(fs::exists(data.path() / "x.bin"));
}

TEST_F(ThreadManagerTest, OverlappingDownloadsEachReportTheirOwnTarget) {
  std::vector<std::string> notes;
  manager->AddEvent(Download(http.Url("/chunked"), "a.bin"), Callback(notes));
  manager->AddEvent(Download(http.Url("/file"), "b.bin"), Callback(notes));
  ASSERT_TRUE(Pump([&] { return Count(notes, "cb UpdateDownload") == 2; }));
  Settle();
  // The two downloads may finish in either order, so their notices are compared as a set. Each
  // must name its own target, even if both transfers overlap.
  std::set<std::string> done;
  for (auto& n : notes)
    if (n.starts_with("cb UpdateDownload")) done.insert(n);
  EXPECT_EQ(done, (std::set<std::string>{"cb UpdateDownload a.bin", "cb UpdateDownload b.bin"}));
  EXPECT_EQ(testsupport::ReadFile(data.path() / "a.bin"), kBody);
  EXPECT_EQ(testsupport::ReadFile(data.path() / "b.bin"), kBody);
}

TEST_F(ThreadManagerTest, TargetsOutsideThePersistentDataFolderAreRefused) {
  // A sibling of the data folder, named after it so that parallel test runs do not meet in the
  // same file.
  const auto outside = data.path().parent_path() / ("outside-" + data.path().filename().string());
  // "a/../../escape.bin" enters "a", returns to the data folder and then leaves it, ending at the
  // same place as "../escape.bin"; one check at the end covers both. "a\b.bin" would be a plain
  // file name here and is still refused.
  for (std::string target : {outside.string(), std::string("../escape.bin"), std::string("a/../../escape.bin"),
                             std::string("a\\b.bin"), std::string("/etc/tessaro.bin")}) {
    SCOPED_TRACE(target);
    engine::LogCapture log;
    std::vector<std::string> notes;
    manager->AddEvent(Download(http.Url("/file"), target), Callback(notes));
    ASSERT_TRUE(Pump([&] { return log.Count(engine::LogLevel::Error) > 0; }));
    Settle();
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "refused"));
    EXPECT_TRUE(notes.empty());
  }
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(data.path().parent_path() / "escape.bin"));
}

TEST_F(ThreadManagerTest, ExtractRequestWarnsWithItsParameterCountAndReportsBack) {
  engine::LogCapture log;
  std::vector<std::string> notes;
  manager->AddEvent(ThreadEvent{"UpdateExtract", {std::any(1), std::any(2), std::any(3)}}, Callback(notes));
  ASSERT_TRUE(Pump([&] { return !notes.empty(); }));
  Settle();
  // The number behind ">>" is the count of parameters, here 3, not a value taken from them.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Thread evParams: >>3"));
  // The notice has no parameter, so the recorded text ends in the space after its name.
  EXPECT_EQ(notes, (std::vector<std::string>{"cb UpdateExtract "}));
  EXPECT_EQ(views.seen.back(), "view UpdateExtract ");
}

TEST_F(ThreadManagerTest, UnknownKeysAreDroppedAndTheNextRequestIsServed) {
  std::vector<std::string> notes;
  manager->AddEvent(ThreadEvent{"Foo", {std::any(std::string("x"))}}, Callback(notes));
  manager->AddEvent(ThreadEvent{"", {}}, Callback(notes));
  // Requests are served in the order they were queued. Once this one is answered the two unknown
  // ones have been dealt with, and the single entry in notes proves that they raised nothing.
  manager->AddEvent(ThreadEvent{"UpdateExtract", {}}, Callback(notes));
  ASSERT_TRUE(Pump([&] { return !notes.empty(); }));
  Settle();
  EXPECT_EQ(notes, (std::vector<std::string>{"cb UpdateExtract "}));
}

TEST_F(ThreadManagerTest, TheLastCallbackGivenReceivesEveryNotice) {
  std::vector<std::string> first, second;
  // Before the first frame the worker has not started: both requests wait in the queue.
  manager->AddEvent(ThreadEvent{"UpdateExtract", {}}, Callback(first));
  manager->AddEvent(ThreadEvent{"UpdateExtract", {std::any(1)}}, Callback(second));
  // AddEvent replaces the callback for the manager as a whole, not for its own request, so the
  // second list receives both notices and the first stays empty.
  ASSERT_TRUE(Pump([&] { return second.size() == 2; }));
  Settle();
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.size(), 2u);
}

TEST_F(ThreadManagerTest, BadRequestsLogTheirErrorAndRaiseNothing) {
  struct Case {
    ThreadEvent ev;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {ThreadEvent{"UpdateDownload", {std::any(http.Url("/file"))}}, "UpdateDownload needs parameter 1, the request has 1"},
      {Download("not a url", "x.bin"), "malformed URL"},
      {Download("ftp://127.0.0.1/x", "x.bin"), "unsupported URL scheme \"ftp\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    engine::LogCapture log;
    std::vector<std::string> notes;
    manager->AddEvent(c.ev, Callback(notes));
    // This request behind the bad one shows that the worker goes on after an error, and its notice
    // tells when the bad one is finished.
    manager->AddEvent(ThreadEvent{"UpdateExtract", {}}, Callback(notes));
    ASSERT_TRUE(Pump([&] { return !notes.empty(); }));
    Settle();
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, c.logged));
    EXPECT_EQ(notes, (std::vector<std::string>{"cb UpdateExtract "}));
  }
}

TEST_F(ThreadManagerTest, DestroyingTheManagerCancelsTransfersInFlight) {
  std::vector<std::string> notes;
  manager->AddEvent(Download(http.Url("/slow"), "slow.bin"), Callback(notes));
  // The first rate notice proves that data is already flowing, so the manager is destroyed in the
  // middle of the transfer and not before it.
  ASSERT_TRUE(Pump([&] { return !notes.empty(); }));
  Engine().Destroy(manager->sceneObject());
  Engine().Tick(0.02f);
  // The count is taken after the frame in which the object goes away. From then on no notice may
  // arrive, and the unfinished part file must be gone as well.
  const size_t seen = notes.size();
  Settle();
  EXPECT_EQ(notes.size(), seen);
  EXPECT_FALSE(fs::exists(data.path() / "slow.bin"));
  EXPECT_TRUE(PartFiles().empty());
}

}  // namespace
