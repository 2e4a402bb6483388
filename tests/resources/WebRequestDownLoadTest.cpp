/*
 * Tests the resumable download against a loopback server that can honour, ignore or break range
 * requests. A run asks for the length with HEAD, compares it with the file on disk and fetches the
 * missing bytes with a ranged GET. Codes arrive through a callback: 1 for a complete file, 0 for a
 * failure, 2 for a stop, and 3 as the last code of a run that did not complete. The server answers
 * on its own threads, while the component advances only when a test ticks the engine.
 */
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

// Makes text in which a misplaced piece shows up. Each byte steps by 7 letters and the row shifts
// by one every 26 bytes: index 0 gives a, index 1 gives h, index 26 gives b. The pattern repeats
// only after 676 bytes.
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
  Gated,       // 206, 100 bytes, then the rest once the gate opens (or after 30 s)
  Overflow,    // 206 with 100 bytes more than the length the HEAD gave
};

// What the server sends to tell one copy of the file from the next.
enum class Validator { None, ETag, LastModified };

// A loopback server for one file with its own Range and If-Range handling, so that
// tests can also ignore Range, break the answer or change the file.
class RangeServer {
 public:
  // On return the server accepts requests: the port is bound first, then a thread listens, and the
  // constructor waits up to a second for it to run.
  explicit RangeServer(std::string body) : body_(std::move(body)) {
    // The library would apply a Range itself; this server answers it.
    server_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
      const_cast<httplib::Request&>(req).ranges.clear();
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.set_keep_alive_max_count(1);  // no lingering connections to wait for on stop
    // httplib sends HEAD requests to the Get handlers too, so Serve answers both methods.
    server_.Get("/file", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
  }
  ~RangeServer() {
    // A gated answer may be sleeping in its provider. Opening the gate first lets it finish, so
    // that stopping and joining need not sit out its 30 seconds.
    gate = true;
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file"; }
  // A copy is returned under the lock, because server threads append to the list while the test
  // reads it.
  std::vector<std::string> ranges() {
    std::lock_guard lock(mutex_);
    return ranges_;
  }
  std::vector<std::string> ifRanges() {
    std::lock_guard lock(mutex_);
    return ifRanges_;
  }
  // A new copy of the file, with a new validator.
  void Replace(std::string body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    ++version_;
  }

  // These switches are atomic because tests change them while server threads read them. The body,
  // its version and the request lists are guarded by mutex_ instead.
  std::atomic<Validator> validator{Validator::None};
  std::atomic<int> headStatus{200};
  std::atomic<bool> headLength{true};
  std::atomic<Answer> answer{Answer::Honour};
  std::atomic<bool> gate{false};
  std::atomic<int> heads{0};
  std::atomic<int> gets{0};

 private:
  // The current copy's validator; a weak tag beside a date, which must not be used.
  std::string ValidatorText(httplib::Response& res) {
    // Called with mutex_ held, since it reads version_. Version 1 gives the tag "v1" and a date
    // ending in second 01; Replace moves both on together. The date stays well formed for versions
    // 1 to 9.
    const std::string tag = "\"v" + std::to_string(version_) + "\"";
    const std::string date = "Thu, 01 Jan 2026 00:00:0" + std::to_string(version_) + " GMT";
    switch (validator.load()) {
      case Validator::None:
        return {};
      case Validator::ETag:
        res.set_header("ETag", tag);
        return tag;
      case Validator::LastModified:
        // If-Range needs a strong validator, so the client has to pass over this weak tag and send
        // the date back.
        res.set_header("ETag", "W/" + tag);
        res.set_header("Last-Modified", date);
        return date;
    }
    return {};
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(mutex_);
    // The body is copied under the lock, so a later Replace cannot alter an answer already begun.
    const std::string body = body_;
    const std::string current = ValidatorText(res);
    if (req.method == "HEAD") {
      ++heads;
      res.status = headStatus;
      if (headLength)
        res.set_content(body, "application/octet-stream");
      else
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
          sink.done();
          return true;
        });
      return;
    }
    ++gets;
    std::string range = req.get_header_value("Range");
    const std::string ifRange = req.get_header_value("If-Range");
    // Range and If-Range are recorded as they arrived, before any answer is chosen, so tests see
    // exactly what the client asked, with an empty string for an absent header.
    ranges_.push_back(range);
    ifRanges_.push_back(ifRange);
    lock.unlock();
    size_t from = 0;
    // For bytes=400- the text after the prefix is 400-, and stoul stops at the dash, giving 400.
    // Without a Range header the answer starts at 0.
    if (range.starts_with("bytes=")) from = std::stoul(range.substr(6));
    if (!ifRange.empty() && ifRange != current) {  // another copy than the one begun: all of it
      res.status = 200;
      res.set_content(body, "application/octet-stream");
      return;
    }
    // substr throws for a start beyond the end, so the start is held to the body's size.
    from = std::min(from, body.size());
    // The last position is inclusive: 1000 bytes from 400 give bytes 400-999/1000.
    const std::string contentRange =
        "bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size());
    switch (answer.load()) {
      case Answer::Honour:
        res.status = 206;
        res.set_header("Content-Range", contentRange);
        res.set_content(body.substr(from), "application/octet-stream");
        break;
      case Answer::Ignore:
        res.status = 200;
        res.set_content(body, "application/octet-stream");
        break;
      case Answer::WrongStart:
        res.status = 206;
        res.set_header("Content-Range", "bytes 0-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size()));
        res.set_content(body, "application/octet-stream");
        break;
      case Answer::Overflow: {
        // For a request from 400 this sends 700 bytes labelled 400-1099/1100, although the HEAD
        // promised 1000 in total.
        const std::string longer = body + std::string(100, 'x');
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(longer.size() - 1) +
                                            "/" + std::to_string(longer.size()));
        res.set_content(longer.substr(from), "application/octet-stream");
        break;
      }
      case Answer::Status500:
      case Answer::Status404:
        res.status = answer == Answer::Status500 ? 500 : 404;
        res.set_content("an error page, not the file", "text/plain");
        break;
      case Answer::Drop:
      case Answer::Gated: {
        res.status = 206;
        res.set_header("Content-Range", contentRange);
        // The mode is fixed here because the provider runs later, when a test may already have
        // switched answer to another value.
        const bool drop = answer == Answer::Drop;
        // The full remaining length is announced up front, so a connection that ends early is seen
        // as a broken transfer and not as a short file.
        res.set_content_provider(body.size() - from, "application/octet-stream",
                                 [this, body, from, drop](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset >= 100) {
                                     if (drop) return false;  // the connection goes
                                     // 3000 sleeps of 10 ms make the 30-second limit; the open
                                     // gate ends the wait sooner.
                                     for (int i = 0; i < 3000 && !gate; ++i) std::this_thread::sleep_for(10ms);
                                   }
                                   // offset counts from the start of this answer, not of the file.
                                   // With from at 400, the first call sends bytes 400 to 499 and
                                   // the next the remaining 500. The minimum below covers answers
                                   // shorter than 100 bytes.
                                   size_t n = offset < 100 ? 100 : body.size() - from - offset;
                                   n = std::min(n, body.size() - from - offset);
                                   return sink.write(body.data() + from + offset, n);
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
  std::vector<std::string> ifRanges_;
  // Starts at 1, which the expected texts of the first copy rely on.
  int version_ = 1;
};

const std::string kBody = Body(1000);

// Hosts one download component in an engine whose persistent folder is the temporary directory,
// and collects the codes of its runs. Component, codes and log last for the whole test, so tests
// with several runs clear codes between them.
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
    // 400 gives the first 400 bytes of the body; 1200 gives the whole body and 200 bytes of z
    // behind it.
    std::string content = kBody.substr(0, std::min(bytes, kBody.size()));
    content.resize(bytes, 'z');
    dir.Write("dl/file.bin", content);
  }
  fs::path Target() const { return dir.path() / "dl/file.bin"; }

  // The relative target is resolved against the persistent folder, which makes it the same file as
  // Target().
  void Start(const std::string& url) {
    download->DownLoad(url, "dl/file.bin", WebRequestDownLoad::Callback(std::function<void(int)>([this](int code) {
                         codes.push_back(code);
                       })));
  }
  // Ticks with short waits for the network until the condition holds; bounded.
  bool TickUntil(const std::function<bool()>& condition) {
    // Data arrives only through Wait and is taken up only by a tick; the round limit keeps a hung
    // transfer from blocking the test.
    for (int i = 0; i < 3000 && !condition(); ++i) {
      engine::WebRequestSystem::Get().Wait(2);
      engine->Tick(0.02f);
    }
    return condition();
  }
  bool RunToEnd() {
    // Codes 0 and 2 are followed by a closing 3, so only 1 and 3 end a run.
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
  // Once the length is known, GetfileLength tells the bytes present, here the 400 from the earlier
  // attempt.
  ASSERT_TRUE(TickUntil([this] { return download->GetfileLength() == "400"; }));
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  // Exactly one ranged request went out, and it starts at the first missing byte.
  EXPECT_EQ(server.ranges(), (std::vector<std::string>{"bytes=400-"}));
  EXPECT_EQ(ReadFile(Target()), kBody);
  EXPECT_FLOAT_EQ(download->progress, 1.0f);
  EXPECT_TRUE(download->isDone);
  EXPECT_EQ(download->GetfileLength(), "1000");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "isDone"));
}

TEST_F(WebRequestDownLoadTest, AFileAsLongAsTheServersNeedsNoRangedRequest) {
  for (const std::string& body : {kBody, std::string()}) {  // an empty file on the server is complete at once
    SCOPED_TRACE(body.size());
    RangeServer server(body);
    OnDisk(body.size());
    // The last run's 1 would satisfy RunToEnd at once, before the new run had done anything.
    codes.clear();
    Start(server.url());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(codes, (std::vector<int>{1}));
    EXPECT_EQ(server.heads, 1);
    // Equal lengths settle it after the HEAD, so no GET is sent.
    EXPECT_EQ(server.gets, 0);
    EXPECT_FLOAT_EQ(download->progress, 1.0f);
  }
}

TEST_F(WebRequestDownLoadTest, ALongerLocalFileIsTruncatedAndFetchedAgain) {
  RangeServer server(kBody);
  OnDisk(1200);
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  // 1200 bytes on disk against 1000 on the server cannot be a beginning of that file, so the
  // request starts at 0.
  EXPECT_EQ(server.ranges(), (std::vector<std::string>{"bytes=0-"}));
  EXPECT_EQ(ReadFile(Target()), kBody);
}

TEST_F(WebRequestDownLoadTest, AServerThatIgnoresRangeHasTheFileWrittenFromTheStart) {
  RangeServer server(kBody);
  server.answer = Answer::Ignore;
  OnDisk(400);
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  // Appending the 200 answer would have given 400 + 1000 bytes.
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
      // What had arrived of it is taken back: none of that answer can be trusted.
      {"more bytes than the HEAD's length", 200, true, Answer::Overflow, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RangeServer server(kBody);
    server.headStatus = c.headStatus;
    server.headLength = c.headLength;
    server.answer = c.answer;
    // The target is the same in all cases, so the partial file is laid down again before each.
    OnDisk(400);
    codes.clear();
    Start(server.url());
    ASSERT_TRUE(RunToEnd());
    // The failure code comes first and the closing code second, once each.
    EXPECT_EQ(codes, (std::vector<int>{0, 3}));
    EXPECT_TRUE(download->isDone);
    EXPECT_EQ(server.gets, c.ranged ? 1 : 0);
    // For the oversized answer this means bytes already written are cut off again, back to 400.
    EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 400));
    // The log covers all cases so far, so one completion warning from an earlier case would fail
    // this as well.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "isDone"));
  }
}

