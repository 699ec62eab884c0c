/*
 * Holds the one installed decoration maker process-wide; the release store and acquire load let
 * any thread see a maker fully built.
 */
#include "ui/core/host_decoration_maker.h"

#include <atomic>

namespace lw {
namespace {

std::atomic<const HostDecorationMaker*> installed{nullptr};

}  // namespace

void HostDecorationMaker::Install(const HostDecorationMaker* maker) {
  installed.store(maker, std::memory_order_release);
}

const HostDecorationMaker* HostDecorationMaker::Installed() {
  return installed.load(std::memory_order_acquire);
}

}  // namespace lw
