#include "tools/contentserver/ContentServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using contentserver::ContentServer;
using contentserver::ServedRequest;

class ContentServerTest : public testing::Test {
 protected:
  ContentServerTest() {
    std::string body(1000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    file = body;
    dir.Write("update/a.zip", body);
    dir.Write("update/sub/b.txt", "bee");
    dir.Write("update/.hidden", "no");
    dir.Write("secret.txt", "outside");
    server = std::make_unique<ContentServer>(contentserver::ServerOptions{dir.path() / "update", 0},
                                             [this](const ServedRequest& r) {
                                               std::lock_guard lock(mutex);
                                               seen.push_back(r);
                                             });
  }
  httplib::Client Client() { return httplib::Client("127.0.0.1", server->port()); }

  testsupport::TempDir dir;
  std::string file;
  std::unique_ptr<ContentServer> server;
  std::mutex mutex;
  std::vector<ServedRequest> seen;
};

TEST_F(ContentServerTest, ServesFilesWholeOrByRange) {
  auto client = Client();
  auto whole = client.Get("/a.zip");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, file);
  EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");

  auto part = client.Get("/a.zip", {{"Range", "bytes=400-1000"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 400-999/1000");
  EXPECT_EQ(part->body, file.substr(400));

  auto past = client.Get("/a.zip", {{"Range", "bytes=1000-"}});
  ASSERT_TRUE(past);
  EXPECT_EQ(past->status, 416);
  EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */1000");

  auto head = client.Head("/a.zip");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), "1000");
  EXPECT_TRUE(head->body.empty());

  EXPECT_EQ(client.Get("/sub/b.txt")->body, "bee");
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[1].range, "bytes=400-1000");
  EXPECT_EQ(seen[1].status, 206);
  EXPECT_EQ(seen[1].bytes, 600u);
  EXPECT_EQ(seen[3].method, "HEAD");
  EXPECT_EQ(seen[3].bytes, 0u);
}

TEST_F(ContentServerTest, ServesNothingOutsideItsFolder) {
  std::filesystem::create_directory_symlink(dir.path(), dir.path() / "update/link");
  auto client = Client();
  for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/link/secret.txt", "/.hidden", "/sub", "/nothing"}) {
    SCOPED_TRACE(path);
    auto res = client.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->body.find("outside"), std::string::npos);
  }
}

TEST(ContentServer, ABusyPortIsReportedByNumber) {
  testsupport::TempDir dir;
  ContentServer first({dir.path(), 0});
  try {
    ContentServer second({dir.path(), first.port()});
    FAIL() << "a second server on the same port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(first.port())), std::string::npos) << e.what();
  }
  EXPECT_THROW(ContentServer({dir.path() / "missing", 0}), std::invalid_argument);
}

TEST(ContentServer, LoopbackPortOfABaseUrl) {
  EXPECT_EQ(contentserver::LoopbackPort("http://127.0.0.1:38917/"), 38917);
  EXPECT_EQ(contentserver::LoopbackPort("http://localhost/"), 80);
  for (const char* url : {"http://example.com:8080/", "ftp://127.0.0.1/", "http://127.0.0.1:0/", "http://127.0.0.1:99999/"}) {
    SCOPED_TRACE(url);
    EXPECT_THROW(contentserver::LoopbackPort(url), std::invalid_argument);
  }
}

}  // namespace
