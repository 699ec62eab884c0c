// What the harvester's tests drive it with: a view that records every control change, and a
// suggestion service scripted word by word.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/harvest/harvester.h"
#include "base/codepage.h"
#include "suggest/suggestion_graph.h"

namespace lw::test {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

inline std::string G(const std::string& utf8) {
  return Utf8ToGbk(utf8);
}

constexpr std::string_view kEndpoint = "https://suggest.test";

// Records every control change; actions run under one lock, as a view without a thread of its
// own does it.
class FakeView : public HarvestView {
 public:
  void Invoke(const std::function<void()>& action) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // While held, only the holding thread's actions run: a worker's first action waits.
    held_changed_.wait(lock, [&] { return !held_ || holder_ == std::this_thread::get_id(); });
    action();
  }
  // Holds every other thread's actions back until `Release`: what the holding thread does
  // meanwhile (a start and a stop) happens before a worker has begun.
  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
    holder_ = std::this_thread::get_id();
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    held_changed_.notify_all();
  }
  std::string KeywordText() override { return keyword_text_; }
  void DeleteAllRows() override {
    Log("DeleteAllRows");
    rows_.clear();
  }
  int InsertRow() override {
    Log("InsertRow");
    rows_.push_back({});
    return static_cast<int>(rows_.size());
  }
  void SetCellText(int row, int column, const std::string& text) override {
    Log("SetCellText");
    rows_.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1)) = text;
  }
  int RowCount() override { return static_cast<int>(rows_.size()); }
  void EnsureVisible(int row) override { Log("EnsureVisible " + std::to_string(row)); }
  void SetStatusText(const std::string& text) override {
    Log("SetStatusText");
    statuses_.push_back(text);
  }
  void SetStartDisabled(bool disabled) override {
    Log(disabled ? "Disable" : "Enable");
    start_disabled_ = disabled;
  }
  void Notice(const std::string& text) override { notices_.push_back(text); }

  void SetKeywordText(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    keyword_text_ = text;
  }
  void SetRows(std::vector<std::array<std::string, 2>> rows) {
    std::lock_guard<std::mutex> lock(mutex_);
    rows_ = std::move(rows);
  }
  std::vector<std::array<std::string, 2>> Rows() {
    std::lock_guard<std::mutex> lock(mutex_);
    return rows_;
  }
  Strings Statuses() {
    std::lock_guard<std::mutex> lock(mutex_);
    return statuses_;
  }
  Strings Notices() {
    std::lock_guard<std::mutex> lock(mutex_);
    return notices_;
  }
  bool StartDisabled() {
    std::lock_guard<std::mutex> lock(mutex_);
    return start_disabled_;
  }
  size_t CallCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.size();
  }

 private:
  void Log(const std::string& call) { log_.push_back(call); }

  std::mutex mutex_;
  std::condition_variable held_changed_;
  bool held_ = false;
  std::thread::id holder_;
  std::string keyword_text_;
  std::vector<std::array<std::string, 2>> rows_;
  Strings statuses_;
  Strings notices_;
  Strings log_;
  bool start_disabled_ = false;
};

// The word a suggestion request asks about, read back from its URL.
inline std::string WordOf(const std::string& url) {
  size_t a = url.find("&query=") + 7;
  size_t b = url.find("&pdduid=");
  std::string encoded = url.substr(a, b - a), utf8;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      utf8 += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      utf8 += encoded[i];
    }
  }
  return Utf8ToGbk(utf8);
}

// A suggestion graph: the reply for every word; words it does not know get an empty reply.
class FakeFetch {
 public:
  explicit FakeFetch(std::map<std::string, std::string> replies) : replies_(std::move(replies)) {}

  SuggestionFetch Function() {
    return [this](const FetchRequest& request, std::stop_token stop) {
      std::string word = WordOf(request.url);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(word);
        urls_.push_back(request.url);
        times_.push_back(std::chrono::steady_clock::now());
        ordinal_ = requests_.size();
      }
      cv_.notify_all();
      if (hook_) return hook_(word, stop);
      auto it = replies_.find(word);
      return SuggestionReply(it == replies_.end() ? std::string() : it->second);
    };
  }
  // Which request (1 for the first) the calling hook is answering.
  static size_t Ordinal() { return ordinal_; }
  // Replaces the scripted replies by a routine of the test's own.
  void SetHook(std::function<SuggestionReply(const std::string&, std::stop_token)> hook) {
    hook_ = std::move(hook);
  }
  Strings Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  Strings Urls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return urls_;
  }
  // When each request was made.
  std::vector<std::chrono::steady_clock::time_point> Times() {
    std::lock_guard<std::mutex> lock(mutex_);
    return times_;
  }
  // Waits (at most 10 s) until `n` requests have been made.
  bool WaitForRequests(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, 10s, [&] { return requests_.size() >= n; });
  }

 private:
  static inline thread_local size_t ordinal_ = 0;
  std::map<std::string, std::string> replies_;
  std::function<SuggestionReply(const std::string&, std::stop_token)> hook_;
  std::mutex mutex_;
  std::condition_variable cv_;
  Strings requests_;
  Strings urls_;
  std::vector<std::chrono::steady_clock::time_point> times_;
};

// The reply of the loopback service's suggestion graph for a word, as the fetch gives it (GBK).
inline SuggestionReply GraphReply(const SuggestionGraph& graph, const std::string& word) {
  return SuggestionReply(Utf8ToGbk(graph.ReplyFor(GbkToUtf8Text(word))));
}

// A reply as the endpoint sends it (after the fetch's conversion to GBK).
inline std::string Reply(const Strings& words) {
  std::string r = "{\"result\":{\"suggest\":{\"list\":[";
  for (size_t i = 0; i < words.size(); ++i)
    r += (i ? ",\"" : "\"") + words[i] + "\"";
  return r + "]}}}";
}

// Whether a status is the end of a finished harvest, with its figures.
inline bool Finished(const std::string& status) {
  return status.rfind(kStatusFinished + G("："), 0) == 0;
}

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace lw::test
