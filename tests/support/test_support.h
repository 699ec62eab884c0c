// Helpers the tests share: a temporary folder, running a program, a test certificate, an X
// server of the test's own.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lw::test {

// Whether the tests run under continuous integration (the environment has CI=true), where every
// tool a test needs is installed: a test that would skip for want of one fails there instead.
bool UnderCi();

// Skips the running test with `why`; under continuous integration it fails instead. Use it as
// a statement in the test's body or fixture set-up.
#define LW_SKIP_OR_FAIL(why)                                      \
  do {                                                            \
    if (::lw::test::UnderCi()) {                                  \
      FAIL() << "skipping is not allowed under CI=true: " << why; \
    }                                                             \
    GTEST_SKIP() << why;                                          \
  } while (0)

// Whether `text` holds `part` anywhere.
inline bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The version of Wine when the test runs under Wine (its ntdll's wine_get_version); "" on
// Windows itself and on Linux.
std::string WineVersion();

// Skips the running test for a known gap of Wine, naming it and the Wine version, when it runs
// under Wine; on Windows itself (and on Linux) the test goes on. Under CI too: the gap is
// Wine's, and the skip shows in the output.
#define LW_SKIP_FOR_WINE_GAP(why)                                                           \
  do {                                                                                      \
    if (!::lw::test::WineVersion().empty()) {                                               \
      GTEST_SKIP() << "known Wine gap (Wine " << ::lw::test::WineVersion() << "): " << why; \
    }                                                                                       \
  } while (0)

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs `argv` (searched on PATH, no shell) and waits for it; its standard output goes to
// `output` when given. Answers the exit status, or -1 when it could not run.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Starts `argv` (searched on PATH, no shell) in the background with its output and errors
// thrown away. Answers its process id, or -1 when it could not start; the caller reaps it.
// Linux only.
int StartQuietly(const std::vector<std::string>& argv);

// A program started in the background, its standard output and error collected.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();  // kills the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  int pid() const { return pid_; }
  // Sends the signal (Linux). On Windows SIGINT is a Ctrl+C in the child's console (the child
  // runs in a console of its own) and any other signal a Ctrl+Break. Whether it was sent.
  bool Signal(int signal);
  // Waits for the child to end and answers its exit status (128 + n when killed by signal n).
  int Wait();
  // Waits at most `limit` for the child to end: its exit status, or -1 while it still runs.
  int WaitFor(std::chrono::milliseconds limit);
  // What it wrote so far.
  std::string Stdout();
  std::string Stderr();

 private:
  struct Pipes;
  int pid_ = -1;
  int exit_status_ = -1;
  void* process_ = nullptr;  // the process handle (Windows)
  std::unique_ptr<Pipes> pipes_;
};

// An X server of the test's own (Xvfb), on a free display; DISPLAY names it while it runs.
// Linux only.
class XServer {
 public:
  // `extra_arguments` go to Xvfb after the project's own (such as "-auth" FILE).
  explicit XServer(const std::vector<std::string>& extra_arguments = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // False, with why(), when none could be started (Xvfb missing, or it failed).
  bool running() const { return pid_ > 0; }
  const std::string& why() const { return why_; }
  const std::string& display() const { return display_; }
  // Starts a program on this display (a window manager); it ends with the server.
  bool StartClient(const std::vector<std::string>& argv);

 private:
  int pid_ = -1;
  std::vector<int> clients_;
  std::string display_;
  std::string why_;
  std::string old_display_;
  bool had_display_ = false;
};

struct Certificate {
  std::filesystem::path cert;  // self-signed, for 127.0.0.1 and localhost: its own CA
  std::filesystem::path key;
};

// Makes a certificate and key in `dir` with the openssl command. Linux only.
Certificate MakeTestCertificate(const std::filesystem::path& dir);

// Waits at most `limit`, looking every few milliseconds, until `condition` holds; whether it
// did.
template <typename Condition>
bool WaitUntilTrue(Condition condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace lw::test
