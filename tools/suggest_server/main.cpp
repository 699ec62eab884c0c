// suggest_server: the loopback suggestion service on its own.
//
//   suggest_server [--port N] [--seed S] [--size N] [--cert PEM --key PEM]
//
// Prints its endpoint and serves until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "suggest/suggest_server.h"

int main(int argc, char** argv) {
  lw::SuggestServerConfig config;
  int port = 0;
  // Every option takes a value, so an option given last without one prints the usage and exits 2;
  // `i` then skips past the value.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) {
      std::fprintf(stderr,
                   "usage: suggest_server [--port N] [--seed S] [--size N] "
                   "[--cert PEM --key PEM]\n");
      return 2;
    }
    ++i;
    // atoi and strtoull read non-numeric text as 0, so a bad port or size goes on as 0.
    if (arg == "--port")
      port = std::atoi(v);
    else if (arg == "--seed")
      config.graph_seed = std::strtoull(v, nullptr, 10);
    else if (arg == "--size")
      config.graph_size = std::atoi(v);
    else if (arg == "--cert")
      config.cert_file = v;
    else if (arg == "--key")
      config.key_file = v;
    else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  // SIGINT and SIGTERM are blocked before the server exists, so any thread started afterwards
  // inherits the mask and sigwait below receives the signal instead of its default action ending
  // the process.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  lw::SuggestServer server(config);
  if (!server.Start(port)) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("%s\n", server.Endpoint().c_str());
  // Flushed at once so a process reading piped output sees the endpoint while the server runs.
  std::fflush(stdout);
  int signal = 0;
  // Waits until SIGINT or SIGTERM arrives, then stops the server and exits 0.
  sigwait(&signals, &signal);
  server.Stop();
  return 0;
}
