// Runs the list model's fuzz target over its seed corpus and over pseudo-random inputs from a
// fixed seed, so every build exercises it; a fault aborts the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(ListModelFuzz, SeedCorpus) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LW_LIST_MODEL_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    ++inputs;
  }
  EXPECT_GE(inputs, 5);
}

TEST(ListModelFuzz, PseudoRandomInputs) {
  std::mt19937 random(0x11570);
  std::uniform_int_distribution<int> length(0, 1500);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 600; ++i) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length(random)));
    for (uint8_t& b : bytes)
      b = static_cast<uint8_t>(byte(random));
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
