// The helpers of test_support.h on Linux: processes with posix_spawn, Xvfb, openssl.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/test_support.h"

// Handed to every spawn below, so children see the environment as it is at that moment, including
// PATH and DISPLAY that tests change with setenv.
extern char** environ;

namespace lw::test {

// Always empty on Linux, so LW_SKIP_FOR_WINE_GAP never skips here.
std::string WineVersion() {
  return {};
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lw_test_XXXXXX").string();
  // mkdtemp replaces the six X's in the string in place and makes the folder, which is why the
  // pattern is kept in a writable std::string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  std::vector<char*> args;
  // posix_spawnp wants non-const char pointers, so the arguments are copied into strings whose
  // buffers can be pointed at.
  std::vector<std::string> copies = argv;
  for (auto& a : copies)
    args.push_back(a.data());
  args.push_back(nullptr);
  int pipe_fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    if (pipe(pipe_fds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  }
  // Standard error always goes to /dev/null, whether or not output is collected.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    // The parent's write end must be closed before reading, or read would never see end of file.
    close(pipe_fds[1]);
    if (rc == 0) {
      char buffer[4096];
      ssize_t n;
      // The pipe is drained to end of file before waitpid, so a child that writes more than the
      // pipe holds is not left blocked while the parent waits.
      while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        output->append(buffer, n);
    }
    close(pipe_fds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal answers -1, the same as one that could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ChildProcess::Pipes {
  std::mutex mutex;
  std::string out, err;
  std::thread out_reader, err_reader;
};

namespace {
void ReadInto(int fd, std::string& text, std::mutex& mutex) {
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    std::lock_guard<std::mutex> lock(mutex);
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) : pipes_(new Pipes) {
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  for (auto& a : copies)
    args.push_back(a.data());
  args.push_back(nullptr);
  int out[2], err[2];
  // When a pipe cannot be made, pid_ stays -1 and no reader thread exists, so started() is false
  // and the destructor has nothing to join.
  if (pipe(out) != 0 || pipe(err) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (rc == 0) pid_ = pid;
  // The readers start even when the spawn failed; with both write ends closed they meet end of
  // file at once and end.
  pipes_->out_reader =
      std::thread(ReadInto, out[0], std::ref(pipes_->out), std::ref(pipes_->mutex));
  pipes_->err_reader =
      std::thread(ReadInto, err[0], std::ref(pipes_->err), std::ref(pipes_->mutex));
}

ChildProcess::~ChildProcess() {
  // A child still running is killed outright and reaped, so no process outlives the object.
  if (pid_ > 0 && exit_status_ < 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (pipes_->out_reader.joinable()) pipes_->out_reader.join();
  if (pipes_->err_reader.joinable()) pipes_->err_reader.join();
}

bool ChildProcess::Signal(int signal) {
  return pid_ > 0 && exit_status_ < 0 && kill(pid_, signal) == 0;
}

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  if (exit_status_ >= 0) return exit_status_;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // A death by signal n is folded into 128 + n, as a shell reports it; for example SIGKILL (9)
  // gives 137.
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The readers are joined only after the child is reaped, so Stdout and Stderr are complete once
  // Wait returns.
  if (pipes_->out_reader.joinable()) pipes_->out_reader.join();
  if (pipes_->err_reader.joinable()) pipes_->err_reader.join();
  return exit_status_;
}

int ChildProcess::WaitFor(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return -1;
  if (exit_status_ >= 0) return exit_status_;
  bool ended = WaitUntilTrue(
      [&] {
        int status = 0;
        // WNOHANG answers 0 while the child runs; WaitUntilTrue calls this every 5 ms until the
        // limit.
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done != pid_) return false;
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      limit);
  // On a timeout the readers keep running and the status stays -1, so a later Wait or WaitFor can
  // still reap the child.
  if (!ended) return -1;
  if (pipes_->out_reader.joinable()) pipes_->out_reader.join();
  if (pipes_->err_reader.joinable()) pipes_->err_reader.join();
  return exit_status_;
}

std::string ChildProcess::Stdout() {
  // The lock is needed because the reader threads append to the same strings.
  std::lock_guard<std::mutex> lock(pipes_->mutex);
  return pipes_->out;
}

std::string ChildProcess::Stderr() {
  std::lock_guard<std::mutex> lock(pipes_->mutex);
  return pipes_->err;
}

XServer::XServer(const std::vector<std::string>& extra_arguments) {
  // The old DISPLAY, or its absence, is kept so that the destructor can restore it.
  const char* old = std::getenv("DISPLAY");
  had_display_ = old != nullptr;
  if (old) old_display_ = old;
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe";
    return;
  }
  std::string fd = std::to_string(fds[1]);
  std::vector<std::string> argv = {"Xvfb",        "-displayfd", fd,    "-screen", "0",
                                   "1024x768x24", "-nolisten",  "tcp", "-noreset"};
  argv.insert(argv.end(), extra_arguments.begin(), extra_arguments.end());
  std::vector<char*> args;
  for (auto& a : argv)
    args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end stays open in Xvfb under its own number, which -displayfd names; the read end is
  // closed there.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, the read below sees end of file if Xvfb dies before naming
  // a display.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    why_ = "Xvfb cannot be started (is it installed?)";
    return;
  }
  // Xvfb writes its display number once it accepts clients (at most 20 s).
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Each byte waits up to 20 s; the loop stops at the newline, at end of file, or when poll times
  // out or fails.
  while (poll(&p, 1, 20000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    why_ = "Xvfb started but gave no display";
    return;
  }
  // pid_ is set only here, so running() is false on every failure above.
  pid_ = pid;
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
}

namespace {

// Asks a process to end, and ends it when it has not within five seconds (a window manager
// busy with a flood of requests may not get to the signal for minutes).
void EndProcess(pid_t pid) {
  kill(pid, SIGTERM);
  // 100 looks 50 ms apart make the five seconds; waitpid answers nonzero once the process is
  // reaped or is not a child.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

XServer::~XServer() {
  // The clients go first, then the server they draw on.
  for (int c : clients_)
    EndProcess(c);
  if (pid_ > 0) EndProcess(pid_);
  if (had_display_) {
    setenv("DISPLAY", old_display_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

int StartQuietly(const std::vector<std::string>& argv) {
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  for (auto& a : copies)
    args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both output and errors are thrown away; the process is left for the caller to reap, as the
  // XServer destructor does through EndProcess.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool XServer::StartClient(const std::vector<std::string>& argv) {
  int pid = StartQuietly(argv);
  if (pid < 0) return false;
  clients_.push_back(pid);
  return true;
}

Certificate MakeTestCertificate(const std::filesystem::path& dir) {
  Certificate c{dir / "cert.pem", dir / "key.pem"};
  // -nodes leaves the key unencrypted, and the certificate lasts two days; a missing openssl makes
  // RunProgram answer -1, which also throws below.
  int rc = RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                       c.key.string(), "-out", c.cert.string(), "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
  if (rc != 0) throw std::runtime_error("openssl could not make a test certificate");
  return c;
}

}  // namespace lw::test
