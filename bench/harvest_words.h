// What the result-list benchmarks share: words like the harvest's, a clock in microseconds and
// the heap in use.
#pragma once

#include <malloc.h>
#include <time.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "base/codepage.h"

namespace lw::bench {

// Words like the harvest's: a GBK phrase and a number, 20-odd bytes.
class Words {
 public:
  Words() : base_(Utf8ToGbk("连衣裙夏季新款 ")) {}
  std::string_view Word(int i) {
    word_ = base_;
    word_ += std::to_string(i * 7919 % 1000003);
    return word_;
  }

 private:
  std::string base_;
  std::string word_;
};

// Microseconds on `clock` (CLOCK_THREAD_CPUTIME_ID, CLOCK_PROCESS_CPUTIME_ID, CLOCK_MONOTONIC).
inline double Micros(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The bytes the allocator has handed out and not had back (0 where the C library does not
// say: the Windows build).
inline size_t HeapBytes() {
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  return 0;
#endif
}

}  // namespace lw::bench
