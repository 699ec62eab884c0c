// Runs the XSETTINGS fuzz target over its seed corpus and over bounded pseudo-random inputs
// made from the seeds, so the target runs in every build (libFuzzer explores further).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "ui/core/window/xsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace lw {
namespace {

int RunTarget(const std::string& bytes) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(LW_XSETTINGS_CORPUS))
    seeds.push_back(test::ReadFile(entry.path()));
  return seeds;
}

TEST(XSettingsFuzz, TheSeedsRunAndTheWellFormedOnesAreRead) {
  auto seeds = Seeds();
  ASSERT_GE(seeds.size(), 4u);
  int accepted = 0;
  for (const std::string& seed : seeds) {
    EXPECT_EQ(RunTarget(seed), 0);
    accepted += ws::ParseXSettings(seed).has_value();
  }
  // The corpus holds well-formed lists as well as broken ones.
  EXPECT_GE(accepted, 3);
  EXPECT_LT(accepted, static_cast<int>(seeds.size()));
}

TEST(XSettingsFuzz, MutatedSeedsAndRandomBytes) {
  auto seeds = Seeds();
  ASSERT_FALSE(seeds.empty());
  std::mt19937 random(20240611);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  for (int round = 0; round < 20000; ++round) {
    std::string input = seeds[pick(seeds.size())];
    switch (pick(5)) {
      case 0:  // flip a few bytes
        for (size_t k = pick(4) + 1; k > 0 && !input.empty(); --k)
          input[pick(input.size())] = static_cast<char>(pick(256));
        break;
      case 1:  // cut it short
        input.resize(input.empty() ? 0 : pick(input.size()));
        break;
      case 2:  // grow it
        input.append(pick(16), static_cast<char>(pick(256)));
        break;
      case 3:  // a length or count made huge
        if (input.size() >= 12) input[8 + pick(4)] = static_cast<char>(0xFF);
        break;
      default:  // bytes of no shape
        input.assign(pick(64), '\0');
        for (char& c : input)
          c = static_cast<char>(pick(256));
    }
    ASSERT_EQ(RunTarget(input), 0);
  }
}

}  // namespace
}  // namespace lw
