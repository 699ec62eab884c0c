#include "web/web_fetch.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/codepage.h"
#include "base/process_end.h"
#include "base/wait.h"
#include "web/http_request_engine.h"

namespace lw {
namespace {

constexpr int kDefaultTimeoutSeconds = 60;

// Shared by the waiting caller and the request's thread; whichever lets go last frees it.
struct PendingRequest {
  RequestRecord record;
  RequestAbort abort;
  std::mutex mutex;
  std::condition_variable_any done_cv;
  bool done = false;
};

// Every request thread, so that the process can wait for them before it ends: a thread that is
// still inside curl's or OpenSSL's clean-up must not meet their exit-time clean-up. Ended
// threads are joined when the next one starts or when the process waits for them.
class RequestThreads {
 public:
  // Starts `body` on a thread of its own and answers its number; 0 when no thread can be made.
  long long Start(std::function<void()> body) {
    std::lock_guard<std::mutex> lock(mutex_);
    JoinEnded();
    Entry& entry = entries_.emplace_back();
    entry.number = started_ + 1;
    try {
      entry.thread = std::thread([this, &entry, body = std::move(body)] {
        try {
          body();
        } catch (...) {
          // Out of memory inside the request: no reply comes, and the fetch ends by its time-out.
        }
        std::lock_guard<std::mutex> lock(mutex_);
        entry.ended = true;
        ended_.notify_all();
      });
    } catch (const std::system_error&) {
      entries_.pop_back();
      return 0;
    }
    return ++started_;
  }

  // Waits for thread `number`, whose work is done, to end, and joins it.
  void Join(long long number) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.number == number; });
    if (entry == entries_.end()) return;  // joined already
    ended_.wait(lock, [&] { return entry->ended; });
    entry->thread.join();
    entries_.erase(entry);
  }

  int Live() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended; }));
  }

  long long Started() {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }

  bool WaitForAll(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool all = ended_.wait_for(lock, limit, [&] {
      return std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.ended; });
    });
    JoinEnded();
    return all;
  }

 private:
  struct Entry {
    std::thread thread;
    long long number = 0;
    bool ended = false;
  };
  // A thread marked ended has nothing left to do but to exit: joining it takes a moment.
  void JoinEnded() {
    std::erase_if(entries_, [](Entry& e) {
      if (!e.ended) return false;
      e.thread.join();
      return true;
    });
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::list<Entry> entries_;  // entries stay in place while their threads run
  long long started_ = 0;
};

// How long the end of the process waits for request threads: a stopped request ends its thread
// within moments; one that has not ended by then is left behind, and the process ends without
// its exit-time clean-up.
constexpr std::chrono::seconds kEndWait{5};

// Never destroyed: threads may still run when the process ends. The process's end waits for
// them (a little) before the network libraries' exit-time clean-up.
RequestThreads& Threads() {
  static RequestThreads* const threads = [] {
    auto* made = new RequestThreads();
    BeforeProcessEnd([made] { return made->WaitForAll(kEndWait); });
    return made;
  }();
  return *threads;
}

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

std::string Convert(std::string body, ReplyConversion conversion) {
  switch (conversion) {
    case ReplyConversion::kUtf8ToGbk:
      return ConvertCodePage(body, kCodePageUtf8, kCodePageGbk);
    case ReplyConversion::kBig5ToGbk: {
      std::string gbk = FromWideUntilUnmappable(ToWide(body, kCodePageBig5), kCodePageGbk);
      return FromWide(TraditionalToSimplified(ToWide(gbk, kCodePageGbk)), kCodePageGbk);
    }
    default:
      return body;
  }
}

}  // namespace

const std::string& TimeoutMessage() {
  static const std::string message = Utf8ToGbk(
      "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些"
      "。");
  return message;
}

int LiveRequestThreads() {
  return Threads().Live();
}

long long RequestThreadsStarted() {
  return Threads().Started();
}

bool WaitForRequestThreads(std::chrono::milliseconds limit) {
  return Threads().WaitForAll(limit);
}

std::string WebFetch(const FetchRequest& request, std::stop_token stop, std::string* reply_headers,
                     std::string* reply_cookies) {
  std::string url = Trim(request.url);
  if (url.empty()) return {};
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) url = "http://" + url;

  auto pending = std::make_shared<PendingRequest>();
  RequestRecord& record = pending->record;
  record.url = url;
  record.method = request.method;
  record.proxy = request.proxy;
  record.headers = request.headers;
  record.body = request.body;
  record.cookies = request.cookies;
  record.no_redirect = request.no_redirect;
  record.max_reply_bytes = request.max_reply_bytes;

  // A stop abandons the request at once, on the stopping thread: once the stop has been
  // requested, the request sends nothing more. A fetch stopped before it begins sends nothing.
  std::stop_callback abandon(stop, [&] { pending->abort.Abandon(); });
  if (stop.stop_requested()) return {};

  const auto timeout =
      std::chrono::milliseconds(1000LL * request.timeout_seconds.value_or(kDefaultTimeoutSeconds));
  const auto start = Clock::now();
  const long long thread = Threads().Start([pending]() mutable {
    PerformRequest(pending->record, &pending->abort);
    {
      std::lock_guard<std::mutex> lock(pending->mutex);
      pending->done = true;
    }
    pending->done_cv.notify_all();
    pending.reset();  // the last owner frees the request here
  });
  // No thread for the request: it can only end as a time-out.
  if (thread == 0) return TimeoutMessage();

  std::unique_lock<std::mutex> lock(pending->mutex);
  pending->done_cv.wait_until(lock, stop, start + timeout, [&] { return pending->done; });
  // A reply that came in at the very moment the time-out passed still counts as a time-out.
  if (Clock::now() - start >= timeout) {
    lock.unlock();
    pending->abort.Abandon();
    return TimeoutMessage();
  }
  if (!pending->done) {
    lock.unlock();
    pending->abort.Abandon();
    return {};
  }
  lock.unlock();
  // The request's thread has nothing left to do: it is joined at once, not left for later.
  Threads().Join(thread);
  if (reply_headers) *reply_headers = record.reply_headers;
  if (reply_cookies) *reply_cookies = record.reply_cookies;
  return Convert(std::move(record.reply_body), request.conversion);
}

}  // namespace lw
