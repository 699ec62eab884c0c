// The harvest state file's reader over any bytes. Input: a state file.
#include "app/harvest/harvest_state.h"
#include "tests/fuzz/fuzz_support.h"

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
  // word, the cursor inside the seen set, the rows counted from the seed's first.
  FUZZ_CHECK(!state.seeds.empty());
  FUZZ_CHECK(state.seed >= 1 && static_cast<size_t>(state.seed) <= state.seeds.size());
  FUZZ_CHECK(state.words.size() == state.depths.size());
  FUZZ_CHECK(state.cursor <= state.words.size() + 1);
  FUZZ_CHECK(static_cast<uint64_t>(state.next_row) ==
             static_cast<uint64_t>(state.seed_first_row) + state.words.size());
  FUZZ_CHECK(state.output_length >= state.seed_offset);
  FUZZ_CHECK(state.seed_offset >= state.base_offset);
  // Written whole, it reads back the same.
  lw::SavedHarvest again;
  FUZZ_CHECK(lw::ParseHarvestState(lw::WholeStateFile(state), again, &error));
  FUZZ_CHECK(again.format == state.format && again.seeds == state.seeds);
  FUZZ_CHECK(again.base_offset == state.base_offset && again.seed == state.seed);
  FUZZ_CHECK(again.seed_first_row == state.seed_first_row);
  FUZZ_CHECK(again.seed_offset == state.seed_offset);
  FUZZ_CHECK(again.words == state.words && again.depths == state.depths);
  FUZZ_CHECK(again.cursor == state.cursor && again.next_row == state.next_row);
  FUZZ_CHECK(again.output_length == state.output_length);
  return 0;
}
