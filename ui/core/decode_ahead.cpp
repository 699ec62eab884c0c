/*
 * Decodes image bytes on background threads ahead of need and hands each result to the first later
 * request with the same bytes and flags. Jobs sit in one process-wide list under a mutex. Each
 * worker stores its image, marks its job done and signals the condition variable. TakeDecodedAhead
 * waits for the matching job, removes it and joins its thread, and JoinAll joins any job nobody
 * took when the process ends.
 */
#include "ui/core/decode_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/core/toolkit.h"

namespace lw {
namespace {

struct Job {
  // The bytes are copied, so the caller's buffer need not outlive the decode.
  std::vector<uint8_t> bytes;
  bool add_signature = false;
  bool keep_stream = false;
  std::thread thread;
  bool done = false;
  std::unique_ptr<gfx::Image> result;
};

struct Jobs {
  std::mutex mutex;
  std::condition_variable finished;
  // List nodes keep their address as other jobs are added or erased, so each worker's reference to
  // its Job stays valid.
  std::list<Job> jobs;
};

Jobs& J() {
  // The list is never deleted, so it still exists while the exit handler runs.
  static Jobs* jobs = new Jobs();  // lives as long as the process
  return *jobs;
}

// A result nobody took: its thread is waited for when the process ends.
void JoinAll() {
  Jobs& j = J();
  std::list<Job> left;
  {
    std::lock_guard<std::mutex> lock(j.mutex);
    // The jobs are swapped out under the lock and joined outside it, so a worker still finishing
    // can take the mutex.
    left.swap(j.jobs);
  }
  for (Job& job : left) {
    if (job.thread.joinable()) job.thread.join();
  }
}

}  // namespace

void DecodeAhead(std::span<const uint8_t> bytes, bool add_signature, bool keep_stream) {
  if (bytes.empty()) return;
  // The exit handler is registered once, at the first decode.
  static const bool joined_at_exit = std::atexit(JoinAll) == 0;
  (void)joined_at_exit;
  Jobs& j = J();
  std::lock_guard<std::mutex> lock(j.mutex);
  Job& job = j.jobs.emplace_back();
  job.bytes.assign(bytes.begin(), bytes.end());
  job.add_signature = add_signature;
  job.keep_stream = keep_stream;
  job.thread = std::thread([&job] {
    std::unique_ptr<gfx::Image> image =
        detail::DecodeImageBytes(job.bytes, job.add_signature, job.keep_stream);
    Jobs& j = J();
    std::lock_guard<std::mutex> lock(j.mutex);
    job.result = std::move(image);
    job.done = true;
    j.finished.notify_all();
  });
}

namespace detail {

std::optional<std::unique_ptr<gfx::Image>> TakeDecodedAhead(std::span<const uint8_t> bytes,
                                                            bool add_signature, bool keep_stream) {
  Jobs& j = J();
  std::unique_lock<std::mutex> lock(j.mutex);
  auto it = std::find_if(j.jobs.begin(), j.jobs.end(), [&](const Job& job) {
    // With duplicate requests, the first matching job in the list is taken.
    return job.add_signature == add_signature && job.keep_stream == keep_stream &&
           std::equal(job.bytes.begin(), job.bytes.end(), bytes.begin(), bytes.end());
  });
  if (it == j.jobs.end()) return std::nullopt;
  // The wait releases the mutex, so the worker can store its result.
  j.finished.wait(lock, [&] { return it->done; });
  std::unique_ptr<gfx::Image> image = std::move(it->result);
  std::thread thread = std::move(it->thread);
  j.jobs.erase(it);
  lock.unlock();
  // The join happens after unlocking; the worker has set done and finished with the mutex by then.
  thread.join();
  return image;
}

// The count includes finished jobs whose image nobody has taken yet.
size_t DecodesWaiting() {
  std::lock_guard<std::mutex> lock(J().mutex);
  return J().jobs.size();
}

}  // namespace detail
}  // namespace lw
