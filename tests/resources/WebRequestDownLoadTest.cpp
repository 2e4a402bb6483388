#include "resources/WebRequestDownLoad.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SafePath.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ReadFile;

namespace {

std::string Body(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return s;
}

// How the server answers the ranged GET.
enum class Answer {
  Honour,      // 206 with the asked range
  Ignore,      // 200 with the whole file
  WrongStart,  // 206 from byte 0 whatever was asked
  Status500,
  Status404,
  Drop,        // 206, then the connection drops after 100 bytes
  Gated,       // 206, 100 bytes, then the rest once the gate opens
};

// A loopback server for one file with its own Range handling, so that tests can
// also ignore Range or break the answer.
class RangeServer {
 public:
  explicit RangeServer(std::string body) : body_(std::move(body)) {
    // The library would apply a Range itself; this server answers it.
    server_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
      const_cast<httplib::Request&>(req).ranges.clear();
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.set_keep_alive_max_count(1);  // no lingering connections to wait for on stop
    server_.Get("/file", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
  }
  ~RangeServer() {
    gate = true;
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file"; }
  std::vector<std::string> ranges() {
    std::lock_guard lock(mutex_);
    return ranges_;
  }

  std::atomic<int> headStatus{200};
  std::atomic<bool> headLength{true};
  std::atomic<Answer> answer{Answer::Honour};
  std::atomic<bool> gate{false};
  std::atomic<int> heads{0};
  std::atomic<int> gets{0};

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    if (req.method == "HEAD") {
      ++heads;
      res.status = headStatus;
      if (headLength)
        res.set_content(body_, "application/octet-stream");
      else
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
          sink.done();
          return true;
        });
      return;
    }
    ++gets;
    std::string range = req.get_header_value("Range");
    {
      std::lock_guard lock(mutex_);
      ranges_.push_back(range);
    }
    size_t from = 0;
    if (range.starts_with("bytes=")) from = std::stoul(range.substr(6));
    from = std::min(from, body_.size());
    const std::string contentRange =
        "bytes " + std::to_string(from) + "-" + std::to_string(body_.size() - 1) + "/" + std::to_string(body_.size());
    switch (answer.load()) {
      case Answer::Honour:
        res.status = 206;
        res.set_header("Content-Range", contentRange);
        res.set_content(body_.substr(from), "application/octet-stream");
        break;
      case Answer::Ignore:
        res.status = 200;
        res.set_content(body_, "application/octet-stream");
        break;
      case Answer::WrongStart:
        res.status = 206;
        res.set_header("Content-Range", "bytes 0-" + std::to_string(body_.size() - 1) + "/" + std::to_string(body_.size()));
        res.set_content(body_, "application/octet-stream");
        break;
      case Answer::Status500:
      case Answer::Status404:
        res.status = answer == Answer::Status500 ? 500 : 404;
        res.set_content("an error page, not the file", "text/plain");
        break;
      case Answer::Drop:
      case Answer::Gated: {
        res.status = 206;
        res.set_header("Content-Range", contentRange);
        const bool drop = answer == Answer::Drop;
        res.set_content_provider(body_.size() - from, "application/octet-stream",
                                 [this, from, drop](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset >= 100) {
                                     if (drop) return false;  // the connection goes
                                     for (int i = 0; i < 3000 && !gate; ++i) std::this_thread::sleep_for(1ms);
                                   }
                                   size_t n = offset < 100 ? 100 : body_.size() - from - offset;
                                   n = std::min(n, body_.size() - from - offset);
                                   return sink.write(body_.data() + from + offset, n);
                                 });
        break;
      }
    }
  }

  std::string body_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> ranges_;
};

const std::string kBody = Body(1000);

class WebRequestDownLoadTest : public testing::Test {
 protected:
  WebRequestDownLoadTest() {
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str();
    engine = std::make_unique<engine::Engine>(info);
    download = engine->CreateSceneObject("downloads")->AddComponent<WebRequestDownLoad>();
  }

