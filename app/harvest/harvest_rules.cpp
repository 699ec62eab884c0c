/*
 * Turns a harvest's rules into the name-and-value record a saved state keeps, and that record into
 * short text for a notice, and maps the dedupe setting to and from its name. Record lists only the
 * rules that are on, so a harvest with every rule off records nothing and reads back as "no
 * rules".
 */
#include "app/harvest/harvest_rules.h"

#include <cstdio>

#include "base/crc32.h"

namespace lw {

std::string_view DedupeName(Dedupe dedupe) {
  switch (dedupe) {
    case Dedupe::kHarvest:
      return "harvest";
    case Dedupe::kFile:
      return "file";
    case Dedupe::kSeed:
      break;
  }
  // kSeed, and any value outside the two cases above, is named "seed".
  return "seed";
}

// Inverts DedupeName by trying each value in turn; a name that matches none gives nullopt.
std::optional<Dedupe> ParseDedupe(std::string_view name) {
  for (Dedupe d : {Dedupe::kSeed, Dedupe::kHarvest, Dedupe::kFile}) {
    if (name == DedupeName(d)) return d;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> HarvestRules::Record() const {
  std::vector<std::pair<std::string, std::string>> r;
  if (!exclude.empty()) {
    // Each exclusion word is chained into the checksum with a newline after it, so the same words
    // in another order or split differently give another crc.
    uint32_t crc = 0;
    for (const std::string& w : exclude)
      crc = Crc32(w + '\n', crc);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(crc));
    r.emplace_back("exclude", std::to_string(exclude.size()) +
                                  (exclude.size() == 1 ? " word, crc " : " words, crc ") + hex);
  }
  if (min_chars > 0) r.emplace_back("min_chars", std::to_string(min_chars));
  if (max_chars > 0) r.emplace_back("max_chars", std::to_string(max_chars));
  if (max_depth > 0) r.emplace_back("max_depth", std::to_string(max_depth));
  if (max_words_per_seed > 0)
    r.emplace_back("max_words_per_seed", std::to_string(max_words_per_seed));
  if (dedupe != Dedupe::kSeed) r.emplace_back("dedupe", std::string(DedupeName(dedupe)));
  return r;
}

std::string DescribeRules(const std::vector<std::pair<std::string, std::string>>& record) {
  if (record.empty()) return "no rules";
  std::string text;
  for (const auto& [name, value] : record) {
    if (!text.empty()) text += ", ";
    // An exclude value such as "3 words, crc " plus eight hex digits is shown only up to its
    // comma, as "exclude (3 words)".
    text += name == "exclude" ? "exclude (" + value.substr(0, value.find(',')) + ")"
                              : name + " " + value;
  }
  return text;
}

}  // namespace lw
