# Cross-building for 32-bit Windows with mingw-w64 (i686, POSIX thread model), running the
# programs it makes under Wine.
#
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-i686.cmake
#
# Libraries built from Debian's sources (scripts/windows_sources.sh) are found under
# LW_WINDOWS_DEPS, build/windows-deps/prefix by default.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(LW_MINGW_TRIPLE i686-w64-mingw32)
# The POSIX thread model: std::thread, std::mutex, std::jthread and std::filesystem work.
set(CMAKE_C_COMPILER ${LW_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LW_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LW_MINGW_TRIPLE}-windres)

# Programs made here run under Wine (tests, generators).
find_program(LW_WINE wine)
if(LW_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LW_WINE})
endif()

get_filename_component(LW_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(LW_WINDOWS_DEPS "${LW_SOURCE_ROOT}/build/windows-deps/prefix" CACHE PATH
  "Where scripts/windows_sources.sh installed the cross-built libraries")

set(CMAKE_FIND_ROOT_PATH /usr/${LW_MINGW_TRIPLE} ${LW_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees the cross-built libraries only, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${LW_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")

# std::stop_token's callbacks wait for each other on a std::binary_semaphore. This library's
# default semaphore for mingw (on its atomic waiting) loses wake-ups: a stop that races a wait
# on a condition_variable_any hangs the waiting thread for good. Its POSIX semaphores
# (winpthreads) do not; every file must agree on which it uses.
#
# Floating point in SSE2 registers, as on x86-64: with the x87 unit's wider intermediates a value
# that lands on a threshold (a colour's luminance against 192) falls on the other side of it than
# in the Linux build. Every processor a supported Windows runs on has SSE2.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-D_GLIBCXX_USE_POSIX_SEMAPHORE=1 -msse2 -mfpmath=sse")

# Every program is linked statically: nothing but the system's own DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
