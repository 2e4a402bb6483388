/*
 * Sends real HTTP requests to a loopback server and checks what WebRequest reports during and
 * after a transfer. Send only starts a request; its progress and result show up as frames are
 * ticked, so the tests go through TickUntil, which alternates short network waits with frames. The
 * server's handlers note what they received in fixture strings, and a gate holds back the second
 * half of one slow reply so that tests can look at a transfer while it is half done.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/core/Engine.h"
#include "platform/engine/web/WebRequest.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

struct WebRequestTest : testing::Test {
  Engine engine;
  testsupport::LoopbackHttpServer http;
  // Atomic because the test opens it on its own thread while the handler for /slow polls it on a
  // server thread.
  std::atomic<bool> gate{false};
  // Filled in by the handlers, so a test should read them only after its request is done.
  std::string lastRange, lastHeader, lastBody, lastForm;

  void SetUp() override {
    auto& s = http.server();
    s.Get("/hello", [&](const httplib::Request& req, httplib::Response& res) {
      lastRange = req.get_header_value("Range");
      lastHeader = req.get_header_value("X-Test");
      res.set_content("hello world", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("gone", "text/plain");
    });
    s.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
      lastBody = req.body;
      // The form's parts are joined with bars so that one comparison covers the field, the file
      // name, its type and its bytes.
      if (req.is_multipart_form_data())
        lastForm = req.get_file_value("name").content + "|" + req.get_file_value("imageData").filename + "|" +
                   req.get_file_value("imageData").content_type + "|" + req.get_file_value("imageData").content;
      // 19 characters is the length of "multipart/form-data", so the boundary that follows it,
      // different for each form, is cut off. A longer type is simply cut short, as in
      // "application/x-www-f".
      res.set_content("posted:" + req.get_header_value("Content-Type").substr(0, 19), "text/plain");
    });
    // 1000 bytes in two halves; the second waits for the test to open the gate.
    s.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
      // The server calls this again until 1000 bytes are sent, passing the offset reached so far:
      // 0 for the first half and 500 for the second.
      res.set_content_provider(1000, "application/octet-stream", [&](size_t offset, size_t, httplib::DataSink& sink) {
        // The wait is bounded at about two seconds, so a test that never opens the gate does not
        // block the server thread for good.
        if (offset >= 500)
          for (int i = 0; i < 2000 && !gate; ++i) std::this_thread::sleep_for(1ms);
        std::string chunk(500, offset < 500 ? 'a' : 'b');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    http.Start();
  }

  // Ticks (with short waits for the network) until the condition holds; bounded.
  bool TickUntil(const std::function<bool()>& condition) {
    // The condition is tested before each frame, so one that already holds costs no tick, and once
    // more after the last frame.
    for (int i = 0; i < 2000; ++i) {
      if (condition()) return true;
      WebRequestSystem::Get().Wait(5);
      engine.Tick(0.02f);
    }
    return condition();
  }
};

TEST_F(WebRequestTest, GetSendsHeadersAndCompletesOnTheMainThread) {
  auto r = WebRequest::Get(http.url("/hello"));
  // "hello world" has 11 bytes. Starting from byte 2 leaves bytes 2 to 10, which is 9 bytes: "llo
  // world".
  r->SetRequestHeader("Range", "bytes=2-");
  r->SetRequestHeader("X-Test", "one");
  // Header names are matched without regard to case, so this replaces "one" and does not add a
  // second header.
  r->SetRequestHeader("x-test", "two");
  r->Send();
  EXPECT_FALSE(r->isDone()) << "transfers advance in the frame loop";
  ASSERT_TRUE(TickUntil([&] { return r->isDone(); }));
  EXPECT_EQ(r->result(), WebRequestResult::Success);
  EXPECT_EQ(r->responseCode(), 206) << "the loopback server honours Range";
  EXPECT_EQ(r->text(), "llo world");
  EXPECT_EQ(r->expectedContentLength(), 9);
  EXPECT_EQ(r->GetResponseHeader("Content-Range"), "bytes 2-10/11");
  EXPECT_EQ(r->GetResponseHeader("content-type"), "text/plain");
  EXPECT_EQ(lastRange, "bytes=2-");
  EXPECT_EQ(lastHeader, "two");
  EXPECT_TRUE(r->error().empty());
}

TEST_F(WebRequestTest, HeadGivesTheLengthWithoutABody) {
  auto r = WebRequest::Head(http.url("/hello"));
  r->Send();
  ASSERT_TRUE(TickUntil([&] { return r->isDone(); }));
  EXPECT_EQ(r->result(), WebRequestResult::Success);
  // The header gives the 11 bytes that a GET would send, while none of them arrive.
  EXPECT_EQ(r->GetResponseHeader("Content-Length"), "11");
  EXPECT_EQ(r->downloadedBytes(), 0u);
}

TEST_F(WebRequestTest, PostsRawBodiesAndMultipartForms) {
  auto raw = WebRequest::Post(http.url("/echo"), "a=1&b=2", "application/x-www-form-urlencoded");
  raw->Send();
  ASSERT_TRUE(TickUntil([&] { return raw->isDone(); }));
  EXPECT_EQ(lastBody, "a=1&b=2");
  EXPECT_EQ(raw->text(), "posted:application/x-www-f");

  WebForm form;
  // The length of 4 is given because the data is raw bytes: the escape is one byte and P, N, G are
  // the other three.
  form.AddField("name", "kim").AddFile("imageData", std::string("\x89PNG", 4), "head.png", "image/png");
  auto multi = WebRequest::Post(http.url("/echo"), std::move(form));
  multi->Send();
  ASSERT_TRUE(TickUntil([&] { return multi->isDone(); }));
  EXPECT_EQ(multi->text(), "posted:multipart/form-data");
  EXPECT_EQ(lastForm, std::string("kim|head.png|image/png|\x89PNG"));
}

TEST_F(WebRequestTest, HttpAndNetworkErrorsAreTold) {
  auto missing = WebRequest::Get(http.url("/missing"));
  missing->Send();
  ASSERT_TRUE(TickUntil([&] { return missing->isDone(); }));
  EXPECT_TRUE(missing->isHttpError());
  EXPECT_FALSE(missing->isNetworkError());
  // An answer with an error status is an HTTP error and keeps its code and body. A network error,
  // as below, means that no usable answer came.
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->text(), "gone");

  // Read before Stop, so that the next request goes to a port where nothing listens any more.
  const int port = http.port();
  http.Stop();
  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/hello");
  refused->Send();
  ASSERT_TRUE(TickUntil([&] { return refused->isDone(); }));
  EXPECT_TRUE(refused->isNetworkError());
  EXPECT_FALSE(refused->error().empty());

  auto bad = WebRequest::Get("gopher://127.0.0.1/");
  bad->Send();
  // An unsupported scheme is reported like any other failure, through isDone and isNetworkError,
  // so callers need no separate path for it.
  ASSERT_TRUE(TickUntil([&] { return bad->isDone(); }));
  EXPECT_TRUE(bad->isNetworkError()) << "only http, https and file are spoken";
}

TEST_F(WebRequestTest, BytesReceivedSoFarGrowFrameByFrame) {
  auto r = WebRequest::Get(http.url("/slow"));
  r->Send();
  ASSERT_TRUE(TickUntil([&] { return r->downloadedBytes() >= 500; }));
  EXPECT_FALSE(r->isDone());
  // Exactly 500, since the closed gate keeps the rest back; with a total of 1000 the progress is
  // 0.5.
  EXPECT_EQ(r->downloadedBytes(), 500u);
  EXPECT_FLOAT_EQ(r->progress(), 0.5f);
  EXPECT_EQ(r->data()[0], 'a');
  // Lets the waiting handler send its second half.
  gate = true;
  ASSERT_TRUE(TickUntil([&] { return r->isDone(); }));
  EXPECT_EQ(r->downloadedBytes(), 1000u);
  EXPECT_EQ(r->data()[999], 'b');
}

// A reader that stores the body as it comes releases it: only the new bytes stay
// held, while the counts and the progress still see the whole body.
TEST_F(WebRequestTest, ReleasedBytesLeaveMemoryAndStayCounted) {
  auto r = WebRequest::Get(http.url("/slow"));
  r->Send();
  ASSERT_TRUE(TickUntil([&] { return r->downloadedBytes() >= 500; }));
  // Drops the 500 bytes held so far. The count and the progress stay as they were, so they cannot
  // be worked out from the size of data().
  r->ReleaseReceived();
  EXPECT_TRUE(r->data().empty());
  EXPECT_EQ(r->downloadedBytes(), 500u);
  EXPECT_FLOAT_EQ(r->progress(), 0.5f);
  gate = true;
  ASSERT_TRUE(TickUntil([&] { return r->isDone(); }));
  EXPECT_EQ(r->downloadedBytes(), 1000u);
  // Only the second half is left in memory, although 1000 bytes were counted.
  EXPECT_EQ(r->text(), std::string(500, 'b'));
}

TEST_F(WebRequestTest, AbortAndDropStopTheTransfer) {
  auto r = WebRequest::Get(http.url("/slow"));
  r->Send();
  ASSERT_TRUE(TickUntil([&] { return r->downloadedBytes() >= 500; }));
  // Abort ends the request within the call: the checks below hold without another frame.
  r->Abort();
  EXPECT_TRUE(r->isDone());
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(WebRequestSystem::Get().running(), 0u);

  auto dropped = WebRequest::Get(http.url("/slow"));
  dropped->Send();
  EXPECT_EQ(WebRequestSystem::Get().running(), 1u);
  // Dropping the last handle cancels the transfer at once, so callers must hold the pointer for as
  // long as they want the result.
  dropped.reset();
  EXPECT_EQ(WebRequestSystem::Get().running(), 0u);
  // Frees any handler still waiting at the gate, so the server can stop without sitting out the
  // full wait. The frame after it runs with no request left.
  gate = true;
  engine.Tick(0.02f);
}

TEST_F(WebRequestTest, ServesFileUrls) {
  testsupport::TempDir dir;
  auto path = dir.Write("a/b.txt", "from disk");
  auto r = WebRequest::Get("file://" + path.string());
  r->Send();
  ASSERT_TRUE(TickUntil([&] { return r->isDone(); }));
  EXPECT_EQ(r->result(), WebRequestResult::Success);
  EXPECT_EQ(r->text(), "from disk");

  // A file that does not exist has no HTTP status to give, so it is reported as a network error.
  auto missing = WebRequest::Get("file://" + (dir.path() / "nope").string());
  missing->Send();
  ASSERT_TRUE(TickUntil([&] { return missing->isDone(); }));
  EXPECT_TRUE(missing->isNetworkError());
}

}  // namespace
