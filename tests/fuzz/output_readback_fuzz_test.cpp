// Runs the output file readback's fuzz target over its seed corpus, every cut of each seed,
// and the seeds with bytes changed at pseudo-random places from a fixed seed, so that every
// build exercises it; a fault aborts the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(OutputReadbackFuzz, SeedsCutAndChanged) {
  std::mt19937 random(0x0CE5);
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LW_OUTPUT_READBACK_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    ++seeds;
    for (size_t cut = 0; cut <= file.size(); ++cut)
      EXPECT_EQ(LLVMFuzzerTestOneInput(file.data(), cut), 0);
    for (int i = 0; i < 2000 && !file.empty(); ++i) {
      std::vector<uint8_t> bytes = file;
      for (int k = 0; k < 1 + i % 4; ++k) {
        const size_t at = random() % bytes.size();
        // Mostly the bytes the formats give a meaning to.
        static constexpr uint8_t kSpecial[] = {'"', ',', '\r', '\n', 0x01, 0xEF, 0xBB, 0xBF};
        const uint8_t b =
            random() % 2 ? kSpecial[random() % sizeof kSpecial] : static_cast<uint8_t>(random());
        if (random() % 2) {
          bytes[at] = b;
        } else {
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), b);
        }
      }
      EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
  }
  EXPECT_EQ(seeds, 4);
}

}  // namespace
