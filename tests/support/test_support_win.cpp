// The helpers of test_support.h on Windows: folders and processes through the system's calls.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "base/windows_command_line.h"
#include "tests/support/test_support.h"

namespace lw::test {
namespace {

// A pipe whose reading end stays here and whose writing end the child inherits.
bool MakePipe(HANDLE& read_end, HANDLE& write_end) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  return true;
}

void ReadInto(HANDLE pipe, std::string& text, std::mutex& mutex) {
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    std::lock_guard<std::mutex> lock(mutex);
    text.append(buffer, n);
  }
  CloseHandle(pipe);
}

}  // namespace

std::string WineVersion() {
  using Version = const char*(CDECL*)();
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto version = ntdll ? reinterpret_cast<Version>(
                             reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")))
                       : nullptr;
  return version ? std::string(version()) : std::string();
}

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        std::filesystem::temp_directory_path() /
        ("lw_test_" + std::to_string(random()) + "_" + std::to_string(GetCurrentProcessId()));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  ChildProcess child(argv);
  if (!child.started()) return -1;
  const int status = child.Wait();
  if (output) *output = child.Stdout();
  return status;
}

struct ChildProcess::Pipes {
  std::mutex mutex;
  std::string out, err;
  std::thread out_reader, err_reader;
};

ChildProcess::ChildProcess(const std::vector<std::string>& argv) : pipes_(new Pipes) {
  HANDLE out_read, out_write, err_read, err_write;
  if (!MakePipe(out_read, out_write)) return;
  if (!MakePipe(err_read, err_write)) {
    CloseHandle(out_read);
    CloseHandle(out_write);
    return;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  std::wstring command = WindowsCommandLine(argv);
  // A console of its own, so that a Ctrl+C sent to that console reaches the child alone; and a
  // process group of its own, which starts it with Ctrl+C turned off, as a program started
  // from another may be.
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                     nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    pid_ = static_cast<int>(process.dwProcessId);
  }
  CloseHandle(out_write);
  CloseHandle(err_write);
  pipes_->out_reader =
      std::thread(ReadInto, out_read, std::ref(pipes_->out), std::ref(pipes_->mutex));
  pipes_->err_reader =
      std::thread(ReadInto, err_read, std::ref(pipes_->err), std::ref(pipes_->mutex));
}

ChildProcess::~ChildProcess() {
  if (process_ && exit_status_ < 0) {
    TerminateProcess(static_cast<HANDLE>(process_), 1);
    Wait();
  }
  if (pipes_->out_reader.joinable()) pipes_->out_reader.join();
  if (pipes_->err_reader.joinable()) pipes_->err_reader.join();
  if (process_) CloseHandle(static_cast<HANDLE>(process_));
}

bool ChildProcess::Signal(int signal) {
  if (pid_ <= 0 || exit_status_ >= 0) return false;
  // Ctrl+C as a user presses it in the child's console: this process joins that console for a
  // moment and raises the event there. It ignores Ctrl+C itself from now on, since the event
  // reaches every process of the console, this one too, whenever it comes.
  static std::mutex console;
  std::lock_guard<std::mutex> lock(console);
  SetConsoleCtrlHandler(nullptr, TRUE);
  FreeConsole();
  bool sent = false;
  if (AttachConsole(static_cast<DWORD>(pid_))) {
    sent = GenerateConsoleCtrlEvent(signal == SIGINT ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0);
    FreeConsole();
  }
  return sent;
}

int ChildProcess::Wait() {
  return WaitFor(std::chrono::milliseconds(INFINITE - 1));
}

int ChildProcess::WaitFor(std::chrono::milliseconds limit) {
  if (!process_) return -1;
  if (exit_status_ >= 0) return exit_status_;
  if (WaitForSingleObject(static_cast<HANDLE>(process_), static_cast<DWORD>(limit.count())) !=
      WAIT_OBJECT_0) {
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
  exit_status_ = static_cast<int>(code);
  if (pipes_->out_reader.joinable()) pipes_->out_reader.join();
  if (pipes_->err_reader.joinable()) pipes_->err_reader.join();
  return exit_status_;
}

Certificate MakeTestCertificate(const std::filesystem::path&) {
  throw std::runtime_error("the openssl command is Linux's: no certificate is made here");
}

std::string ChildProcess::Stdout() {
  std::lock_guard<std::mutex> lock(pipes_->mutex);
  return pipes_->out;
}

std::string ChildProcess::Stderr() {
  std::lock_guard<std::mutex> lock(pipes_->mutex);
  return pipes_->err;
}

}  // namespace lw::test
