// Reply parsing and the containment test over whatever a server might send.
// Input: the seed line (GBK), a NUL, then the reply text (GBK, as the fetch hands it over).
#include <algorithm>
#include <cctype>

#include "app/harvest/containment.h"
#include "app/harvest/seed_text.h"
#include "app/harvest/suggestion_query.h"
#include "base/text_search.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0; });
}

bool IsAsciiAlnum(std::string_view s) {
  return s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lw::fuzz::Parts parts(data, size);
  const std::string seed = parts.Next();
  std::string reply = parts.Rest();
  reply.resize(std::min(reply.size(), reply.find('\0')));  // as the worker cuts it

  // Like the worker, one parser and one tester live across every reply.
  static lw::RegexObject parser;
  static lw::RegexObject tester;
  const std::vector<std::string> suggestions = lw::ParseSuggestions(reply, parser);

  // Each suggestion stood between two quotes after the last "[", on one line.
  const std::string cut = lw::TextAfterLast(reply, "[", false);
  FUZZ_CHECK(suggestions.size() * 2 <=
             static_cast<size_t>(std::count(cut.begin(), cut.end(), '"')));
  for (const std::string& s : suggestions) {
    FUZZ_CHECK(s.find('"') == std::string::npos);
    FUZZ_CHECK(s.find('\n') == std::string::npos);
  }

  const std::vector<std::string> characters = lw::SplitIntoCharacters(lw::NormaliseSeed(seed));
  const bool plain_seed = std::all_of(characters.begin(), characters.end(), IsAsciiAlnum);
  size_t tested = 0;
  for (const std::string& s : suggestions) {
    if (++tested > 64) break;  // enough to reach every path; keeps an input fast
    const bool passes = lw::ContainsAllCharacters(tester, characters, s);
    if (characters.empty()) FUZZ_CHECK(passes);
    // For letters and digits in a plain text, the test is a search that ignores case.
    if (plain_seed && IsAscii(s)) {
      bool all = std::all_of(characters.begin(), characters.end(), [&](const std::string& c) {
        return lw::FindText(s, c, 1, true) != 0;
      });
      FUZZ_CHECK(passes == all);
    }
  }
  return 0;
}
