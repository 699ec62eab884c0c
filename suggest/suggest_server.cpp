#include "suggest/suggest_server.h"

#include <httplib.h>

#include <algorithm>

namespace lw {
namespace {

// Only single bytes are folded, through an unsigned char cast that keeps tolower's argument in
// range; this is enough for the ASCII header names compared here.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

RecordedRequest ToRecord(const httplib::Request& req) {
  RecordedRequest r;
  r.method = req.method;
  r.target = req.target;
  r.path = req.path;
  // LOCAL_ entries are skipped along with REMOTE_ ones, so only headers the client sent remain in
  // the record.
  for (const auto& [name, value] : req.headers) {
    // httplib keeps headers in a map ordered by name; REMOTE_* are its own notes.
    if (name.rfind("REMOTE_", 0) == 0 || name.rfind("LOCAL_", 0) == 0) continue;
    r.headers.emplace_back(name, value);
  }
  r.body = req.body;
  // A monotonic stamp lets tests measure the gaps between requests without wall-clock jumps.
  r.at = std::chrono::steady_clock::now();
  return r;
}

// "體驗網絡" (traditional characters) in Big5.
constexpr std::string_view kBig5Text = "\xC5\xE9\xC5\xE7\xBA\xF4\xB5\xB8";

// A reply of `size` bytes that is mostly one long padding string, followed by a suggestion list
// that holds the query and the hot word (so it adds no new word): sent piece by piece, never
// held whole, with its length announced or (chunked) not.
void HugeReply(httplib::Response& res, const std::string& query, size_t size, bool chunked) {
  // The body is head, then 'x' padding, then tail; the pad string never needs escaping because it
  // holds only 'x'.
  const std::string head = "{\"pad\":\"";
  const std::string tail = "\",\"suggest_list\":[\"" + JsonEscape(query) + "\",\"" +
                           std::string(SuggestionGraph::kHotWord) + "\"]}";
  // The body is never shorter than head plus tail, so a size of 0 gives just head and tail with an
  // empty pad string.
  const size_t total = std::max(size, head.size() + tail.size());
  const size_t padding_end = total - tail.size();
  // Builds the bytes at offset onward on demand, so the whole body never exists at once: 'x' by
  // default, head bytes below head.size(), and tail bytes from padding_end on. Each piece is
  // capped at 64 KiB and at what remains; for example, offset 0 of a 1 MiB body yields 65536 bytes
  // that begin with the head.
  auto piece = [head, tail, padding_end, total](size_t offset, size_t length) {
    std::string bytes(std::min({length, total - offset, size_t{65536}}), 'x');
    for (size_t i = 0; i < bytes.size(); ++i) {
      size_t at = offset + i;
      if (at < head.size()) bytes[i] = head[at];
      if (at >= padding_end) bytes[i] = tail[at - padding_end];
    }
    return bytes;
  };
  const char* type = "application/json; charset=utf-8";
  if (chunked) {
    // httplib passes the count of bytes sent so far as offset, and once it reaches total, done()
    // ends the chunked stream.
    res.set_chunked_content_provider(type, [piece, total](size_t offset, httplib::DataSink& sink) {
      if (offset >= total) {
        sink.done();
        return true;
      }
      std::string bytes = piece(offset, total - offset);
      sink.write(bytes.data(), bytes.size());
      return true;
    });
  } else {
    // Announces total as the length and writes at most one piece per call; httplib calls again
    // with the next offset until total bytes are sent.
    res.set_content_provider(total, type,
                             [piece](size_t offset, size_t length, httplib::DataSink& sink) {
                               std::string bytes = piece(offset, length);
                               sink.write(bytes.data(), bytes.size());
                               return true;
                             });
  }
}

// A refusal as the throttling service gives it.
void Refuse(httplib::Response& res, const RefusalPlan& plan) {
  // Each kind returns at once. kThrottleBody keeps status 200, so only the body shows the refusal.
  // Retry-After is set only for a non-negative value, so 0 still sends "Retry-After: 0".
  switch (plan.kind) {
    case RefusalKind::kThrottleBody:
      res.set_content(
          "{\"error_code\":54001,\"error_msg\":\"\",\"verify_auth_token\":\"Rq7Tz2Wm\"}",
          "application/json; charset=utf-8");
      return;
    case RefusalKind::kTooManyRequests:
      res.status = 429;
      if (plan.retry_after_seconds >= 0) {
        res.set_header("Retry-After", std::to_string(plan.retry_after_seconds));
      }
      res.set_content("<html><body>Too Many Requests</body></html>", "text/html");
      return;
    case RefusalKind::kForbidden:
      res.status = 403;
      res.set_content("<html><body>Forbidden</body></html>", "text/html");
      return;
  }
}

}  // namespace

// Lowers both names for every header and returns the first match in stored order; an absent header
// and an empty one both give an empty string.
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (Lower(n) == Lower(name)) return v;
  }
  return {};
}

