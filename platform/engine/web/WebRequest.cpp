/*
 * Carries out one web request with a curl handle that a shared request system drives. Send turns
 * the stored method, headers and body into curl options and registers the request; OnHeader and
 * OnBody then collect the answer as it arrives. Complete translates curl's result and the HTTP
 * status into a WebRequestResult. Failures to start and aborts skip it and go directly to
 * CompleteWith, where every outcome is recorded.
 */
#include "platform/engine/web/WebRequest.h"

#include <curl/curl.h>

#include <charconv>

#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineService.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "platform/engine/web/detail/CurlSetup.h"

namespace engine {

namespace {

// Header lines arrive with their CRLF, which is cut here too. The result is a view into the
// caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}
}  // namespace

WebRequest::WebRequest(Method method, std::string url) : method_(method), url_(std::move(url)) {}

// The constructor is private and Send needs shared_from_this, so the factories are the way to
// create a request, always owned by a shared_ptr.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(Method::Head, std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto r = std::shared_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url)));
  r->postBody_ = std::move(body);
  r->contentType_ = std::move(contentType);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, WebForm form) {
  auto r = std::shared_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url)));
  r->form_ = std::move(form);
  // A flag of its own, so a form without parts is still sent as multipart.
  r->multipart_ = true;
  return r;
}

// Order matters: an unfinished transfer leaves the request system before its handle is destroyed,
// and the header list and form are freed after the handle that refers to them.
WebRequest::~WebRequest() {
  if (easy_) {
    if (auto* system = EngineService<WebRequestSystem>::TryGet(); system && !isDone()) system->Remove(*this);
    curl_easy_cleanup(static_cast<CURL*>(easy_));
  }
  if (headers_) curl_slist_free_all(static_cast<curl_slist*>(headers_));
  if (mime_) curl_mime_free(static_cast<curl_mime*>(mime_));
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  // Names match ignoring case and the first spelling stays: setting "range" after "Range" changes
  // the value but still sends "Range".
  for (auto& [n, v] : requestHeaders_)
    if (AsciiEqualsIgnoreCase(n, name)) {
      v = value;
      return;
    }
  requestHeaders_.emplace_back(name, value);
}

void WebRequest::Send() {
  if (sent_) return;
  sent_ = true;
  detail::InitCurlOnce();

  CURL* easy = curl_easy_init();
  if (!easy) {
    // easy_ is still null here, so the request completes at once without ever being registered.
    CompleteWith(WebRequestResult::ConnectionError, "cannot start a transfer");
    return;
  }
  easy_ = easy;
  watch_ = std::make_unique<detail::TransferWatch>();
  detail::SetCommonOptions(easy, url_, limits_, *watch_);
  if (timeoutSeconds_ > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds_));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

  curl_slist* headers = nullptr;
  // curl copies each string, so the temporary may go right away.
  for (auto& [name, value] : requestHeaders_) headers = curl_slist_append(headers, (name + ": " + value).c_str());

  switch (method_) {
    case Method::Get:
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      break;
    case Method::Head:
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
      break;
    case Method::Post:
      if (multipart_) {
        curl_mime* mime = curl_mime_init(easy);
        for (auto& part : form_.parts) {
          curl_mimepart* p = curl_mime_addpart(mime);
          curl_mime_name(p, part.name.c_str());
          // The explicit size lets a part hold binary data with zero bytes.
          curl_mime_data(p, part.value.data(), part.value.size());
          if (!part.fileName.empty()) curl_mime_filename(p, part.fileName.c_str());
          if (!part.contentType.empty()) curl_mime_type(p, part.contentType.c_str());
        }
        mime_ = mime;
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
      } else {
        // The size must be set before COPYPOSTFIELDS, which otherwise copies only up to the first
        // zero byte: the 3-byte body 'a', 0, 'b' would be sent as 'a'.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody_.c_str());
        // With no type given, curl sends its default for a POST,
        // application/x-www-form-urlencoded.
        if (!contentType_.empty()) headers = curl_slist_append(headers, ("Content-Type: " + contentType_).c_str());
      }
      break;
  }
  // curl does not copy the list, so it is kept until the destructor.
  headers_ = headers;
  if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  WebRequestSystem::Get().Add(shared_from_this());
}

