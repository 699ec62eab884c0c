// The rules that shape a harvest, end to end: the real program against the loopback service and
// its deterministic graph, each rule's words, requests and counts compared with a plain
// breadth-first walk of the same graph under the same rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unordered_set>

#include "base/codepage.h"
#include "suggest/suggest_server.h"
#include "suggest/suggestion_graph.h"
#include "tests/app/front/headless_fixture.h"

// The cases name only the rules they set (designated initializers leave the rest at their
// defaults, which GCC warns of).
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lw {
namespace {

using test::HeadlessTest;
using test::Holds;
using test::Lines;
using test::Strings;

struct Rules {
  Strings exclude;
  int min_chars = 0;
  int max_chars = 0;
  int max_depth = 0;
  int cap = 0;
  std::string dedupe = "seed";
};

struct Walk {
  Strings words;    // written, in order
  Strings queries;  // sent, in order
  std::vector<int> depths;
  int excluded = 0, too_short = 0, too_long = 0, duplicates = 0;
  std::vector<int> capped;
};

std::string Folded(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

Strings Characters(const std::string& utf8) {
  Strings out;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
      ++n;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

// The harvest of `seeds` (UTF-8, as typed) as the rules describe it, `had` the words the output
// file held before.
Walk WalkGraph(const SuggestionGraph& graph, const Strings& seeds, const Rules& r,
               const std::set<std::string>& had = {}) {
  Walk w;
  std::set<std::string> earlier = r.dedupe == "file" ? had : std::set<std::string>{};
  for (size_t n = 0; n < seeds.size(); ++n) {
    std::string seed;
    for (char c : Folded(seeds[n]))
      if (c != ' ') seed += c;
    Strings seen{seed};
    std::vector<int> depth{0};
    std::set<std::string> turned;
    int written = 0;
    bool capped = false;
    for (size_t cursor = 0; cursor < seen.size(); ++cursor) {
      if (r.cap > 0 && written >= r.cap) {
        capped = true;  // the cap ended it: something was left to expand
        break;
      }
      if (r.max_depth > 0 && depth[cursor] >= r.max_depth) continue;
      w.queries.push_back(seen[cursor]);
      for (const std::string& s : graph.SuggestionsFor(seen[cursor])) {
        const Strings chars = Characters(seed);
        if (!std::all_of(chars.begin(), chars.end(),
                         [&](const std::string& c) { return s.find(c) != std::string::npos; })) {
          continue;
        }
        if (std::find(seen.begin(), seen.end(), s) != seen.end() || turned.count(s)) continue;
        const int length = static_cast<int>(Characters(s).size());
        if (std::any_of(r.exclude.begin(), r.exclude.end(), [&](const std::string& x) {
              return Folded(s).find(Folded(x)) != std::string::npos;
            })) {
          turned.insert(s);
          ++w.excluded;
          continue;
        }
        if (r.dedupe != "seed" && earlier.count(s)) {
          turned.insert(s);
          ++w.duplicates;
          continue;
        }
        if (r.max_chars > 0 && length > r.max_chars) {
          turned.insert(s);
          ++w.too_long;
          continue;
        }
        const bool short_word = length < r.min_chars;
        if (!short_word && r.cap > 0 && written >= r.cap) break;
        seen.push_back(s);
        depth.push_back(depth[cursor] + 1);
        if (short_word) {
          ++w.too_short;
        } else {
          w.words.push_back(s);
          w.depths.push_back(depth[cursor] + 1);
          ++written;
        }
      }
    }
    if (capped) w.capped.push_back(static_cast<int>(n) + 1);
    // What the seed wrote counts as had for the seeds after it (not what it held back).
    earlier.insert(w.words.begin() + static_cast<long>(w.words.size()) - written, w.words.end());
  }
  return w;
}

// The CSV's records after its header: word and depth of each.
void ReadCsv(const std::string& file, Strings& words, std::vector<int>& depths) {
  const Strings lines = Lines(file);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t a = line.find(','), z = line.rfind(',');
    const size_t b = line.rfind(',', z - 1);
    words.push_back(line.substr(a + 1, b - a - 1));
    depths.push_back(std::stoi(line.substr(z + 1)));
  }
}

class HeadlessRulesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(server_.Start());
  }
  // The command with `rules`: the exclusion words in a file (GBK when `gbk`), the caps as
  // options, the rest in a settings file.
  Strings RulesCommand(const Rules& r, bool gbk = false) {
    Strings command = Command(server_.Endpoint());
    std::string settings = "request_pause_ms = 0\n";
    if (r.min_chars) settings += "min_chars = " + std::to_string(r.min_chars) + "\n";
    if (r.max_chars) settings += "max_chars = " + std::to_string(r.max_chars) + "\n";
    settings += "dedupe = " + r.dedupe + "\n";
    test::WriteFile(dir_ / "settings.conf", settings);
    command.insert(command.end(), {"--settings", (dir_ / "settings.conf").string()});
    if (!r.exclude.empty()) {
      std::string text = "# words never wanted\n";
      for (const std::string& x : r.exclude)
        text += x + "\r\n";
      test::WriteFile(dir_ / "exclude.txt", gbk ? Utf8ToGbk(text) : text);
      command.insert(command.end(), {"--exclude", (dir_ / "exclude.txt").string()});
    }
    if (r.max_depth) command.insert(command.end(), {"--max-depth", std::to_string(r.max_depth)});
    if (r.cap) command.insert(command.end(), {"--max-words-per-seed", std::to_string(r.cap)});
    return command;
  }
  Strings Queries() {
    Strings q;
    for (const RecordedRequest& r : server_.Requests())
      q.push_back(r.Param("query"));
    return q;
  }

  SuggestionGraph graph_{7, 30};
  SuggestServer server_{SuggestServerConfig{7, 30, "", ""}};
  const Strings seeds_text_{"连衣裙", "Red Dress"};
};

TEST_F(HeadlessRulesTest, EachRuleShapesTheWordsTheRequestsAndTheCounts) {
  // A modifier of the graph (the last part of the seed's first suggestion), and a word with a
  // character GBK cannot hold.
  const std::string first = graph_.SuggestionsFor("连衣裙")[1];
  const std::string modifier = first.substr(first.rfind(' ') + 1);
  struct Case {
    const char* name;
    Rules rules;
    Strings seeds;
    bool gbk_file = false;
  };
  const Strings two{"连衣裙", "Red Dress"};
  const Case cases[] = {
      {"no rules", {}, two},
      {"exclusion", {.exclude = {modifier}}, two},
      {"exclusion in a GBK file", {.exclude = {modifier, "无此词"}}, two, true},
      {"exclusion folds ASCII letters", {.exclude = {"DRESS " + modifier}}, two},
      {"exclusion GBK cannot hold", {.exclude = {modifier + "😀"}}, two},
      {"min_chars", {.min_chars = 7}, two},
      {"max_chars", {.max_chars = 9}, two},
      {"max_depth 1", {.max_depth = 1}, two},
      {"max_depth 2", {.max_depth = 2}, two},
      {"max_words_per_seed", {.cap = 4}, two},
      {"dedupe seed", {}, {"连衣裙", "Red Dress", "red dress"}},
      {"dedupe harvest", {.dedupe = "harvest"}, {"连衣裙", "Red Dress", "red dress", "连衣裙"}},
      {"every rule",
       {.exclude = {modifier},
        .min_chars = 7,
        .max_chars = 12,
        .max_depth = 3,
        .cap = 9,
        .dedupe = "harvest"},
       {"连衣裙", "Red Dress", "连衣裙"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seeds;
    for (const std::string& s : c.seeds)
      seeds += s + "\n";
    test::WriteFile(seeds_, seeds);
    std::filesystem::remove(output_);
    server_.ClearRequests();
    Strings command = RulesCommand(c.rules, c.gbk_file);
    command.insert(command.end(), {"--format", "csv"});
    test::ChildProcess child(command);
    ASSERT_EQ(child.Wait(), 0) << child.Stderr();
    const Walk expected = WalkGraph(graph_, c.seeds, c.rules);
    ASSERT_FALSE(expected.words.empty());

    // The rows, the file and the requests are the walk's.
    Strings rows;
    for (const std::string& row : Lines(child.Stdout()))
      rows.push_back(row.substr(row.find('\t') + 1));
    EXPECT_EQ(rows, expected.words);
    Strings words;
    std::vector<int> depths;
    ReadCsv(test::ReadFile(output_), words, depths);
    EXPECT_EQ(words, expected.words);
    EXPECT_EQ(depths, expected.depths);
    EXPECT_EQ(Queries(), expected.queries);
    if (c.rules.max_depth > 0) {
      // As deep as the cap, unless other rules ended the walk before it.
      const int deepest = *std::max_element(depths.begin(), depths.end());
      EXPECT_LE(deepest, c.rules.max_depth);
      if (c.rules.cap == 0) {
        EXPECT_EQ(deepest, c.rules.max_depth);
      }
    }
    for (const std::string& x : c.rules.exclude) {
      for (const std::string& q : Queries())
        EXPECT_FALSE(Holds(Folded(q), Folded(x))) << q << " was asked for";
    }

    // The summary counts what the rules held back.
    const std::string summary = test::Summary(child.Stderr());
    auto said = [&](int n, const std::string& what) {
      if (n == 0) return !Holds(summary, what);
      return Holds(summary, ", " + std::to_string(n) + (n == 1 ? " word " : " words ") + what);
    };
    EXPECT_TRUE(said(expected.excluded, "excluded")) << summary;
    EXPECT_TRUE(said(expected.too_short, "shorter than min_chars")) << summary;
    EXPECT_TRUE(said(expected.too_long, "longer than max_chars")) << summary;
    EXPECT_TRUE(said(expected.duplicates, "skipped as duplicates")) << summary;
    EXPECT_EQ(Holds(summary, "ended by max_words_per_seed"), !expected.capped.empty()) << summary;
    EXPECT_EQ(Holds(child.Stderr(), "exclusion file"), c.gbk_file) << child.Stderr();
  }
}

TEST_F(HeadlessRulesTest, CountsThatMustShowDoShow) {
  // The table above must see each rule act: a walk that held nothing back would pass it too.
  const std::string first = graph_.SuggestionsFor("连衣裙")[1];
  const Strings two{"连衣裙", "Red Dress"};
  EXPECT_GT(WalkGraph(graph_, two, {.exclude = {first.substr(first.rfind(' ') + 1)}}).excluded, 0);
  EXPECT_GT(WalkGraph(graph_, two, {.min_chars = 7}).too_short, 0);
  EXPECT_GT(WalkGraph(graph_, two, {.max_chars = 9}).too_long, 0);
  EXPECT_EQ(WalkGraph(graph_, two, {.cap = 4}).capped, (std::vector<int>{1, 2}));
  EXPECT_GT(WalkGraph(graph_, {"连衣裙", "连衣裙"}, {.dedupe = "harvest"}).duplicates, 0);
  EXPECT_LT(WalkGraph(graph_, two, {.max_depth = 1}).queries.size(),
            WalkGraph(graph_, two, {}).queries.size());
}

TEST_F(HeadlessRulesTest, ASecondRunWithDedupeFileWritesOnlyWhatTheFileLacks) {
  test::WriteFile(seeds_, "连衣裙\n");
  test::ChildProcess first(RulesCommand({}));
  ASSERT_EQ(first.Wait(), 0) << first.Stderr();
  const std::string before = test::ReadFile(output_);
  const Walk one = WalkGraph(graph_, {"连衣裙"}, {});

  // The same seed again and a new one: only the new seed's words are written, after the
  // first run's.
  test::WriteFile(seeds_, "连衣裙\nRed Dress\n");
  server_.ClearRequests();
  const Rules file{.dedupe = "file"};
  test::ChildProcess second(RulesCommand(file));
  ASSERT_EQ(second.Wait(), 0) << second.Stderr();
  const Walk two = WalkGraph(graph_, {"连衣裙", "Red Dress"}, file,
                             std::set<std::string>(one.words.begin(), one.words.end()));
  std::string expected = before;
  for (const std::string& w : two.words)
    expected += Utf8ToGbk(w) + "\r\n";
  EXPECT_EQ(test::ReadFile(output_), expected);
  EXPECT_EQ(Queries(), two.queries);
  EXPECT_TRUE(Holds(test::Summary(second.Stderr()),
                    ", " + std::to_string(two.duplicates) + " words skipped as duplicates"))
      << second.Stderr();
  // The first seed's suggestions were all had: it wrote none, and asked only for itself.
  ASSERT_GE(two.queries.size(), 2u);
  EXPECT_EQ(two.queries[1], "reddress");
  EXPECT_GT(two.duplicates, 0);
}

TEST_F(HeadlessRulesTest, AHarvestTakenUpUnderOtherRulesSaysSoAndKeepsWhatWasWritten) {
  // Paused by refusals of one word under a cap on depth; started again, without refusals,
  // under another cap.
  test::WriteFile(seeds_, "连衣裙\n");
  const std::string refused = graph_.SuggestionsFor(graph_.SuggestionsFor("连衣裙")[2])[1];
  server_.SetRefusals({RefusalKind::kTooManyRequests, {refused}, -1, -1});
  Strings command = RulesCommand({.max_depth = 3});
  test::WriteFile(dir_ / "settings.conf",
                  test::ReadFile(dir_ / "settings.conf") +
                      "backoff_first_ms = 1\nbackoff_max_ms = 2\nrefusals_before_pause = 2\n");
  test::ChildProcess paused(command);
  ASSERT_EQ(paused.Wait(), 3) << paused.Stderr();
  const std::string before = test::ReadFile(output_);
  ASSERT_FALSE(before.empty());

  // Started again with an exclusion word that saved words not yet expanded hold: none of them
  // is asked for.
  const std::string modifier = refused.substr(refused.rfind(' ') + 1);
  server_.SetRefusals({RefusalKind::kTooManyRequests, {}, 0, -1});
  server_.ClearRequests();
  test::ChildProcess resumed(RulesCommand({.exclude = {modifier}, .max_depth = 3}));
  ASSERT_EQ(resumed.Wait(), 0) << resumed.Stderr();
  EXPECT_TRUE(Holds(resumed.Stderr(),
                    "the harvest was saved under other rules (max_depth 3): it goes on under the "
                    "rules set now (exclude (1 word), max_depth 3), and the words written stay"))
      << resumed.Stderr();
  EXPECT_TRUE(Holds(before, Utf8ToGbk(modifier))) << "no saved word holds the exclusion word";
  ASSERT_FALSE(Queries().empty());
  for (const std::string& q : Queries())
    EXPECT_FALSE(Holds(q, modifier)) << q << " was asked for";
  const std::string after = test::ReadFile(output_);
  ASSERT_EQ(after.rfind(before, 0), 0u) << "the words written before were changed";
  // Each word once.
  const Strings lines = Lines(after);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
}

TEST_F(HeadlessRulesTest, AnExclusionFileThatIsNotTextIsRefusedNamingItsLine) {
  test::WriteFile(seeds_, "连衣裙\n");
  test::WriteFile(dir_ / "exclude.txt", std::string("二手\n批发\n") + '\0' + "\n");
  Strings command = Command(server_.Endpoint());
  command.insert(command.end(), {"--exclude", (dir_ / "exclude.txt").string()});
  test::ChildProcess child(command);
  EXPECT_EQ(child.Wait(), 2);
  EXPECT_TRUE(Holds(child.Stderr(), "cannot be read as text: line 3 ")) << child.Stderr();
  EXPECT_TRUE(server_.Requests().empty());
  command.back() = (dir_ / "missing.txt").string();
  test::ChildProcess missing(command);
  EXPECT_EQ(missing.Wait(), 2);
  EXPECT_TRUE(Holds(missing.Stderr(), "cannot read the exclusion file")) << missing.Stderr();
}

}  // namespace
}  // namespace lw