// Uses the same case-insensitive match as Header, but tells an absent header apart from an empty
// one.
bool RecordedRequest::HasHeader(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (Lower(n) == Lower(name)) return true;
  }
  return false;
}

// Splits target at the first '?' and parses the rest with httplib's query parser; a target without
// '?', or without the key, yields an empty string.
std::string RecordedRequest::Param(std::string_view key) const {
  size_t q = target.find('?');
  if (q == std::string::npos) return {};
  httplib::Params params;
  httplib::detail::parse_query_text(target.substr(q + 1), params);
  auto it = params.find(std::string(key));
  return it == params.end() ? std::string() : it->second;
}

// graph_ is built from config_ after the move, which works because config_ is declared before
// graph_.
SuggestServer::SuggestServer(SuggestServerConfig config)
    : config_(std::move(config)), graph_(config_.graph_seed, config_.graph_size) {}

// Stopping here joins the listener thread before the members it uses are destroyed.
SuggestServer::~SuggestServer() {
  Stop();
}

std::string SuggestServer::Endpoint() const {
  bool https = !config_.cert_file.empty() && !config_.key_file.empty();
  return std::string(https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

bool SuggestServer::Start(int port) {
  // A second Start on a running server fails rather than replacing it.
  if (server_) return false;
  if (!config_.cert_file.empty() && !config_.key_file.empty()) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    server_ =
        std::make_unique<httplib::SSLServer>(config_.cert_file.c_str(), config_.key_file.c_str());
#else
    return false;  // built without TLS (the Windows build): plain HTTP only
#endif
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // The server is dropped on failure so that a later Start can try again.
  if (!server_->is_valid()) {
    server_.reset();
    return false;
  }
  // Requests that never answer hold a worker each: keep plenty.
  server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
  // Routes go in before listening starts, so no request can arrive ahead of its handler.
  Route();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared so that a server restarted after Stop does not find stopping_ still true, which
    // would make every Wait return at once.
    stopping_ = false;
  }
  // With port 0 the system picks a free port, and bind_to_any_port returns it.
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (port_ <= 0) {
    server_.reset();
    return false;
  }
  // The listener thread runs the accept loop until Stop calls server_->stop().
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  // Stop only takes effect once the server runs: wait for that (briefly).
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void SuggestServer::Stop() {
  // Returns at once when the server was never started or was already stopped, since server_ is
  // reset at the end.
  if (!server_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Waiters are woken first so that handlers parked in Wait return and their workers can end while
  // the server shuts down.
  stop_cv_.notify_all();
  server_->stop();
  if (listener_.joinable()) listener_.join();
  // Resetting server_ lets Start be called again.
  server_.reset();
}

void SuggestServer::SetRefusals(RefusalPlan plan) {
  refusals_.Set(std::move(plan));
}

// The suggest route reads fault and number together under mutex_, so each request sees a matching
// pair.
void SuggestServer::SetSuggestFault(SuggestFault fault, int number) {
  std::lock_guard<std::mutex> lock(mutex_);
  fault_ = fault;
  fault_number_ = number;
}

std::vector<RecordedRequest> SuggestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy, so callers can read it while handlers keep recording.
  return requests_;
}

void SuggestServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void SuggestServer::Record(const RecordedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.push_back(request);
}

bool SuggestServer::Wait(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns true when the full time passed without a stop and false as soon as stopping_ is set;
  // if a stop was already set before the call, it returns false without waiting.
  return !stop_cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void SuggestServer::Route() {
  using httplib::Request;
  using httplib::Response;
  httplib::Server& s = *server_;
  auto json = "application/json; charset=utf-8";

  // Runs before route matching for every request, so unmatched paths are recorded too.
  s.set_pre_routing_handler([this](const Request& req, Response& res) {
    Record(ToRecord(req));
    // A target that begins with a scheme is how a client addresses a proxy, and such requests
    // never reach the routes below.
    if (req.target.rfind("http://", 0) == 0 || req.target.rfind("https://", 0) == 0) {
      res.set_content("proxied " + req.target, "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // The optional group lets any path prefix come before /search_suggest, for example
  // /proxy/api/search_suggest.
  s.Get(R"((/[^?]*)?/search_suggest)", [this, json](const Request& req, Response& res) {
    SuggestFault fault;
    int number;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fault = fault_;
      number = fault_number_;
    }
    // An absent query parameter gives an empty string, which still goes through the refusals and
    // the graph.
    const std::string query = req.get_param_value("query");
    // Refusals take precedence over any fault; the plan is read again after Refuse has counted the
    // refusal.
    if (refusals_.Refuse(query)) {
      Refuse(res, refusals_.Plan());
      return;
    }
    switch (fault) {
      case SuggestFault::kNeverAnswer:
        // Loops in one-second waits until Stop, then returns with nothing set on the response.
        while (Wait(1000)) {
        }
        return;
      case SuggestFault::kSlow:
        // number is the delay in milliseconds; a stop during the delay ends the handler without a
        // body.
        if (!Wait(number)) return;
        break;
      case SuggestFault::kError:
        res.status = 503;
        res.set_content("{\"error_code\":54001,\"error_msg\":\"服务繁忙\"}", json);
        return;
      case SuggestFault::kRefuse:
        // number is used directly as the status, for example 429.
        res.status = number;
        res.set_content("<html><body>Forbidden</body></html>", "text/html");
        return;
      case SuggestFault::kCaptcha:
        res.set_content(
            "{\"error_code\":54001,\"error_msg\":\"\",\"verify_auth_token\":\"Xc1Gk8bQ\"}", json);
        return;
      case SuggestFault::kHuge:
      case SuggestFault::kHugeChunked:
        // Shifting by 20 turns MiB into bytes: a number of 3 gives 3145728.
        HugeReply(res, query, static_cast<size_t>(number) << 20,
                  fault == SuggestFault::kHugeChunked);
        return;
      case SuggestFault::kNone:
        break;
    }
    res.set_content(graph_.ReplyFor(query), json);
  });

  // Holds its worker until Stop, which is why Start sizes the pool at 64 threads.
  s.Get("/never", [this](const Request&, Response&) {
    while (Wait(1000)) {
    }
  });
  s.Get("/slow", [this](const Request& req, Response& res) {
    // Defaults to 1000 ms; the body is set only if the wait ran to its end.
    int ms = req.has_param("ms") ? std::stoi(req.get_param_value("ms")) : 1000;
    if (Wait(ms)) res.set_content("slow", "text/plain");
  });
  s.Get("/close", [](const Request&, Response& res) {
    // Announces 100000 bytes but sends only 1000 before the provider fails, so the client sees a
    // short body.
    res.set_content_provider(100000, "text/plain",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset > 0)
                                 return false;  // drop the connection after the first part
                               std::string part(1000, 'p');
                               sink.write(part.data(), part.size());
                               return true;
                             });
  });
  s.Get("/redirect", [](const Request& req, Response& res) {
    // Without a "to" parameter the redirect goes to /echo.
    res.set_redirect(req.has_param("to") ? req.get_param_value("to") : "/echo", 302);
  });
  s.Get("/set-cookies", [](const Request&, Response& res) {
    // Two set_header calls with one name send two Set-Cookie headers, because httplib keeps
    // response headers in a multimap.
    res.set_header("Set-Cookie", "a=1; Path=/");
    res.set_header("Set-Cookie", "b=2");
    res.set_content("cookies set", "text/plain");
  });
  s.Get("/large", [](const Request& req, Response& res) {
    size_t mb = req.has_param("mb") ? std::stoul(req.get_param_value("mb")) : 20;
    // For example, mb 2 gives 2097152 bytes.
    size_t total = mb * 1024 * 1024;
    res.set_content_provider(total, "application/octet-stream",
                             [](size_t offset, size_t length, httplib::DataSink& sink) {
                               std::string chunk(std::min<size_t>(length, 65536), '\0');
                               for (size_t i = 0; i < chunk.size(); ++i) {
                                 // Each byte depends on its absolute offset, so a client can check
                                 // every position: offset 27 holds 'b'.
                                 chunk[i] = static_cast<char>('a' + (offset + i) % 26);
                               }
                               sink.write(chunk.data(), chunk.size());
                               return true;
                             });
  });
  s.Get("/chunked", [](const Request& req, Response& res) {
    size_t mb = req.has_param("mb") ? std::stoul(req.get_param_value("mb")) : 20;
    res.set_chunked_content_provider(
        "application/octet-stream", [total = mb << 20](size_t offset, httplib::DataSink& sink) {
          if (offset >= total) {
            sink.done();
            return true;
          }
          std::string chunk(std::min<size_t>(total - offset, 65536), 'c');
          sink.write(chunk.data(), chunk.size());
          return true;
        });
  });
  s.Get("/dir/sub/set-cookies", [](const Request&, Response& res) {
    res.set_header("Set-Cookie", "c=3");
    res.set_header("Set-Cookie", "d=4; Path=/dir");
    res.set_content("cookies set", "text/plain");
  });
  s.Get("/dir/sub/echo",
        [](const Request&, Response& res) { res.set_content("ok", "text/plain"); });
  s.Get("/bytes", [](const Request&, Response& res) {
    res.set_content(std::string("ok \xFF\xFE\x80 \xC3( \xBA\xEC end"), "application/octet-stream");
  });
  s.Get("/status", [](const Request& req, Response& res) {
    // Defaults to 500; the body names the status, so a test can see which one it got.
    res.status = req.has_param("code") ? std::stoi(req.get_param_value("code")) : 500;
    res.set_content("error body " + std::to_string(res.status), "text/plain");
  });
  s.Get("/utf8", [](const Request&, Response& res) {
    res.set_content("长尾词 abc", "text/plain; charset=utf-8");
  });
  s.Get("/big5", [](const Request&, Response& res) {
    // The Big5 bytes are sent with a charset label that matches them.
    res.set_content(std::string(kBig5Text), "text/plain; charset=big5");
  });
  s.Get("/echo", [](const Request&, Response& res) { res.set_content("ok", "text/plain"); });
  s.Post("/echo", [this](const Request& req, Response& res) {
    {
      // The request was recorded before its body had been read.
      std::lock_guard<std::mutex> lock(mutex_);
      // Searches from the newest record, so the latest POST to the same target receives the body.
      for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->method == "POST" && it->target == req.target) {
          it->body = req.body;
          break;
        }
      }
    }
    // The reply echoes the body, so a client can check what arrived.
    res.set_content("posted " + req.body, "text/plain");
  });
}

}  // namespace lw
