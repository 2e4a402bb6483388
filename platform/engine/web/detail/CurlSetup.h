#pragma once
// What every libcurl transfer of the HTTP layer shares, main-thread requests and
// background downloads alike.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/engine/web/TransferLimits.h"

namespace engine::detail {

// Kept per transfer, alive as long as its handle: curl's reason for a failure and
// the watch for a stall.
struct TransferWatch {
  char errorText[256] = {};  // CURL_ERROR_SIZE
  int stallSeconds = 0;
  int64_t bytesSeen = -1;  // sent and received when last looked at
  std::chrono::steady_clock::time_point lastMoved;
  bool stalled = false;
};

// Once per process, before the first handle.
void InitCurlOnce();

// The options every transfer has: http, https and file URLs; redirects followed to
// web addresses only (never to a local file); no signals; the connect limit; and the
// stall limit: a transfer that moves no byte for that long is ended.
void SetCommonOptions(void* easy, const std::string& url, const TransferLimits& limits, TransferWatch& watch);

// Why a transfer failed: a stall, curl's own text when it wrote one, else the
// code's name.
std::string FailureText(int curlCode, const TransferWatch& watch);

}  // namespace engine::detail
