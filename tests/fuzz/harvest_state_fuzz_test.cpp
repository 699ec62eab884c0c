// Runs the harvest state file's fuzz target over its seed corpus, and over those files cut
// short and with bytes changed at pseudo-random places from a fixed seed, so that every build
// exercises it; a fault aborts the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "app/harvest/harvest_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<uint8_t>> Corpus() {
  std::vector<std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::directory_iterator(LW_HARVEST_STATE_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return files;
}

TEST(HarvestStateFuzz, SeedCorpus) {
  const auto files = Corpus();
  int readable = 0;
  for (const auto& bytes : files) {
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    lw::SavedHarvest state;
    readable += lw::ParseHarvestState(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), state,
        nullptr);
  }
  // Most seeds are files the harvest writes (or what a power cut leaves of them); one is of a
  // newer version.
  EXPECT_EQ(readable, static_cast<int>(files.size()) - 1);
}

TEST(HarvestStateFuzz, CutAndChangedFiles) {
  std::mt19937 random(0x5747E);
  for (const auto& file : Corpus()) {
    // Every length the file can be cut to.
    for (size_t cut = 0; cut <= file.size(); ++cut)
      EXPECT_EQ(LLVMFuzzerTestOneInput(file.data(), cut), 0);
    // Bytes changed, inserted and removed at random places.
    for (int i = 0; i < 300 && !file.empty(); ++i) {
      std::vector<uint8_t> bytes = file;
      for (int k = 0; k < 1 + i % 4; ++k) {
        const size_t at = random() % bytes.size();
        switch (random() % 3) {
          case 0:
            bytes[at] = static_cast<uint8_t>(random());
            break;
          case 1:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<uint8_t>(random()));
            break;
          default:
            if (bytes.size() > 1) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
        }
      }
      EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
  }
}

}  // namespace