// A broken connection differs from a bad answer: the bytes that came were from the right range, so
// they are kept.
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
  // The second run starts from the 500 bytes now on disk, not from the original 400.
  EXPECT_EQ(server.ranges().back(), "bytes=500-");
  EXPECT_EQ(ReadFile(Target()), kBody);
}

TEST_F(WebRequestDownLoadTest, AStopReportsTwoThenThreeAndAClearedStopResumes) {
  RangeServer server(kBody);
  server.answer = Answer::Gated;
  OnDisk(400);
  Start(server.url());
  // 400 bytes on disk and 100 received make 500. The closed gate holds the rest back, so the run
  // is certainly in the middle of its transfer when the stop is set.
  ASSERT_TRUE(TickUntil([this] { return download->fileLength() == 500; }));
  EXPECT_EQ(download->GetfileLength(), "500");
  EXPECT_FLOAT_EQ(download->progress, 0.5f);
  download->isStop = true;
  // The flag is set from outside and taken up in a later tick, so the end of the run still has to
  // be awaited.
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{2, 3}));
  EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 500));

  // Lets the server thread that still holds the first answer go on and finish.
  server.gate = true;
  server.answer = Answer::Honour;
  // A new start does not clear the flag; left set, it would stop the second run too.
  download->isStop = false;
  codes.clear();
  Start(server.url());
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(codes, (std::vector<int>{1}));
  EXPECT_EQ(server.ranges().back(), "bytes=500-");
  EXPECT_EQ(ReadFile(Target()), kBody);
}

