/*
 * Narrows a view past leading spaces and tabs and past trailing spaces, tabs and CRs, without
 * copying.
 */
#include "base/trim.h"

namespace lw {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace lw
