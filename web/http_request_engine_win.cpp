// The request engine over WinINet, in asynchronous mode: every call that waits on the network
// completes through the status callback, and the transfer's thread waits for that completion
// or for the request to be abandoned, whichever comes first. (A blocked synchronous call is
// not ended by closing its handle from another thread.)
//
// WinINet's own cookie handling is off: the reply cookies go to the process's cookie jar, kept
// for the whole host as the Linux engine keeps them, and the jar's cookies go out with each
// request that brings none of its own.
#include <windows.h>
// After windows.h:
#include <wininet.h>

// The option that hands out the server's certificate (a PCCERT_CONTEXT); the toolchain's
// headers do not name it.
#ifndef INTERNET_OPTION_SERVER_CERT_CONTEXT
#define INTERNET_OPTION_SERVER_CERT_CONTEXT 80
#endif

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "base/text_search.h"
#include "web/cookie_jar.h"
#include "web/extra_trust_win.h"
#include "web/http_request_engine.h"
#include "web/reply_body.h"
#include "web/request_headers.h"
#include "web/url_parts.h"

namespace lw {
namespace {

constexpr DWORD kPieceSize = 64 * 1024;

// What the status callback shares with the transfer's thread. WinINet may still call back
// after the transfer has let go of its handles (with the closing of each), so the state lives
// on the heap until both have let go of it.
struct Shared {
  std::atomic<int> owners{2};  // the transfer, and the request handle until it closes
  HANDLE completed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> error{0};
  // Filled by asynchronous reads, which may complete after the transfer has gone.
  char piece[kPieceSize];
  DWORD piece_size = 0;
  std::string headers;  // the request's header text and body, which WinINet reads while it sends
  std::string body;

