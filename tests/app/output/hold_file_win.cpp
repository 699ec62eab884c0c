// Holds a file open for a while as other Windows programs do, for the Windows stage's checks
// of a harvest whose files another program holds:
//   hold_file PATH spreadsheet SECONDS   read access, others may only read (as Excel or WPS
//                                        have a CSV open: no one else may write it)
//   hold_file PATH scanner SECONDS       read access, others may read and write but not delete
//                                        or replace it (as an antivirus or an indexer)
// Waits (up to a minute) until the file is there and can be opened so, prints "held", holds it,
// and exits 0; 1 when it never could.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hold_file PATH spreadsheet|scanner SECONDS\n");
    return 2;
  }
  const bool spreadsheet = std::wcscmp(argv[2], L"spreadsheet") == 0;
  const DWORD share = spreadsheet ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 6000 && file == INVALID_HANDLE_VALUE; ++i) {
    file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE) Sleep(10);
  }
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::wcstol(argv[3], nullptr, 10) * 1000));
  CloseHandle(file);
  return 0;
}
