// GDI+ started once for the process, before its first use; never shut down.
#include <mutex>

#include "ui/core/gfx/gdiplus_native.h"

namespace lw::gfx::internal {

void EnsureGdiplus() {
  static std::once_flag once;
  std::call_once(once, [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  });
}

}  // namespace lw::gfx::internal