// A stopped run is resumed with the validator of the answer that began the file: a
// server whose copy changed meanwhile sends the new copy whole, an unchanged one the
// rest.
TEST_F(WebRequestDownLoadTest, AResumedFileWhoseServerCopyChangedStartsAgain) {
  // The reversed body has the same length, so the length alone cannot tell the two copies apart.
  const std::string changed(kBody.rbegin(), kBody.rend());
  const struct {
    Validator validator;
    const char* first;  // what the first answer carried
    bool change;
  } cases[] = {
      {Validator::ETag, "\"v1\"", true},
      {Validator::LastModified, "Thu, 01 Jan 2026 00:00:01 GMT", true},  // a weak tag beside it is passed over
      {Validator::ETag, "\"v1\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + (c.change ? " changed" : " unchanged"));
    // Each case begins without a file, so that the first answer supplies both the first bytes and
    // the validator kept for them.
    fs::remove(Target());
    RangeServer server(kBody);
    server.validator = c.validator;
    server.answer = Answer::Gated;
    download->isStop = false;
    codes.clear();
    Start(server.url());
    // Stopping after 100 bytes leaves a beginning that belongs to version 1.
    ASSERT_TRUE(TickUntil([this] { return download->fileLength() == 100; }));
    download->isStop = true;
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(codes, (std::vector<int>{2, 3}));

    server.gate = true;
    server.answer = Answer::Honour;
    // Moves the server to version 2. The client still sends the validator of version 1, the two
    // differ, and the server answers 200 with the whole new body.
    if (c.change) server.Replace(changed);
    download->isStop = false;
    codes.clear();
    Start(server.url());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(codes, (std::vector<int>{1}));
    // The range asked is the same whether the copy changed or not; the If-Range header is what
    // decides between the rest and the whole.
    EXPECT_EQ(server.ranges().back(), "bytes=100-");
    EXPECT_EQ(server.ifRanges().back(), c.first);
    EXPECT_EQ(ReadFile(Target()), c.change ? changed : kBody) << "never the old copy's head with the new copy's tail";
    EXPECT_FALSE(fs::exists(Target().string() + ".validator")) << "a complete file keeps no validator";
  }
}

TEST_F(WebRequestDownLoadTest, AStalledRangedRequestFailsAfterTheStallLimit) {
  RangeServer server(kBody);
  server.answer = Answer::Gated;  // 100 bytes, then silence
  // One second without data is the limit here, far below the 30 seconds the gated server may hold
  // back.
  download->SetTransferLimits({.connectSeconds = 30, .stallSeconds = 1});
  OnDisk(400);
  Start(server.url());
  // The stall is measured in real time, so this loop is bounded by the clock and not by a number
  // of rounds.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // Waits for both codes, since the 0 alone does not end the run.
  while (std::chrono::steady_clock::now() < deadline && codes.size() < 2) {
    engine::WebRequestSystem::Get().Wait(10);
    engine->Tick(0.02f);
  }
  EXPECT_EQ(codes, (std::vector<int>{0, 3}));
  EXPECT_TRUE(download->isDone);
  EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 500)) << "what arrived before the stall stays for a resume";
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "stalled: no data for 1 s"));
}