  // A partial (or any) file already on disk.
  // The file's first bytes on disk; more than the file holds are padded.
  void OnDisk(size_t bytes) {
    std::string content = kBody.substr(0, std::min(bytes, kBody.size()));
    content.resize(bytes, 'z');
    dir.Write("dl/file.bin", content);
  }
  fs::path Target() const { return dir.path() / "dl/file.bin"; }

  void Start(const std::string& url) {
    download->DownLoad(url, "dl/file.bin", WebRequestDownLoad::Callback(std::function<void(int)>([this](int code) {
                         codes.push_back(code);
                       })));
  }
  // Ticks with short waits for the network until the condition holds; bounded.
  bool TickUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000 && !condition(); ++i) {
      engine::WebRequestSystem::Get().Wait(2);
      engine->Tick(0.02f);
    }
    return condition();
  }
  bool RunToEnd() {
    return TickUntil([this] { return !codes.empty() && (codes.back() == 1 || codes.back() == 3); });
  }

  testsupport::TempDir dir;
  std::unique_ptr<engine::Engine> engine;
  WebRequestDownLoad* download = nullptr;
  std::vector<int> codes;
  engine::LogCapture log;
};

TEST_F(WebRequestDownLoadTest, ResumesWithTheMissingRangeAndReportsCompletion) {
  RangeServer server(kBody);
  OnDisk(400);
  Start(server.url());
  EXPECT_EQ(download->GetfileLength(), "0") << "nothing is read before the length is known";
  ASSERT_TRUE(TickUntil([this] { return download->GetfileLength() == "400"; }));
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  EXPECT_EQ(server.ranges(), (std::vector<std::string>{"bytes=400-1000"}));
  EXPECT_EQ(ReadFile(Target()), kBody);
  EXPECT_FLOAT_EQ(download->progress, 1.0f);
  EXPECT_TRUE(download->isDone);
  EXPECT_EQ(download->GetfileLength(), "1000");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "isDone"));
}

TEST_F(WebRequestDownLoadTest, AFileAsLongAsTheServersNeedsNoRangedRequest) {
  RangeServer server(kBody);
  OnDisk(1000);
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  EXPECT_EQ(server.heads, 1);
  EXPECT_EQ(server.gets, 0);
  EXPECT_FLOAT_EQ(download->progress, 1.0f);
}

TEST_F(WebRequestDownLoadTest, ALongerLocalFileIsTruncatedAndFetchedAgain) {
  RangeServer server(kBody);
  OnDisk(1200);
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  EXPECT_EQ(server.ranges(), (std::vector<std::string>{"bytes=0-1000"}));
  EXPECT_EQ(ReadFile(Target()), kBody);
}

TEST_F(WebRequestDownLoadTest, AServerThatIgnoresRangeHasTheFileWrittenFromTheStart) {
  RangeServer server(kBody);
  server.answer = Answer::Ignore;
  OnDisk(400);
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  EXPECT_EQ(ReadFile(Target()), kBody) << "the whole body replaces the partial file, not appended to it";
  EXPECT_FLOAT_EQ(download->progress, 1.0f);
}

// Failures of the length or of the ranged request: 0, then the final 3, and the
// bytes on disk are what they were (an error page is never written).
TEST_F(WebRequestDownLoadTest, FailuresReportZeroThenThreeAndKeepTheFile) {
  struct Case {
    const char* name;
    int headStatus;
    bool headLength;
    Answer answer;
    bool ranged;  // a ranged request goes out
  };
  const Case cases[] = {
      {"HEAD 404", 404, true, Answer::Honour, false},
      {"HEAD without a length", 200, false, Answer::Honour, false},
      {"GET 500", 200, true, Answer::Status500, true},
      {"GET 404", 200, true, Answer::Status404, true},
      {"range from the wrong byte", 200, true, Answer::WrongStart, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RangeServer server(kBody);
    server.headStatus = c.headStatus;
    server.headLength = c.headLength;
    server.answer = c.answer;
    OnDisk(400);
    codes.clear();
    Start(server.url());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(codes, (std::vector<int>{0, 3}));
    EXPECT_TRUE(download->isDone);
    EXPECT_EQ(server.gets, c.ranged ? 1 : 0);
    EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 400));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "isDone"));
  }
}

