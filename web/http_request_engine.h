// One HTTP or HTTPS request, with the default headers, the caller's headers and cookies, a
// proxy, redirect control and a process-wide cookie store: over libcurl on Linux
// (http_request_engine.cpp), over WinINet on Windows (http_request_engine_win.cpp).
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/request_headers.h"
#include "web/request_record.h"

namespace lw {

// Lets another thread abandon a request at any moment: the request then returns within a
// moment, without filling its record.
class RequestAbort {
 public:
  void Abandon();
  bool Abandoned() const { return abandoned_.load(); }

 private:
  friend class RequestTransfer;
  std::atomic<bool> abandoned_{false};
  std::mutex mutex_;          // guards transfer_
  void* transfer_ = nullptr;  // the running transfer's handle, which Abandon wakes or closes
};

// Certificates (PEM) trusted for HTTPS besides the system's; empty for the system's only.
void SetExtraCaFile(const std::filesystem::path& path);

// Performs `record`'s request and fills its three reply fields. Fails quietly: a request that
// cannot be made leaves the reply body empty.
void PerformRequest(RequestRecord& record, RequestAbort* abort = nullptr);

// Removes every cookie of the process-wide store (for tests).
void ClearCookieStore();

}  // namespace lw
