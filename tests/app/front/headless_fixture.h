// Running the real harvester program, headless, against a loopback suggestion service.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/front/links.h"
#include "tests/support/test_support.h"

namespace lw::test {

using Strings = std::vector<std::string>;

inline std::string HarvesterProgram() {
  // The harvester program that sits in the test program's own folder.
  return (ProgramFolder() / "harvester").string();
}

inline Strings Lines(const std::string& text) {
  // Splits on '\n'. A final newline adds no empty line, an unterminated last piece still counts as
  // a line, and "" gives no lines.
  Strings lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The status line before the summary that ends standard error.
inline std::string LastStatus(const std::string& stderr_text) {
  Strings lines = Lines(stderr_text);
  // The second-to-last line; empty when standard error has fewer than two lines.
  return lines.size() < 2 ? std::string() : lines[lines.size() - 2];
}

inline std::string Summary(const std::string& stderr_text) {
  Strings lines = Lines(stderr_text);
  return lines.empty() ? std::string() : lines.back();
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paths inside the test's temporary folder; tests may point output_ elsewhere before calling
    // Command.
    seeds_ = dir_ / "seeds.txt";
    output_ = dir_ / "长尾词.txt";
  }
  Strings Command(const std::string& endpoint) {
    return {HarvesterProgram(), "--headless", "--seeds",  seeds_.string(),
            "--endpoint",       endpoint,     "--output", output_.string()};
  }
  TempDir dir_;
  std::filesystem::path seeds_;
  std::filesystem::path output_;
};

}  // namespace lw::test
