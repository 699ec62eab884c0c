/*
 * Runs one regex search per seed character on the suggestion and accepts it only when each search
 * found a match.
 */
#include "app/harvest/containment.h"

namespace lw {

bool ContainsAllCharacters(RegexObject& tester, const std::vector<std::string>& characters,
                           const std::string& suggestion) {
  size_t hits = 0;
  for (const std::string& c : characters) {
    tester.Search(c, suggestion);
    if (tester.MatchCount() != 0) ++hits;
  }
  return hits == characters.size();
}

}  // namespace lw
