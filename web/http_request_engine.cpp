#include "web/http_request_engine.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "base/text_search.h"
#include "web/reply_body.h"
#include "web/request_headers.h"
#include "web/url_parts.h"

namespace lw {
namespace {

// The process-wide pieces: libcurl's global state, the shared cookie store and the settings.
struct Global {
  std::mutex locks[CURL_LOCK_DATA_LAST];
  std::mutex ca_mutex;
  std::string extra_ca_file;
  CURLSH* share = nullptr;

  Global() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }
  // Every request uses the share: curl locks each kind of shared data (the cookies, the share
  // itself) through these, one mutex per kind.
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* p) {
    static_cast<Global*>(p)->locks[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* p) {
    static_cast<Global*>(p)->locks[data].unlock();
  }
};

Global& G() {
  static Global* global = new Global();  // lives as long as the process
  return *global;
}

struct CurlSlist {
  curl_slist* list = nullptr;
  ~CurlSlist() { curl_slist_free_all(list); }
  void Add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

// A Netscape cookie-file line that stores name=data for `host`, as the reply set it.
std::string CookieFileLine(const std::string& host, const std::string& name,
                           const std::string& data) {
  std::string value = data.substr(0, data.find(';'));
  long long expires = 0;  // a session cookie
  for (const std::string& attribute : CookieAttributes(data)) {
    std::string lower = AsciiLower(attribute);
    if (lower.rfind("max-age=", 0) == 0) {
      expires = static_cast<long long>(std::time(nullptr)) + std::atoll(attribute.c_str() + 8);
    } else if (lower.rfind("expires=", 0) == 0 && expires == 0) {
      time_t t = curl_getdate(attribute.c_str() + 8, nullptr);
      if (t > 0) expires = t;
    }
  }
  return host + "\tFALSE\t" + CookieStorePath(data).first + "\tFALSE\t" + std::to_string(expires) +
         "\t" + name + "\t" + value;
}

}  // namespace

void RequestAbort::Abandon() {
  abandoned_ = true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (transfer_) curl_multi_wakeup(static_cast<CURLM*>(transfer_));
}

void SetExtraCaFile(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(G().ca_mutex);
  G().extra_ca_file = path.string();
}

void ClearCookieStore() {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_SHARE, G().share);
  curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
  curl_easy_cleanup(easy);
}

// The state of one running transfer, seen by the curl callbacks.
class RequestTransfer {
 public:
  RequestTransfer(RequestRecord& record, RequestAbort* abort)
      : record_(record), abort_(abort), body_(record.max_reply_bytes) {}

