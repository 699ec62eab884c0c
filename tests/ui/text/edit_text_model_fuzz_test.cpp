// Runs the text store's fuzz target on its seed corpus and on pseudo-random inputs of a fixed
// seed. The target aborts, with what failed on standard error, when a check fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
int64_t EditTextModelFuzzStepsChecked();
int64_t EditTextModelFuzzLayoutsCompared();

namespace {

TEST(EditTextModelFuzz, SeedCorpusPassesEveryCheck) {
  int files = 0;
  const int64_t steps = EditTextModelFuzzStepsChecked();
  const int64_t layouts = EditTextModelFuzzLayoutsCompared();
  for (const auto& entry : std::filesystem::directory_iterator(LW_EDIT_TEXT_MODEL_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<uint8_t> input{std::istreambuf_iterator<char>(file), {}};
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
    ++files;
  }
  EXPECT_GE(files, 5);
  EXPECT_GT(EditTextModelFuzzStepsChecked() - steps, 50);
  EXPECT_GT(EditTextModelFuzzLayoutsCompared() - layouts, 10);
}

TEST(EditTextModelFuzz, PseudoRandomInputsPassEveryCheck) {
  std::mt19937 random(20240613);
  const int64_t steps = EditTextModelFuzzStepsChecked();
  const int64_t layouts = EditTextModelFuzzLayoutsCompared();
  for (int i = 0; i < 400; ++i) {
    std::vector<uint8_t> input(random() % 300);
    for (uint8_t& byte : input)
      byte = static_cast<uint8_t>(random());
    EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
  }
  EXPECT_GT(EditTextModelFuzzStepsChecked() - steps, 5000);
  EXPECT_GT(EditTextModelFuzzLayoutsCompared() - layouts, 500);
}

}  // namespace
