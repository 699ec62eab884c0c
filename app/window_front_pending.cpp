// The window front end of a build without the main window: it says so in one line and fails
// with a status of its own, so that no script takes the run for a harvest. The main window's
// own front end takes this file's place.
#include <cstdio>

#include "app/window_front.h"

namespace lw {

int RunWindow(const CommandLine&, const AppSettings&, StopSignals&) {
  std::fprintf(stderr,
               "harvester: the window is not part of this build yet; harvest with --headless "
               "(see --help)\n");
  return kExitNoWindowInBuild;
}

}  // namespace lw
