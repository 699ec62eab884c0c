// clang-format off
#include "tests/ui/core/x11_pinyin.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <X11/Xatom.h>
// clang-format on

namespace lw::test {
namespace {

// Runs the input method until the test leaves a file named "stop" (at most two minutes). Its
// output goes to a file, so nothing it leaves behind holds the test's pipes.
constexpr char kSession[] = R"(
dir=$1
export HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache
echo "$DBUS_SESSION_BUS_ADDRESS" > "$dir/bus.tmp" && mv "$dir/bus.tmp" "$dir/bus"
fcitx5 --disable=wayland &
im=$!
i=0
while [ ! -e "$dir/stop" ] && kill -0 $im 2>/dev/null && [ $i -lt 1200 ]; do
  sleep 0.1
  i=$((i + 1))
done
kill $im 2>/dev/null
i=0
while kill -0 $im 2>/dev/null && [ $i -lt 30 ]; do
  sleep 0.1
  i=$((i + 1))
done
kill -9 $im 2>/dev/null
wait $im
)";

// The profile fcitx5 reads from XDG_CONFIG_HOME ($dir/config in the session script): one group
// holding the US keyboard and pinyin, with pinyin as its default input method.
constexpr char kProfile[] = R"([Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
)";

// Asks the shell's `command -v`; only its exit status counts, and what it prints is dropped.
bool OnPath(const std::string& program) {
  std::string where;
  return RunProgram({"sh", "-c", "command -v " + program}, &where) == 0;
}

}  // namespace

std::string Pinyin::Missing() {
  for (const char* program : {"fcitx5", "fcitx5-remote", "dbus-run-session"}) {
    if (!OnPath(program)) return program;
  }
  return "";
}

// In the `sh -c` line the directory is passed as $1 because the first argument after the script is
// $0; the session's output goes to session.log, which a failure reports.
bool Pinyin::Start(Display* probe, std::string& why) {
  std::filesystem::create_directories(dir_ / "config/fcitx5");
  WriteFile(dir_ / "config/fcitx5/profile", kProfile);
  WriteFile(dir_ / "session.sh", kSession);
  session_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      "sh", "-c", "exec dbus-run-session -- sh \"$1/session.sh\" \"$1\" >\"$1/session.log\" 2>&1",
      "sh", dir_.path().string()});
  if (!session_->started()) {
    why = "dbus-run-session did not start";
    return false;
  }
  // The input method is there once it names itself on the root window.
  bool ready = false;
  // Polls XIM_SERVERS at most 400 times, 50 ms apart: about 20 seconds before giving up.
  for (int i = 0; i < 400 && !ready; ++i) {
    ready = XimServers(probe).find("@server=fcitx") != std::string::npos;
    if (!ready) usleep(50000);
  }
  if (!ready) {
    why = "fcitx5 did not start: " + ReadFile(dir_ / "session.log");
    return false;
  }
  // Set only once the server is named, so a backend that reads XMODIFIERS when it starts finds a
  // running input method.
  setenv("XMODIFIERS", "@im=fcitx", 1);
  return true;
}

// Runs from the destructor too: a second call finds `session_` empty and returns true. The "stop"
// file ends the script's 0.1 s polling loop, and the script kills fcitx5.
bool Pinyin::Stop() {
  unsetenv("XMODIFIERS");
  if (!session_) return true;
  WriteFile(dir_ / "stop", "");
  const bool ended = session_->WaitFor(std::chrono::milliseconds(10000)) >= 0;
  session_.reset();
  return ended;
}

std::string Pinyin::Remote(const std::string& option) {
  // The script writes this file through a temporary file and a rename, so it is never read half
  // written.
  std::string bus = ReadFile(dir_ / "bus");
  while (!bus.empty() && (bus.back() == '\n' || bus.back() == '\r'))
    bus.pop_back();
  std::vector<std::string> argv{"env", "DBUS_SESSION_BUS_ADDRESS=" + bus, "timeout", "5",
                                "fcitx5-remote"};
  if (!option.empty()) argv.push_back(option);
  std::string out;
  return RunProgram(argv, &out) == 0 ? out : std::string();
}

bool Pinyin::SwitchOn(const std::function<void(int ms)>& pump) {
  // At most 50 rounds of activating (-o) and serving 100 ms: about five seconds plus the calls,
  // each bounded by `timeout 5`.
  for (int i = 0; i < 50; ++i) {
    Remote("-o");
    pump(100);
    // The state must read "2" (active) and the current input method must be pinyin.
    if (Remote().find('2') != std::string::npos && Remote("-n").find("pinyin") != std::string::npos)
      return true;
  }
  return false;
}

std::string Pinyin::XimServers(Display* probe) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string names;
  // Reads at most 64 atoms; the names come back space-separated, each with a trailing space, and
  // the result is empty when the property is absent.
  if (XGetWindowProperty(probe, DefaultRootWindow(probe), XInternAtom(probe, "XIM_SERVERS", False),
                         0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      if (char* name = XGetAtomName(probe, atoms[i])) {
        names += name;
        names += ' ';
        XFree(name);
      }
    }
  }
  if (data) XFree(data);
  return names;
}

}  // namespace lw::test
