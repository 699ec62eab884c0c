// Starting programs and opening addresses on Linux: posix_spawn, and xdg-open for addresses.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "app/front/links.h"

extern char** environ;

namespace lw {

bool StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  for (std::string& a : copies)
    args.push_back(a.data());
  args.push_back(nullptr);
  // The program gets none of this process's signal settings: the harvester blocks SIGINT and
  // SIGTERM in every thread, and a program started with them blocked could not be stopped.
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  sigset_t none, all;
  sigemptyset(&none);
  sigemptyset(&all);
  // Every signal a program may use (the C library keeps the two between 31 and SIGRTMIN for
  // itself).
  for (int signal = 1; signal < 32; ++signal)
    sigaddset(&all, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    sigaddset(&all, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return false;
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Not reaped: it stays a zombie until the program ends.
  }
  return true;
}

void OpenWithDesktop(const std::string& address) {
  StartProgram({"xdg-open", address});
}

}  // namespace lw
