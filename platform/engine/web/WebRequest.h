#pragma once
// Web requests on the main thread: GET, HEAD and POST (raw body or multipart form)
// over http, https and file URLs. Transfers advance in the engine's frame loop
// (curl's multi interface, polled at the start of each frame), so every byte and
// every completion is seen on the main thread. While a request runs, data() holds
// the bytes received so far; a resumable download writes them out frame by frame
// and releases them, so a large body never sits in memory whole.
//
// Keep the handle while the request runs: dropping the last one aborts it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/AsyncOperation.h"
#include "platform/engine/web/TransferLimits.h"

namespace engine {

namespace detail {
struct TransferWatch;
}

enum class WebRequestResult {
  InProgress,
  Success,
  ConnectionError,  // no answer: name resolution, connection, transfer, aborted
  ProtocolError,    // an HTTP status of 400 or above
  DataProcessingError,  // the answer arrived but could not be used (handlers)
};

// A multipart form (POST as multipart/form-data), fields in the order added.
struct WebForm {
  struct Part {
    std::string name;
    std::string value;        // text field value, or the file's bytes
    std::string fileName;     // empty for a text field
    std::string contentType;  // file parts only
  };
  std::vector<Part> parts;
  WebForm& AddField(std::string name, std::string value) {
    parts.push_back({std::move(name), std::move(value), {}, {}});
    return *this;
  }
  WebForm& AddFile(std::string name, std::string bytes, std::string fileName, std::string contentType) {
    parts.push_back({std::move(name), std::move(bytes), std::move(fileName), std::move(contentType)});
    return *this;
  }
};

class WebRequest final : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Method { Get, Head, Post };

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Head(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
  static std::shared_ptr<WebRequest> Post(std::string url, WebForm form);
  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  Method method() const { return method_; }
  // Before sending. A header set twice keeps the last value ("Range": "bytes=400-").
  void SetRequestHeader(std::string_view name, std::string_view value);
  // Whole-transfer limit in seconds; 0 (default) is none. Connecting is limited apart.
  void SetTimeout(int seconds) { timeoutSeconds_ = seconds; }
  // Before sending: the connect and stall limits (a request that moves no byte for
  // the stall time ends as a network error).
  void SetLimits(const TransferLimits& limits) { limits_ = limits; }

  // Starts the transfer; it advances in the following frames. A request is sent once.
  void Send();
  // Stops a running transfer; the request completes as a connection error.
  void Abort();

  WebRequestResult result() const { return result_; }
  bool isNetworkError() const { return result_ == WebRequestResult::ConnectionError; }
  bool isHttpError() const { return result_ == WebRequestResult::ProtocolError; }
  // Empty on success; the transfer's reason, or the HTTP status line ("HTTP/1.1 404
  // Not Found") for an HTTP error.
  const std::string& error() const { return error_; }
  // The HTTP status; known from the moment the status line has arrived, 0 before.
  long responseCode() const { return responseCode_; }
  // Last value of a response header, matched ignoring case; empty when absent.
  std::string GetResponseHeader(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return responseHeaders_; }

  // The body received and not released yet.
  const std::vector<uint8_t>& data() const { return body_; }
  std::string_view text() const { return {reinterpret_cast<const char*>(body_.data()), body_.size()}; }
  // Drops what data() holds (the caller has stored it); later bytes start afresh.
  void ReleaseReceived() {
    releasedBytes_ += body_.size();
    body_.clear();
  }
  // Every body byte received, released ones included.
  uint64_t downloadedBytes() const { return releasedBytes_ + body_.size(); }
  // The length the server announced for the body, or -1.
  int64_t expectedContentLength() const { return expectedLength_; }
  float progress() const override;

 private:
  friend class WebRequestSystem;
  WebRequest(Method method, std::string url);
  void Complete(int curlCode);
  void CompleteWith(WebRequestResult result, std::string error);

  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);

  Method method_;
  std::string url_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  std::string postBody_;
  std::string contentType_;
  WebForm form_;
  bool multipart_ = false;
  int timeoutSeconds_ = 0;
  TransferLimits limits_;

  void* easy_ = nullptr;     // CURL*
  void* headers_ = nullptr;  // curl_slist*
  void* mime_ = nullptr;     // curl_mime*
  bool sent_ = false;
  std::unique_ptr<detail::TransferWatch> watch_;
  std::string statusLine_;
  std::vector<std::pair<std::string, std::string>> responseHeaders_;
  std::vector<uint8_t> body_;
  uint64_t releasedBytes_ = 0;
  int64_t expectedLength_ = -1;
  long responseCode_ = 0;
  WebRequestResult result_ = WebRequestResult::InProgress;
  std::string error_;
};

}  // namespace engine
