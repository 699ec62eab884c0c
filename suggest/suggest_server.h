// A suggestion service on loopback, for the tests, the benchmarks and the offline demo.
//
// "/search_suggest" (under any path prefix, such as "/proxy/api/search_suggest") answers from a
// SuggestionGraph, or with a fault the test chose. Further paths give the faults a real server
// can show:
//   /never              never answers (until the server stops)
//   /slow?ms=N          answers after N milliseconds
//   /close              announces a long body, sends part of it and drops the connection
//   /redirect?to=PATH   302 to PATH on this server
//   /set-cookies        sets a=1 (with a path) and b=2 (without attributes)
//   /dir/sub/set-cookies  sets c=3 (without a path) and d=4 (with the path /dir)
//   /large?mb=N         an N-megabyte body of announced length
//   /chunked?mb=N       an N-megabyte body in chunks, its length not announced
//   /bytes              a body that is not UTF-8
//   /status?code=N      status N with a body
//   /utf8, /big5        a Chinese text in UTF-8 or Big5
//   /echo, /dir/sub/echo  200 with "ok"
// A request whose target is an absolute URL (as a client sends it to a proxy) is answered
// "proxied <URL>". Every request is recorded. A refusal plan (SetRefusals) makes the service
// refuse chosen queries as a throttling service does, before any fault.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "suggest/refusal_plan.h"
#include "suggest/suggestion_graph.h"

namespace httplib {
class Server;
}

namespace lw {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::chrono::steady_clock::time_point at;  // when it came

  // The value of the first header of that name (any case), or "".
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The decoded value of a query key, or "".
  std::string Param(std::string_view key) const;
};

struct SuggestServerConfig {
  uint64_t graph_seed = 1;
  int graph_size = 60;
  // HTTPS when both are given (where the build has TLS: not the Windows build).
  std::string cert_file;
  std::string key_file;
};

// What "/search_suggest" does instead of answering. The fault's number (SetSuggestFault) is
// the delay in milliseconds for kSlow, the status for kRefuse and the size in MiB for kHuge and
// kHugeChunked.
enum class SuggestFault {
  kNone,
  kNeverAnswer,  // no answer until the server stops
  kSlow,         // the answer after a delay
  kError,        // 503 with the service's "busy" error body
  kRefuse,       // a status such as 403 or 429 with an error page
  kCaptcha,      // 200 with the throttled client's body: error 54001 and a verify_auth_token
  kHuge,         // 200 with a body of that many MiB that ends in a suggestion list
  kHugeChunked,  // the same in chunks, its length not announced
};

class SuggestServer {
 public:
  explicit SuggestServer(SuggestServerConfig config = {});
  ~SuggestServer();
  SuggestServer(const SuggestServer&) = delete;
  SuggestServer& operator=(const SuggestServer&) = delete;

  // Listens on 127.0.0.1 at `port` (0: any free port). False when it cannot.
  bool Start(int port = 0);
  void Stop();

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
  std::string Endpoint() const;

  void SetSuggestFault(SuggestFault fault, int number = 0);
  // Refuses the queries of `plan` (see RefusalPlan); the counts of refusals start again.
  void SetRefusals(RefusalPlan plan);
  // How many refusals the service has given since the plan was set.
  int RefusalsGiven() const { return refusals_.Given(); }
  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();

 private:
  void Route();
  void Record(const RecordedRequest& request);
  // Waits `ms` milliseconds, or less when the server stops. False when it stopped.
  bool Wait(int ms);

  SuggestServerConfig config_;
  SuggestionGraph graph_;
  std::unique_ptr<httplib::Server> server_;
  std::thread listener_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable stop_cv_;
  bool stopping_ = false;
  SuggestFault fault_ = SuggestFault::kNone;
  int fault_number_ = 0;
  std::vector<RecordedRequest> requests_;
  Refusals refusals_;
};

}  // namespace lw