  void Run() {
    Global& global = G();
    const std::string& url = record_.url;
    const bool https = IsHttpsUrl(url);
    host_ = UrlHost(url);
    path_ = UrlPath(url);
    const std::string target = std::string(https ? "https://" : "http://") + host_ + ":" +
                               std::to_string(UrlPort(url)) + path_;
    const bool own_cookies = !TrimBlanks(record_.cookies).empty();

    CURL* easy = curl_easy_init();
    if (!easy) return;
    easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, UserAgentFor(record_.headers).c_str());
    // Without a proxy the connection is direct, whatever the environment says.
    curl_easy_setopt(easy, CURLOPT_PROXY, record_.proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, record_.no_redirect ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string ca_file;
    {
      std::lock_guard<std::mutex> lock(global.ca_mutex);
      ca_file = global.extra_ca_file;
    }
    if (!ca_file.empty()) {
      curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
      curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    curl_easy_setopt(easy, CURLOPT_SHARE, global.share);
    // The store's cookies go out with the request, and the reply's are kept, unless the caller
    // sends cookies of its own.
    if (!own_cookies) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");

    CurlSlist headers;
    bool named_accept = false;
    bool named_content_type = false;
    const std::string text = CompleteHeaders(record_);
    for (std::string_view line : SplitLines(text)) {
      if (TrimBlanks(line).empty()) continue;
      const std::string name = HeaderName(line);
      named_accept = named_accept || name == "accept";
      named_content_type = named_content_type || name == "content-type";
      headers.Add(std::string(line));
    }
    // Only the lines above go out: no Accept of curl's own, no 100-continue handshake, and no
    // form Content-Type that curl would add to every POST.
    if (!named_accept) headers.Add("Accept:");
    if (record_.method == 1 && !named_content_type) headers.Add("Content-Type:");
    headers.Add("Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);

    if (record_.method == 1) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(record_.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, record_.body.data());
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    CURLM* multi = curl_multi_init();
    if (multi) {
      curl_multi_add_handle(multi, easy);
      Perform(multi);
      curl_multi_remove_handle(multi, easy);
      curl_multi_cleanup(multi);
    }
    if (!Abandoned() && !failed_ && !body_.failed()) {
      record_.reply_body = body_.Take();
      record_.reply_headers = std::move(headers_);
      std::vector<std::pair<std::string, std::string>> cookies;
      record_.reply_cookies = ReplyCookies(record_.reply_headers, &cookies);
      StoreCookies(cookies, own_cookies);
    }
    curl_easy_cleanup(easy);
  }

 private:
  bool Abandoned() const { return abort_ && abort_->Abandoned(); }

  // Drives the transfer to its end. Each step runs under the abort's lock and only while the
  // request is not abandoned: once Abandon has returned, the transfer does nothing more on the
  // network.
  void Perform(CURLM* multi) {
    std::unique_lock<std::mutex> lock;
    if (abort_) {
      lock = std::unique_lock<std::mutex>(abort_->mutex_);
      abort_->transfer_ = multi;
    }
    int running = 1;
    while (running && !Abandoned() && !failed_ && !body_.failed()) {
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      if (!running || Abandoned()) break;
      if (abort_) lock.unlock();
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
      if (abort_) lock.lock();
    }
    if (abort_) abort_->transfer_ = nullptr;
  }

  // Reply cookies are kept for the whole host (the path "/") unless they name a path. Sent
  // cookies of the caller's own kept curl's cookie engine off, so they are stored here; else
  // the engine has stored them under the request's folder, where they are replaced.
  void StoreCookies(const std::vector<std::pair<std::string, std::string>>& cookies,
                    bool own_cookies) {
    const std::string folder = RequestFolder(path_);
    for (const auto& [name, data] : cookies) {
      const bool named_path = CookieStorePath(data).second;
      if (!own_cookies && !named_path && folder != "/") {
        // An entry that expired long ago takes the engine's one out of the store.
        std::string gone = host_ + "\tFALSE\t" + folder + "\tFALSE\t1\t" + name + "\t";
        curl_easy_setopt(easy_, CURLOPT_COOKIELIST, gone.c_str());
      }
      curl_easy_setopt(easy_, CURLOPT_COOKIELIST, CookieFileLine(host_, name, data).c_str());
    }
  }

  // Keeps `n` more bytes of the body, or fails the request when the body would pass its limit
  // or memory runs out. Nothing may leave a curl callback by an exception.
  bool Keep(const char* data, size_t n) noexcept {
    if (body_.failed()) return false;
    if (!announced_) {
      // A body announced larger than the limit is refused before any of it is kept; one of a
      // known size is kept in one piece.
      announced_ = true;
      curl_off_t length = -1;
      curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length > 0 && !body_.Announce(static_cast<unsigned long long>(length))) return false;
    }
    return body_.Keep(data, n);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* p) {
    auto* self = static_cast<RequestTransfer*>(p);
    if (self->Abandoned()) return 0;
    // Answering fewer bytes than given ends the transfer as failed.
    return self->Keep(data, size * count) ? size * count : 0;
  }
  static size_t OnHeader(char* data, size_t size, size_t count, void* p) {
    auto* self = static_cast<RequestTransfer*>(p);
    std::string_view line(data, size * count);
    try {
      // Each reply of a redirect chain (and a proxy's tunnel answer) starts anew: the record
      // keeps the final reply's headers.
      if (line.substr(0, 5) == "HTTP/") self->headers_.clear();
      self->headers_.append(line);
    } catch (...) {
      self->failed_ = true;
      return 0;
    }
    return size * count;
  }

  RequestRecord& record_;
  RequestAbort* abort_;
  CURL* easy_ = nullptr;
  std::string host_;
  std::string path_;
  ReplyBody body_;
  bool announced_ = false;  // the announced length has been looked at
  std::string headers_;
  bool failed_ = false;  // memory ran out for the headers
};

void PerformRequest(RequestRecord& record, RequestAbort* abort) {
  RequestTransfer(record, abort).Run();
}

}  // namespace lw