// One component carries one run at a time: starting another ends the one in progress.
TEST_F(WebRequestDownLoadTest, ASecondDownLoadAbortsTheFirstRun) {
  RangeServer slow(kBody);
  slow.answer = Answer::Gated;
  Start(slow.url());
  ASSERT_TRUE(TickUntil([this] { return download->fileLength() == 100; }));

  RangeServer fast(kBody);
  std::vector<int> second;
  download->DownLoad(fast.url(), "dl/other.bin",
                     WebRequestDownLoad::Callback(std::function<void(int)>([&](int code) { second.push_back(code); })));
  // No tick lies between the call and this check, so the final code is delivered inside DownLoad
  // itself.
  EXPECT_EQ(codes, (std::vector<int>{3})) << "the aborted run ends with its final code before the next one starts";
  // The first server may now send its remaining 900 bytes, which must reach neither the file nor
  // the callback.
  slow.gate = true;
  ASSERT_TRUE(TickUntil([&] { return !second.empty(); }));
  // A few more frames give a late callback of the first run the chance to show up.
  for (int i = 0; i < 10; ++i) engine->Tick(0.02f);
  EXPECT_EQ(second, (std::vector<int>{1}));
  EXPECT_EQ(codes, (std::vector<int>{3})) << "and nothing more";
  EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 100)) << "the aborted run writes nothing more";
  EXPECT_EQ(ReadFile(dir.path() / "dl/other.bin"), kBody);
}