TEST_F(WebRequestDownLoadTest, ADroppedConnectionKeepsWhatArrivedAndTheNextRunCompletesIt) {
  RangeServer server(kBody);
  server.answer = Answer::Drop;
  OnDisk(400);
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{0, 3}));
  EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 500)) << "the 100 bytes received before the drop stay";

  server.answer = Answer::Honour;
  codes.clear();
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  EXPECT_EQ(server.ranges().back(), "bytes=500-1000");
  EXPECT_EQ(ReadFile(Target()), kBody);
}

TEST_F(WebRequestDownLoadTest, AStopReportsTwoThenThreeAndAClearedStopResumes) {
  RangeServer server(kBody);
  server.answer = Answer::Gated;
  OnDisk(400);
  Start(server.url());
  ASSERT_TRUE(TickUntil([this] { return download->fileLength() == 500; }));
  EXPECT_EQ(download->GetfileLength(), "500");
  EXPECT_FLOAT_EQ(download->progress, 0.5f);
  download->isStop = true;
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{2, 3}));
  EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 500));

  server.gate = true;
  server.answer = Answer::Honour;
  download->isStop = false;
  codes.clear();
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  EXPECT_EQ(server.ranges().back(), "bytes=500-1000");
  EXPECT_EQ(ReadFile(Target()), kBody);
}

TEST_F(WebRequestDownLoadTest, ASecondDownLoadAbortsTheFirstRun) {
  RangeServer slow(kBody);
  slow.answer = Answer::Gated;
  Start(slow.url());
  ASSERT_TRUE(TickUntil([this] { return download->fileLength() == 100; }));

  RangeServer fast(kBody);
  std::vector<int> second;
  download->DownLoad(fast.url(), "dl/other.bin",
                     WebRequestDownLoad::Callback(std::function<void(int)>([&](int code) { second.push_back(code); })));
  slow.gate = true;
  ASSERT_TRUE(TickUntil([&] { return !second.empty(); }));
  for (int i = 0; i < 10; ++i) engine->Tick(0.02f);
  EXPECT_EQ(second, (std::vector<int>{1}));
  EXPECT_TRUE(codes.empty()) << "the aborted run reports nothing";
  EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 100)) << "the aborted run writes nothing more";
  EXPECT_EQ(ReadFile(dir.path() / "dl/other.bin"), kBody);
}

TEST_F(WebRequestDownLoadTest, TargetsOutsideThePersistentFolderAreRefused) {
  RangeServer server(kBody);
  for (const std::string target : {"../escape.bin", "/etc/passwd", "a\\b"}) {
    SCOPED_TRACE(target);
    EXPECT_THROW(download->DownLoad(server.url(), target, {}), engine::UnsafePathError);
  }
  EXPECT_EQ(server.heads, 0);
  // Inside it, an absolute path is fine too.
  download->DownLoad(server.url(), (dir.path() / "abs/x.bin").string(), {});
  ASSERT_TRUE(TickUntil([this] { return download->isDone; }));
  EXPECT_EQ(ReadFile(dir.path() / "abs/x.bin"), kBody);
}

TEST_F(WebRequestDownLoadTest, DestroyingTheComponentAbortsTheRun) {
  RangeServer server(kBody);
  server.answer = Answer::Gated;
  Start(server.url());
  ASSERT_TRUE(TickUntil([this] { return download->fileLength() == 100; }));
  engine->Destroy(download->sceneObject());
  engine->Tick(0.02f);
  server.gate = true;
  for (int i = 0; i < 20; ++i) {
    engine::WebRequestSystem::Get().Wait(2);
    engine->Tick(0.02f);
  }
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 100));
}

}  // namespace
