#include "base/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace lw {
namespace {

struct Finishers {
  std::mutex mutex;
  std::vector<std::function<bool()>> list;
};

// Never destroyed: a layer may add to it from a static's constructor or a late thread.
Finishers& All() {
  static Finishers* const all = new Finishers();
  return *all;
}

}  // namespace

void BeforeProcessEnd(std::function<bool()> finish) {
  Finishers& all = All();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.list.push_back(std::move(finish));
}

int EndProcess(int status) {
  std::fflush(nullptr);
  std::vector<std::function<bool()>> list;
  {
    Finishers& all = All();
    std::lock_guard<std::mutex> lock(all.mutex);
    list = all.list;
  }
  bool clean_up = true;
  for (const auto& finish : list)
    clean_up = finish() && clean_up;
  if (!clean_up) std::_Exit(status);
  return status;
}

}  // namespace lw
