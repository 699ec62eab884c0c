// Reading an exclusion file as Windows programs save it, then matching its words against texts:
// the matcher must answer as a search for each word would.
// Input: an exclusion file's bytes; the part after the first "\x01" byte, if any, is a text to
// match (the words are then read from the part before it).
#include <algorithm>

#include "app/harvest/exclusion_list.h"
#include "app/harvest/exclusion_matcher.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string Folded(std::string s) {
  for (char& c : s)
    c = static_cast<char>(lw::FoldAscii(static_cast<uint8_t>(c)));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view text;
  if (const size_t split = bytes.find('\x01'); split != std::string_view::npos) {
    text = bytes.substr(split + 1);
    bytes = bytes.substr(0, split);
  }
  std::vector<std::string> words;
  std::string error;
  if (!lw::ParseExclusionText(bytes, words, nullptr, &error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    return 0;
  }
  for (const std::string& w : words) {
    FUZZ_CHECK(!w.empty() && w[0] != '#');
    FUZZ_CHECK(w.find('\n') == std::string::npos && w.find('\0') == std::string::npos);
  }
  const lw::ExclusionMatcher matcher(words);
  const std::string folded = Folded(std::string(text));
  const bool expected = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
    return folded.find(Folded(w)) != std::string::npos;
  });
  FUZZ_CHECK(matcher.Matches(text) == expected);
  // Every word is found in itself, and in a text around it.
  for (const std::string& w : words)
    FUZZ_CHECK(matcher.Matches("x" + w + "y"));
  return 0;
}
