// Loaded into the real program with LD_PRELOAD by the fault tests: counts the calls that change
// files under the folder LW_FAULT_DIR (a create, a write, a sync, a rename, a removal, a cut) and,
// from the call numbered LW_FAULT_AT on, does what LW_FAULT_DO says:
//   kill    the process is killed (SIGKILL) before that call, as a crash would end it
//   eio     that call and every later one fails with EIO
//   enospc  every create and write from then on fails with ENOSPC, as on a full disk
//   short   that write writes half its bytes, and every later create or write fails with ENOSPC
// LW_FAULT_COUNT names a file that receives the number of such calls when the program ends.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

enum class Action { kNone, kKill, kEio, kEnospc, kShort };

struct Config {
  const char* dir = nullptr;
  size_t dir_length = 0;
  long at = 0;
  Action action = Action::kNone;
  const char* count_file = nullptr;
};

const Config& Settings() {
  static const Config config = [] {
    Config c;
    c.dir = std::getenv("LW_FAULT_DIR");
    c.dir_length = c.dir ? std::strlen(c.dir) : 0;
    if (const char* at = std::getenv("LW_FAULT_AT")) c.at = std::atol(at);
    if (const char* what = std::getenv("LW_FAULT_DO")) {
      if (!std::strcmp(what, "kill")) c.action = Action::kKill;
      if (!std::strcmp(what, "eio")) c.action = Action::kEio;
      if (!std::strcmp(what, "enospc")) c.action = Action::kEnospc;
      if (!std::strcmp(what, "short")) c.action = Action::kShort;
    }
    c.count_file = std::getenv("LW_FAULT_COUNT");
    return c;
  }();
  return config;
}

std::atomic<long> calls{0};
constexpr int kMaxFd = 4096;
std::atomic<bool> watched[kMaxFd];

bool Under(const char* path) {
  const Config& c = Settings();
  return c.dir && path && std::strncmp(path, c.dir, c.dir_length) == 0;
}
bool Watched(int fd) {
  return fd >= 0 && fd < kMaxFd && watched[fd].load();
}

// Counts one call that changes a watched file; answers the errno it must fail with (0: none),
// and whether a write is to be cut short.
int Count(bool is_write, bool* cut_short = nullptr) {
  const Config& c = Settings();
  const long n = ++calls;
  if (c.at <= 0 || n < c.at) return 0;
  switch (c.action) {
    case Action::kKill:
      raise(SIGKILL);
      return 0;
    case Action::kEio:
      return EIO;
    case Action::kEnospc:
      return is_write ? ENOSPC : 0;
    case Action::kShort:
      if (n == c.at && is_write && cut_short) {
        *cut_short = true;
        return 0;
      }
      return is_write ? ENOSPC : 0;
    case Action::kNone:
      return 0;
  }
  return 0;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// An open through `real_open` (the next library's), counted when it creates or empties a file.
template <typename RealOpen>
int OpenWith(const char* path, int flags, RealOpen real_open) {
  const bool creates = (flags & (O_CREAT | O_TRUNC)) != 0;
  if (Under(path) && creates) {
    if (const int e = Count(true)) {
      errno = e;
      return -1;
    }
  }
  const int fd = real_open();
  if (fd >= 0 && fd < kMaxFd) watched[fd] = Under(path);
  return fd;
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

struct CountAtExit {
  ~CountAtExit() {
    const Config& c = Settings();
    if (!c.count_file) return;
    if (FILE* f = std::fopen(c.count_file, "w")) {
      std::fprintf(f, "%ld\n", calls.load());
      std::fclose(f);
    }
  }
} count_at_exit;

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenWith(path, flags, [&] { return real(path, flags, mode); });
}
int open64(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenWith(path, flags, [&] { return real(path, flags, mode); });
}
int openat(int dirfd, const char* path, int flags, ...) {
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenWith(path, flags, [&] { return real(dirfd, path, flags, mode); });
}
int openat64(int dirfd, const char* path, int flags, ...) {
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenWith(path, flags, [&] { return real(dirfd, path, flags, mode); });
}

int close(int fd) {
  static auto real = Next<int (*)(int)>("close");
  if (fd >= 0 && fd < kMaxFd) watched[fd] = false;
  return real(fd);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (Watched(fd)) {
    bool cut_short = false;
    if (const int e = Count(true, &cut_short)) {
      errno = e;
      return -1;
    }
    if (cut_short && count > 1) count /= 2;
  }
  return real(fd, bytes, count);
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  if (Watched(fd)) {
    if (const int e = Count(false)) {
      errno = e;
      return -1;
    }
  }
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  if (Watched(fd)) {
    if (const int e = Count(false)) {
      errno = e;
      return -1;
    }
  }
  return real(fd);
}

int rename(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  if (Under(to)) {
    if (const int e = Count(false)) {
      errno = e;
      return -1;
    }
  }
  return real(from, to);
}

int unlink(const char* path) {
  static auto real = Next<int (*)(const char*)>("unlink");
  if (Under(path)) {
    if (const int e = Count(false)) {
      errno = e;
      return -1;
    }
  }
  return real(path);
}

int truncate(const char* path, off_t length) {
  static auto real = Next<int (*)(const char*, off_t)>("truncate");
  if (Under(path)) {
    if (const int e = Count(true)) {
      errno = e;
      return -1;
    }
  }
  return real(path, length);
}

}  // extern "C"
