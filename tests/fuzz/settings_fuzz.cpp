// The settings file parser and the endpoint check over any text. Input: a settings file.
#include "app/setup/settings.h"
#include "base/text_search.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  lw::AppSettings settings;
  const lw::AppSettings defaults;
  std::string error;
  if (lw::ParseSettingsText(text, settings, &error, "fuzz")) {
    // What was read is sound: an endpoint that is already in its normal form, an output file,
    // a reply limit inside its range.
    std::string endpoint = settings.endpoint;
    FUZZ_CHECK(lw::NormaliseEndpoint(endpoint, nullptr) && endpoint == settings.endpoint);
    FUZZ_CHECK(!settings.output_file.empty());
    FUZZ_CHECK(settings.max_reply_bytes >= (size_t{1} << 20));
    FUZZ_CHECK(settings.max_reply_bytes <= (size_t{lw::kMaxReplyMbLimit} << 20));
  } else {
    // A wrong line names itself and changes nothing.
    FUZZ_CHECK(error.rfind("fuzz:", 0) == 0);
    FUZZ_CHECK(settings.endpoint == defaults.endpoint);
    FUZZ_CHECK(settings.output_file == defaults.output_file);
    FUZZ_CHECK(settings.max_reply_bytes == defaults.max_reply_bytes);
  }
  // Every line as an endpoint: a normal form is its own normal form.
  for (std::string_view line : lw::SplitLines(text)) {
    std::string endpoint(line);
    if (!lw::NormaliseEndpoint(endpoint, &error)) continue;
    std::string again = endpoint;
    FUZZ_CHECK(lw::NormaliseEndpoint(again, nullptr) && again == endpoint);
    FUZZ_CHECK(endpoint.rfind("http://", 0) == 0 || endpoint.rfind("https://", 0) == 0);
    FUZZ_CHECK(endpoint.back() != '/');
  }
  return 0;
}