void WebRequest::Abort() {
  if (isDone()) return;
  // Taken out of the system first, so no further bytes or completion arrive after the request is
  // done. What was received stays in data().
  if (easy_) WebRequestSystem::Get().Remove(*this);
  CompleteWith(WebRequestResult::ConnectionError, "Request aborted");
}

// Appends without looking at the status; a caller must check result() or responseCode() before
// trusting the content.
size_t WebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<WebRequest*>(self);
  r->body_.insert(r->body_.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size * count);
  return size * count;
}

size_t WebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<WebRequest*>(self);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirect or "100 Continue"): its headers replace the old.
    r->statusLine_ = std::string(Trim(line));
    // Otherwise a redirect's headers and length would mix with those of the final answer.
    r->responseHeaders_.clear();
    r->expectedLength_ = -1;
    // "HTTP/1.1 206 Partial Content": the code is known before the body arrives, so a
    // reader of data() in flight can tell a ranged answer from an error page.
    auto space = line.find(' ');
    long code = 0;
    if (space != std::string_view::npos) {
      // In "HTTP/1.1 206 Partial Content" the first space is at index 8, so this takes "206". All
      // three characters must be digits, or the previous code stays.
      auto digits = line.substr(space + 1, 3);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
      if (ec == std::errc() && end == digits.data() + digits.size()) r->responseCode_ = code;
    }
    return size * count;
  }
  auto colon = line.find(':');
  // The blank line that ends the headers lands here. It still reports its full size, because a
  // smaller count would make curl abort the transfer.
  if (colon == std::string_view::npos) return size * count;
  auto name = Trim(line.substr(0, colon));
  auto value = Trim(line.substr(colon + 1));
  r->responseHeaders_.emplace_back(name, value);
  if (AsciiEqualsIgnoreCase(name, "Content-Length")) {
    int64_t length = -1;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    // The whole value must be a number: "12a" stops the parse early and leaves the length unknown.
    if (ec == std::errc() && end == value.data() + value.size() && length >= 0) r->expectedLength_ = length;
  }
  return size * count;
}

// Needs a handle made by Send. The code is an int so that the header does not depend on curl.
void WebRequest::Complete(int curlCode) {
  auto* easy = static_cast<CURL*>(easy_);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode_);
  // Falls back to curl's own figure when no usable Content-Length header was seen.
  if (expectedLength_ < 0) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
      expectedLength_ = length;
  }
  // A failed transfer outranks the status: a 404 whose body breaks off is a connection error. Any
  // status below 400 counts as success, including the 0 of a file URL.
  if (curlCode != CURLE_OK) {
    CompleteWith(WebRequestResult::ConnectionError, detail::FailureText(curlCode, *watch_));
  } else if (responseCode_ >= 400) {
    CompleteWith(WebRequestResult::ProtocolError,
                 statusLine_.empty() ? "HTTP " + std::to_string(responseCode_) : statusLine_);
  } else {
    CompleteWith(WebRequestResult::Success, {});
  }
}

void WebRequest::CompleteWith(WebRequestResult result, std::string error) {
  result_ = result;
  error_ = std::move(error);
  // Last, so result and error are set by the time isDone() turns true.
  MarkDone();
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
  // Searched from the back, since a repeated header is stored once per line and the last one wins.
  for (auto it = responseHeaders_.rbegin(); it != responseHeaders_.rend(); ++it)
    if (AsciiEqualsIgnoreCase(it->first, name)) return it->second;
  return {};
}

float WebRequest::progress() const {
  if (isDone()) return 1.0f;
  // Covers both an unknown length (-1) and an empty body, which would divide by zero.
  if (expectedLength_ <= 0) return 0.0f;
  // 300 of 400 bytes gives 0.75. Released bytes count too, so ReleaseReceived does not set
  // progress back, and the cap holds if more arrives than was announced.
  return std::min(1.0f, static_cast<float>(static_cast<double>(downloadedBytes()) / static_cast<double>(expectedLength_)));
}

}  // namespace engine
