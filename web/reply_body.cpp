#include "web/reply_body.h"

namespace lw {

bool ReplyBody::Announce(unsigned long long length) {
  if (failed_) return false;
  if (length > limit_) {
    failed_ = true;
    return false;
  }
  try {
    if (length > 0 && body_.empty()) body_.reserve(static_cast<size_t>(length));
  } catch (...) {
    failed_ = true;
    return false;
  }
  return true;
}

bool ReplyBody::Keep(const char* data, size_t n) noexcept {
  if (failed_) return false;
  try {
    if (n > limit_ - body_.size()) {
      failed_ = true;
      return false;
    }
    // Grown in steps of the limit halved, quartered, ... so that the last step ends at the
    // limit: the body never holds more than the limit, nor twice its size while it grows. A
    // fresh string takes exactly the room asked for (reserving on the old one may double it).
    if (body_.size() + n > body_.capacity()) {
      size_t room = limit_;
      while (room / 2 >= body_.size() + n && room / 2 >= 2 * body_.capacity())
        room /= 2;
      std::string grown;
      grown.reserve(room);
      grown.append(body_);
      body_.swap(grown);
    }
    body_.append(data, n);
    return true;
  } catch (...) {
    failed_ = true;
    return false;
  }
}

}  // namespace lw
