// The body of a reply as it comes in, kept within its size limit: a body that passes the limit
// fails the request, and memory stays bounded whatever a server sends.
#pragma once

#include <cstddef>
#include <string>

namespace lw {

class ReplyBody {
 public:
  explicit ReplyBody(size_t limit) : limit_(limit) {}

  // The length the server announced (Content-Length), before any of the body: a length past the
  // limit fails at once, and a body of a known length is kept in one piece. False once failed.
  bool Announce(unsigned long long length);
  // Keeps `n` more bytes. False, and failed, when the body would pass the limit or memory runs
  // out. Never throws.
  bool Keep(const char* data, size_t n) noexcept;

  bool failed() const { return failed_; }
  // The body kept so far, handed over.
  std::string Take() { return std::move(body_); }

 private:
  size_t limit_;
  std::string body_;
  bool failed_ = false;
};

}  // namespace lw