TEST_F(WebRequestDownLoadTest, TargetsOutsideThePersistentFolderAreRefused) {
  RangeServer server(kBody);
  for (const std::string target : {"../escape.bin", "/etc/passwd", "a\\b"}) {
    SCOPED_TRACE(target);
    // The target is checked inside the call, so the error reaches the caller directly and no HEAD
    // is sent.
    EXPECT_THROW(download->DownLoad(server.url(), target, {}), engine::UnsafePathError);
  }
  EXPECT_EQ(server.heads, 0);
  // Inside it, an absolute path is fine too.
  download->DownLoad(server.url(), (dir.path() / "abs/x.bin").string(), {});
  // No callback was passed, so isDone is the sign of the end.
  ASSERT_TRUE(TickUntil([this] { return download->isDone; }));
  EXPECT_EQ(ReadFile(dir.path() / "abs/x.bin"), kBody);
}

TEST_F(WebRequestDownLoadTest, DestroyingTheComponentEndsTheRunWithItsFinalCode) {
  RangeServer server(kBody);
  server.answer = Answer::Gated;
  Start(server.url());
  ASSERT_TRUE(TickUntil([this] { return download->fileLength() == 100; }));
  // The component goes with its object, so download must not be used from here on; only codes and
  // the file are looked at.
  engine->Destroy(download->sceneObject());
  engine->Tick(0.02f);
  server.gate = true;
  // With the gate open the rest of the body may arrive. These rounds show that it is neither
  // written nor reported after the final 3.
  for (int i = 0; i < 20; ++i) {
    engine::WebRequestSystem::Get().Wait(2);
    engine->Tick(0.02f);
  }
  EXPECT_EQ(codes, (std::vector<int>{3}));
  EXPECT_EQ(ReadFile(Target()), kBody.substr(0, 100));
}

}  // namespace