  void Release() {
    if (--owners == 0) {
      CloseHandle(completed);
      delete this;
    }
  }
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD) {
  auto* shared = reinterpret_cast<Shared*>(context);
  if (!shared) return;
  if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
    const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(information);
    shared->error = result->dwResult ? 0 : (result->dwError ? result->dwError : ERROR_GEN_FAILURE);
    SetEvent(shared->completed);
  } else if (status == INTERNET_STATUS_HANDLE_CLOSING) {
    shared->Release();
  }
}

class Handle {
 public:
  Handle() = default;
  explicit Handle(HINTERNET h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  void Reset(HINTERNET h) {
    Close();
    h_ = h;
  }
  void Close() {
    if (h_) InternetCloseHandle(h_);
    h_ = nullptr;
  }
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_ = nullptr;
};

}  // namespace

class RequestTransfer {
 public:
  RequestTransfer(RequestRecord& record, RequestAbort* abort)
      : record_(record), abort_(abort), shared_(new Shared), body_(record.max_reply_bytes) {
    abandoned_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~RequestTransfer() {
    if (abort_) {
      std::lock_guard<std::mutex> lock(abort_->mutex_);
      abort_->transfer_ = nullptr;
    }
    request_.Close();
    connection_.Close();
    session_.Close();
    // The request handle never came: its closing will not release the shared state.
    if (!request_opened_) shared_->Release();
    shared_->Release();
    CloseHandle(abandoned_event_);
  }

  void Run() {
    if (!abandoned_event_ || !shared_->completed) return;
    if (abort_) {
      std::lock_guard<std::mutex> lock(abort_->mutex_);
      if (abort_->Abandoned()) return;
      abort_->transfer_ = abandoned_event_;
    }
    const std::string& url = record_.url;
    const bool https = IsHttpsUrl(url);
    host_ = UrlHost(url);
    path_ = UrlPath(url);
    const bool own_cookies = !TrimBlanks(record_.cookies).empty();

    // The system's proxy settings unless the request names a proxy.
    const std::string agent = UserAgentFor(record_.headers);
    if (record_.proxy.empty()) {
      session_.Reset(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                                   INTERNET_FLAG_ASYNC));
    } else {
      session_.Reset(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, record_.proxy.c_str(),
                                   "<-loopback>", INTERNET_FLAG_ASYNC));
    }
    if (!session_) return;
    InternetSetStatusCallbackA(session_.get(), &OnStatus);
    // No time-out of WinINet's own: the page fetch decides when a request has taken too long.
    DWORD forever = 0xFFFFFFFF;
    for (DWORD option : {INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                         INTERNET_OPTION_CONNECT_TIMEOUT}) {
      InternetSetOptionA(session_.get(), option, &forever, sizeof forever);
    }
    connection_.Reset(InternetConnectA(session_.get(), host_.c_str(),
                                       static_cast<INTERNET_PORT>(UrlPort(url)), nullptr, nullptr,
                                       INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection_) return;
    DWORD& flags = flags_;
    flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
            INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH;
    if (https) flags |= INTERNET_FLAG_SECURE;
    if (record_.no_redirect) flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
    request_.Reset(HttpOpenRequestA(connection_.get(), record_.method == 1 ? "POST" : "GET",
                                    path_.c_str(), "HTTP/1.1", nullptr, nullptr, flags,
                                    reinterpret_cast<DWORD_PTR>(shared_)));
    if (!request_) return;
    request_opened_ = true;

    // The header lines as they go out, each replacing one of WinINet's own of its name.
    std::string text = CompleteHeaders(record_);
    if (!own_cookies) {
      const std::string cookies = ProcessCookieJar().CookieHeader(host_, path_);
      if (!cookies.empty()) text += "Cookie: " + cookies + "\r\n";
    }
    for (std::string_view line : SplitLines(text)) {
      if (TrimBlanks(line).empty() || line.find(':') == std::string_view::npos) continue;
      const std::string one = std::string(line) + "\r\n";
      HttpAddRequestHeadersA(request_.get(), one.c_str(), static_cast<DWORD>(one.size()),
                             HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
    }
    if (record_.method == 1) shared_->body = record_.body;

    if (!Send(https)) return;
    if (!ReadReply()) return;
    if (Abandoned() || body_.failed()) return;
    record_.reply_headers = RawHeaders();
    record_.reply_body = body_.Take();
    std::vector<std::pair<std::string, std::string>> cookies;
    record_.reply_cookies = ReplyCookies(record_.reply_headers, &cookies);
    ProcessCookieJar().Store(host_, cookies);
  }

 private:
  bool Abandoned() const { return abort_ && abort_->Abandoned(); }

  // Waits for the pending call to complete; false when the request was abandoned meanwhile or
  // the call failed.
  bool Wait(Shared* shared) {
    HANDLE events[2] = {shared->completed, abandoned_event_};
    const DWORD which = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (which != WAIT_OBJECT_0 || Abandoned()) return false;
    return shared->error == 0;
  }

  // Runs an asynchronous call on the handle whose callback state is `shared` (the request's
  // unless named): true once it has succeeded, at once or on completion.
  template <typename Call>
  bool Complete(Call call, Shared* shared = nullptr) {
    if (!shared) shared = shared_;
    if (Abandoned()) return false;
    if (call()) return true;
    if (GetLastError() != ERROR_IO_PENDING) {
      shared->error = GetLastError();
      return false;
    }
    return Wait(shared);
  }

  bool SendOnce() {
    return Complete([&] {
      return HttpSendRequestA(request_.get(), nullptr, 0,
                              shared_->body.empty() ? nullptr : shared_->body.data(),
                              static_cast<DWORD>(shared_->body.size()));
    });
  }

  // Sends the request. A server whose certificate the system does not know may still be one
  // that chains up to an extra trusted certificate and is valid for the host. WinINet hands
  // out the certificate only once a request has gone through, so a bare "HEAD /" goes first
  // with the certificate's faults ignored; only when its server passes our own check is the
  // request sent, again with those faults ignored, and its server checked once more.
  bool Send(bool https) {
    // WinINet may remember for a while that a server's faults were ignored once, and send to it
    // again without them: such a server is checked here all the same.
    if (SendOnce()) {
      return !https || !IgnoresCertificateFaults(request_.get()) || ServerTrusted(request_.get());
    }
    if (!https || Abandoned() || shared_->error != ERROR_INTERNET_INVALID_CA || !HaveExtraTrust()) {
      return false;
    }
    if (!ProbeTrusted()) return false;
    IgnoreCertificateFaults(request_.get());
    return SendOnce() && ServerTrusted(request_.get());
  }

  // Lets a request go ahead although the system knows neither the server's root nor, as Wine,
  // an address among the certificate's names: our own check stands in for both.
  static void IgnoreCertificateFaults(HINTERNET request) {
    DWORD flags = 0;
    DWORD size = sizeof flags;
    InternetQueryOptionA(request, INTERNET_OPTION_SECURITY_FLAGS, &flags, &size);
    flags |= SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
    InternetSetOptionA(request, INTERNET_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
  }

  // Sends "HEAD /" to the server, nothing of the request's own, and answers whether the server
  // passes our own check.
  bool ProbeTrusted() {
    auto* shared = new Shared;  // released by the handle's closing and here
    HINTERNET probe = HttpOpenRequestA(connection_.get(), "HEAD", "/", "HTTP/1.1", nullptr, nullptr,
                                       flags_, reinterpret_cast<DWORD_PTR>(shared));
    if (!probe) {
      shared->Release();
      shared->Release();
      return false;
    }
    IgnoreCertificateFaults(probe);
    const bool sent =
        Complete([&] { return HttpSendRequestA(probe, nullptr, 0, nullptr, 0); }, shared);
    const bool trusted = sent && ServerTrusted(probe);
    InternetCloseHandle(probe);
    shared->Release();
    return trusted;
  }

  // Whether this request goes ahead in spite of faults of the server's certificate.
  static bool IgnoresCertificateFaults(HINTERNET request) {
    DWORD flags = 0;
    DWORD size = sizeof flags;
    if (!InternetQueryOptionA(request, INTERNET_OPTION_SECURITY_FLAGS, &flags, &size)) {
      return true;
    }
    return flags & (SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                    SECURITY_FLAG_IGNORE_CERT_DATE_INVALID | SECURITY_FLAG_IGNORE_WRONG_USAGE);
  }

  // Whether the server of a request's connection chains up to an extra trusted certificate and
  // is valid for the host.
  bool ServerTrusted(HINTERNET request) {
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    DWORD size = sizeof chain;
    if (!InternetQueryOptionA(request, INTERNET_OPTION_SERVER_CERT_CHAIN_CONTEXT, &chain, &size) ||
        !chain) {
      return false;
    }
    bool trusted = false;
    if (chain->cChain > 0 && chain->rgpChain[0]->cElement > 0) {
      trusted = TrustedByExtraCertificates(chain->rgpChain[0]->rgpElement[0]->pCertContext, host_);
    }
    CertFreeCertificateChain(chain);
    return trusted;
  }

  // Reads the body, piece by piece, within its limit.
  bool ReadReply() {
    char length[32];
    DWORD size = sizeof length;
    DWORD index = 0;
    if (HttpQueryInfoA(request_.get(), HTTP_QUERY_CONTENT_LENGTH, length, &size, &index)) {
      length[size < sizeof length ? size : sizeof length - 1] = '\0';
      const unsigned long long announced = std::strtoull(length, nullptr, 10);
      if (announced > 0 && !body_.Announce(announced)) return false;
    }
    while (true) {
      // A dropped connection keeps what came before it.
      DWORD available = 0;
      if (!Available(available)) return !Abandoned() && !body_.failed();
      if (available == 0) return true;
      // What has come is read at once, never by a waited read: the count a waited read leaves
      // behind cannot be trusted (Wine writes 0 over it once its call returns, which may be after
      // the read has completed, and a piece would pass for the end of the body).
      shared_->piece_size = 0;
      const bool read = Complete([&] {
        return InternetReadFile(request_.get(), shared_->piece, std::min(available, kPieceSize),
                                &shared_->piece_size);
      });
      if (!read) return !Abandoned() && !body_.failed();
      if (!body_.Keep(shared_->piece, shared_->piece_size)) return false;
    }
  }

  // Waits until some of the body has come, or all of it: `available` is then the bytes that can
  // be read at once, 0 at the end. The count is asked again after each wait, since only an
  // answer given at once is sure.
  bool Available(DWORD& available) {
    while (!Abandoned()) {
      available = 0;
      if (InternetQueryDataAvailable(request_.get(), &available, 0, 0)) return true;
      if (GetLastError() != ERROR_IO_PENDING) {
        shared_->error = GetLastError();
        return false;
      }
      if (!Wait(shared_)) return false;
    }
    return false;
  }

  std::string RawHeaders() {
    DWORD size = 0;
    DWORD index = 0;
    HttpQueryInfoA(request_.get(), HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, &index);
    if (size == 0) return {};
    std::string headers(size, '\0');
    index = 0;
    if (!HttpQueryInfoA(request_.get(), HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &size,
                        &index)) {
      return {};
    }
    headers.resize(size);
    return headers;
  }

  RequestRecord& record_;
  RequestAbort* abort_;
  Shared* shared_;
  ReplyBody body_;
  HANDLE abandoned_event_ = nullptr;
  Handle session_;
  Handle connection_;
  Handle request_;
  bool request_opened_ = false;
  DWORD flags_ = 0;  // the request's open flags
  std::string host_;
  std::string path_;
};

void RequestAbort::Abandon() {
  abandoned_ = true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (transfer_) SetEvent(static_cast<HANDLE>(transfer_));
}

void SetExtraCaFile(const std::filesystem::path& path) {
  LoadExtraTrust(path);
}

void ClearCookieStore() {
  ProcessCookieJar().Clear();
}

void PerformRequest(RequestRecord& record, RequestAbort* abort) {
  RequestTransfer(record, abort).Run();
}

}  // namespace lw
