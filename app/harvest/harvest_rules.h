// The rules that shape a harvest beyond taking every new suggestion that holds the seed's
// characters: exclusion words, bounds on a word's length, caps on depth and on words per seed,
// and how widely a word counts once. Every rule is off by default.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lw {

// Where a word counts once: within its seed (the default), across every seed of the harvest, or
// also against the words the output file already held when the harvest began.
enum class Dedupe { kSeed, kHarvest, kFile };

std::string_view DedupeName(Dedupe dedupe);  // "seed", "harvest", "file"
std::optional<Dedupe> ParseDedupe(std::string_view name);

// The largest value a cap or a bound may take.
inline constexpr int kMostRuleValue = 1'000'000;

struct HarvestRules {
  // A suggestion holding one of these (UTF-8; ASCII letters folded) is not accepted: not listed,
  // not written, not expanded.
  std::vector<std::string> exclude;
  // Bounds on a word's length in characters (0: none). A shorter word is expanded but neither
  // written nor listed; a longer one is not accepted at all.
  int min_chars = 0;
  int max_chars = 0;
  // A word this many expansions from its seed (1: a suggestion of the seed) is accepted but not
  // expanded (0: no cap).
  int max_depth = 0;
  // A seed ends after this many words written (0: no cap).
  int max_words_per_seed = 0;
  Dedupe dedupe = Dedupe::kSeed;

  // The rules that are on, as name and value (none when every rule is off): what a saved
  // harvest records. The exclusion words are recorded by their number and a checksum.
  std::vector<std::pair<std::string, std::string>> Record() const;
};

// "exclude (3 words), max_depth 2": the rules of a record, for a notice.
std::string DescribeRules(const std::vector<std::pair<std::string, std::string>>& record);

}  // namespace lw
