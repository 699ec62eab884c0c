// The harvest state file's reader over any bytes. Input: a state file.
#include "app/harvest/harvest_state.h"
#include "app/harvest/seed_text.h"
#include "app/harvest/seen_set.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool SamePoint(const lw::SavedHarvest& a, const lw::SavedHarvest& b) {
  return a.format == b.format && a.seeds == b.seeds && a.rules == b.rules &&
         a.base_offset == b.base_offset && a.seed == b.seed &&
         a.seed_first_row == b.seed_first_row && a.seed_offset == b.seed_offset &&
         a.words == b.words && a.depths == b.depths && a.unwritten == b.unwritten &&
         a.cursor == b.cursor && a.next_row == b.next_row && a.output_length == b.output_length &&
         a.finished == b.finished;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lw::SavedHarvest state;
  std::string error;
  bool torn = false;
  if (!lw::ParseHarvestState(bytes, state, &error, &torn)) {
    // A file that cannot be used says why.
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  // What was read is a sound point of a seed: a seed of the list, a word and a depth for each
  // word, the cursor inside the seen set, the rows counted from the seed's written words.
  FUZZ_CHECK(!state.seeds.empty());
  FUZZ_CHECK(state.seed >= 1 && static_cast<size_t>(state.seed) <= state.seeds.size());
  FUZZ_CHECK(state.words.size() == state.depths.size());
  FUZZ_CHECK(state.unwritten.empty() || state.unwritten.size() == state.words.size());
  FUZZ_CHECK(state.cursor <= state.words.size() + 1);
  FUZZ_CHECK(static_cast<uint64_t>(state.next_row) ==
             static_cast<uint64_t>(state.seed_first_row) + state.WrittenWords());
  FUZZ_CHECK(state.output_length >= state.seed_offset);
  FUZZ_CHECK(state.seed_offset >= state.base_offset);
  // Taken up, the seen set holds the seed and every word, so that the cursor and every saved
  // word index inside it.
  lw::SeenSet seen;
  seen.Insert(lw::NormaliseSeed(state.seeds[static_cast<size_t>(state.seed) - 1]));
  for (const std::string& word : state.words)
    seen.Insert(word);
  FUZZ_CHECK(seen.Size() == state.words.size() + 1);
  FUZZ_CHECK(state.cursor <= seen.Size());
  // Written whole, it reads back the same.
  lw::SavedHarvest again;
  FUZZ_CHECK(lw::ParseHarvestState(lw::WholeStateFile(state), again, &error));
  FUZZ_CHECK(SamePoint(again, state));
  // Every prefix reads as one of the file's own points: the one at the last whole record
  // before the cut, or none at all (cut before the first point). The cuts tried are those next
  // to a line end, where records begin and end and where a cut is most likely to go wrong (the
  // mutations of the input cut it everywhere else).
  if (size <= 2048) {
    bool have_point = false;
    lw::SavedHarvest point;
    for (size_t cut = 0; cut <= size; ++cut) {
      const auto line_end = [&](size_t at) { return at < size && bytes[at] == '\n'; };
      if (!line_end(cut) && !(cut > 0 && line_end(cut - 1)) && !(cut > 1 && line_end(cut - 2))) {
        continue;
      }
      lw::SavedHarvest part;
      bool cut_torn = false;
      lw::StateTrouble trouble = lw::StateTrouble::kNone;
      const bool read =
          lw::ParseHarvestState(bytes.substr(0, cut), part, &error, &cut_torn, &trouble);
      if (!read) {
        // Before the first point, or a cut inside the version line.
        FUZZ_CHECK(!have_point || trouble == lw::StateTrouble::kNoPoint);
        continue;
      }
      if (cut_torn && have_point) {
        FUZZ_CHECK(SamePoint(part, point));
      } else if (!cut_torn) {
        point = part;
        have_point = true;
      }
    }
  }
  return 0;
}
