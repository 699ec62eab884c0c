/*
 * Keeps the running counts of a harvest and turns them into its closing summary. Each count is an
 * atomic, so the worker adds to it without a lock and Counts can be called from any thread; only
 * the list of capped seeds is guarded by a mutex. Counts loads each atomic on its own, so a
 * snapshot taken mid-harvest can mix values from slightly different moments. SummaryLine builds
 * one English line: the fixed figures, where the harvest began, the clauses whose counts are
 * nonzero, then at most one hint.
 */
#include "app/harvest/harvest_tally.h"

#include <cstdio>

namespace lw {

void HarvestTally::Count(ReplyKind kind) {
  // Other kinds of reply leave every count unchanged.
  if (kind == ReplyKind::kNoReply) ++no_reply_;
  if (kind == ReplyKind::kRefused) ++refused_;
}

void HarvestTally::CountWait(std::chrono::milliseconds wait) {
  ++waits_;
  wait_ms_ += wait.count();
}

void HarvestTally::CountCapped(int seed) {
  std::lock_guard<std::mutex> lock(capped_mutex_);
  capped_seeds_.push_back(seed);
}

HarvestCounts HarvestTally::Counts() const {
  HarvestCounts c;
  c.sent = sent_;
  c.no_reply = no_reply_;
  c.refused = refused_;
  c.words = words_;
  c.unwritten = unwritten_;
  c.replaced = replaced_;
  c.waits = waits_;
  c.wait_ms = wait_ms_;
  c.excluded = excluded_;
  c.too_short = too_short_;
  c.too_long = too_long_;
  c.duplicates = duplicates_;
  // The lock covers only the copy of the list; the atomics above were read without it.
  std::lock_guard<std::mutex> lock(capped_mutex_);
  c.capped_seeds = capped_seeds_;
  return c;
}

std::string SummaryLine(const HarvestReport& report, double seconds) {
  const HarvestCounts& c = report.counts;
  // Only 1 takes the singular: 0 gives "0 words".
  auto plural = [](int n) { return n == 1 ? "" : "s"; };
  // Each clause is formatted afresh into this buffer and appended to `text`.
  char line[512];
  std::snprintf(line, sizeof line,
                "harvester: %d request%s sent, %d without a reply, %d refused, %d word%s "
                "accepted in %.1f s, %d back-off wait%s (%.1f s)",
                c.sent, plural(c.sent), c.no_reply, c.refused, c.words, plural(c.words), seconds,
                c.waits, plural(c.waits), static_cast<double>(c.wait_ms) / 1000.0);
  std::string text = line;
  // resumed_seed 0 means a fresh start; anything above it means a resumed harvest.
  if (report.resumed_seed > 0) {
    std::snprintf(line, sizeof line, ", resumed at seed %d after %d earlier word%s",
                  report.resumed_seed, report.earlier_words, plural(report.earlier_words));
    text += line;
  } else {
    text += ", started afresh";
  }
  if (c.unwritten > 0) {
    std::snprintf(line, sizeof line, ", %d word%s not written to the output file", c.unwritten,
                  plural(c.unwritten));
    text += line;
  }
  if (c.replaced > 0) {
    std::snprintf(line, sizeof line,
                  ", %d word%s written with '?' for characters GBK cannot hold (--format utf8 or "
                  "csv keeps them)",
                  c.replaced, plural(c.replaced));
    text += line;
  }
  // Adds a clause only for a nonzero count, e.g. 3 excluded gives ", 3 words excluded".
  auto held_back = [&](int n, const char* what) {
    if (n == 0) return;
    std::snprintf(line, sizeof line, ", %d word%s %s", n, plural(n), what);
    text += line;
  };
  held_back(c.excluded, "excluded");
  held_back(c.too_short, "shorter than min_chars (expanded, not written)");
  held_back(c.too_long, "longer than max_chars");
  held_back(c.duplicates, "skipped as duplicates");
  // Capped seeds {1, 3} give ", seeds 1, 3 ended by max_words_per_seed".
  if (!c.capped_seeds.empty()) {
    text += c.capped_seeds.size() == 1 ? ", seed" : ", seeds";
    for (size_t i = 0; i < c.capped_seeds.size(); ++i)
      text += (i == 0 ? " " : ", ") + std::to_string(c.capped_seeds[i]);
    text += " ended by max_words_per_seed";
  }
  // Only the first matching hint is added. The throttling hint needs an end other than paused,
  // write failure or refusal. The no-reply hint needs sent > 0: with sent 5, no_reply 5 and
  // refused 0 it reads "no request got a reply".
  if (report.end == HarvestEnd::kPaused) {
    text += " (paused after refusals in a row: run the same command later to continue)";
  } else if (report.end == HarvestEnd::kWriteFailed) {
    text +=
        " (paused: the output file could not be written; once the cause is gone, run the "
        "same command to continue)";
  } else if (report.end == HarvestEnd::kRefused) {
    text += " (nothing was harvested)";
  } else if (c.refused > 0) {
    text += " (the service refused requests: it may be throttling this client)";
  } else if (c.sent > 0 && c.no_reply == c.sent) {
    text += " (no request got a reply: check the endpoint and the network)";
  }
  return text;
}

}  // namespace lw
