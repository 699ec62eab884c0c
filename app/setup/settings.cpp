/*
 * Reads the program's settings. ParseSettingsText walks the text line by line and writes each
 * checked value into a copy of the current settings. It then checks the pairs of values that
 * depend on each other, and only after that replaces the caller's settings, so any failure leaves
 * them unchanged. LoadSettingsFile reads a file and passes it to the parser with the file's name
 * as the source in messages. LoadStartupSettings picks which file, if any, is read.
 */
#include "app/setup/settings.h"

#include "app/harvest/suggestion_query.h"
#include "app/setup/install_layout.h"
#include "base/codepage.h"
#include "base/path_text.h"
#include "base/text_search.h"
#include "base/whole_file.h"

namespace lw {
namespace {

// Drops spaces, tabs and line ends at both ends, so " a b\r" gives "a b"; a string of blanks alone
// gives "".
std::string Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t a = s.find_first_not_of(blanks);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(blanks);
  return std::string(s.substr(a, b - a + 1));
}

// An empty string is not a number.
bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A host name or address: no separator of a URL's other parts, no blank or control character.
bool IsHost(std::string_view host) {
  if (host.empty()) return false;
  for (char ch : host) {
    auto c = static_cast<unsigned char>(ch);
    // Bytes at or below space and at or above DEL fail, so non-ASCII names are refused; brackets
    // fail too, so a bracketed address is refused.
    if (c <= 0x20 || c >= 0x7F || std::string_view("/?#@[]\\").find(ch) != std::string_view::npos)
      return false;
  }
  return true;
}

// A path prefix: printable ASCII without blanks, query or fragment.
bool IsPathPrefix(std::string_view path) {
  // An empty path passes, and the endpoint then has no prefix.
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || ch == '?' || ch == '#' || ch == '\\') return false;
  }
  return true;
}

// A whole number from `least` to `most`, or -1.
long long WholeNumber(std::string_view s, long long least, long long most) {
  // The cap of 12 digits keeps stoll from overflowing before the range check, and leading zeros
  // count toward it.
  if (!AllDigits(s) || s.size() > 12) return -1;
  const long long n = std::stoll(std::string(s));
  return n < least || n > most ? -1 : n;
}

}  // namespace

// The other fields keep their member initialisers.
AppSettings::AppSettings()
    : endpoint(kDefaultEndpoint), output_file(DefaultOutputFile(OutputPlace::kCurrentFolder)) {}

bool NormaliseEndpoint(std::string& endpoint, std::string* error) {
  std::string e = Trim(endpoint);
  size_t scheme_end = 0;
  // rfind from position 0 matches only a prefix, and only a lower-case scheme matches.
  if (e.rfind("http://", 0) == 0) {
    scheme_end = 7;
  } else if (e.rfind("https://", 0) == 0) {
    scheme_end = 8;
  } else {
    if (error) *error = "the endpoint must begin with http:// or https://";
    return false;
  }
  // With no slash after the scheme, slash is npos, so the subtraction wraps and the whole rest
  // becomes the authority.
  const size_t slash = e.find('/', scheme_end);
  const std::string authority = e.substr(scheme_end, slash - scheme_end);
  std::string path = slash == std::string::npos ? std::string() : e.substr(slash);
  // "/api/" and "/api" end up alike, and a path of "/" alone becomes empty.
  while (!path.empty() && path.back() == '/')
    path.pop_back();
  // The last colon splits off the port; with no colon, substr(0, npos) takes the whole authority
  // as the host.
  const size_t colon = authority.rfind(':');
  bool ok = IsHost(authority.substr(0, colon)) && IsPathPrefix(path);
  if (ok && colon != std::string::npos) {
    std::string port = authority.substr(colon + 1);
    // Five digits at most keep stoi in range before the port is checked to lie from 1 to 65535.
    ok = AllDigits(port) && port.size() <= 5 && std::stoi(port) > 0 && std::stoi(port) < 65536;
  }
  if (!ok) {
    if (error) {
      *error = "the endpoint must be a scheme, a host, an optional port and an optional path: " + e;
    }
    return false;
  }
  endpoint = e.substr(0, scheme_end) + authority + path;
  return true;
}

bool ParseSettingsText(std::string_view text, AppSettings& settings, std::string* error,
                       std::string_view source) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Lines change only this copy, so a later failure never leaves half-applied settings.
  AppSettings next = settings;
  int number = 0;
  for (std::string_view line : SplitLines(text)) {
    // The count includes blank and comment lines, so an error names the file's own line number.
    ++number;
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // Fills error with "source:line: why" when error is given, and returns false for the caller to
    // return at once.
    auto fail = [&](const std::string& why) {
      if (error) *error = std::string(source) + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    // Only the first "=" splits, so a value may hold "=" or "#"; a key given twice keeps its last
    // value.
    size_t eq = trimmed.find('=');
    if (eq == std::string::npos) return fail("expected key = value");
    std::string key = Trim(std::string_view(trimmed).substr(0, eq));
    std::string value = Trim(std::string_view(trimmed).substr(eq + 1));
    if (key == "endpoint") {
      std::string why;
      if (!NormaliseEndpoint(value, &why)) return fail(why);
      next.endpoint = value;
    } else if (key == "output_file") {
      if (value.empty()) return fail("output_file must not be empty");
      next.output_file = PathFromUtf8(value);
    } else if (key == "output_format") {
      const std::optional<OutputFormat> format = ParseOutputFormat(value);
      if (!format) return fail("output_format must be gbk, utf8 or csv");
      next.output_format = *format;
    } else if (key == "ca_file") {
      next.ca_file = PathFromUtf8(value);
    } else if (key == "max_reply_mb") {
      // At most three digits keep stoi in range before the check from 1 to kMaxReplyMbLimit.
      if (!AllDigits(value) || value.size() > 3 || std::stoi(value) < 1 ||
          std::stoi(value) > kMaxReplyMbLimit) {
        return fail("max_reply_mb must be a whole number from 1 to " +
                    std::to_string(kMaxReplyMbLimit));
      }
      // MiB become bytes by a shift of 20, so 8 gives 8388608.
      next.max_reply_bytes = static_cast<size_t>(std::stoi(value)) << 20;
    } else if (key == "request_pause_ms") {
      // Only the pause may be 0; the back-off waits start at 1 ms.
      const long long ms = WholeNumber(value, 0, kLongestWaitSettingMs);
      if (ms < 0) return fail("request_pause_ms must be a whole number from 0 to 3600000");
      next.backoff.pause = std::chrono::milliseconds(ms);
    } else if (key == "backoff_first_ms" || key == "backoff_max_ms") {
      const long long ms = WholeNumber(value, 1, kLongestWaitSettingMs);
      if (ms < 0) return fail(key + " must be a whole number from 1 to 3600000");
      (key == "backoff_first_ms" ? next.backoff.first : next.backoff.cap) =
          std::chrono::milliseconds(ms);
    } else if (key == "refusals_before_pause") {
      const long long n = WholeNumber(value, 1, kMostRefusalsBeforePause);
      if (n < 0) return fail("refusals_before_pause must be a whole number from 1 to 1000");
      next.backoff.refusals_before_pause = static_cast<int>(n);
    } else if (key == "exclude_file") {
      // An empty value clears the exclusion file.
      next.exclude_file = value.empty() ? std::filesystem::path() : PathFromUtf8(value);
    } else if (key == "min_chars" || key == "max_chars" || key == "max_depth" ||
               key == "max_words_per_seed") {
      // For these four rules, 0 means no limit.
      const long long n = WholeNumber(value, 0, kMostRuleValue);
      if (n < 0) return fail(key + " must be a whole number from 0 (no limit) to 1000000");
      // The field is picked by key, so one range check serves all four.
      int& rule = key == "min_chars"   ? next.rules.min_chars
                  : key == "max_chars" ? next.rules.max_chars
                  : key == "max_depth" ? next.rules.max_depth
                                       : next.rules.max_words_per_seed;
      rule = static_cast<int>(n);
    } else if (key == "dedupe") {
      const std::optional<Dedupe> dedupe = ParseDedupe(value);
      if (!dedupe) return fail("dedupe must be seed, harvest or file");
      next.rules.dedupe = *dedupe;
    } else if (key == "title") {
      // These texts are kept in GBK, converted from the file's UTF-8.
      next.title = Utf8ToGbk(value);
    } else if (key == "link_qq") {
      next.link_qq = Utf8ToGbk(value);
    } else if (key == "link_wangwang") {
      next.link_wangwang = Utf8ToGbk(value);
    } else if (key == "link_guide") {
      next.link_guide = Utf8ToGbk(value);
    } else {
      // A misspelt key fails the whole text instead of being ignored.
      return fail("unknown key " + key);
    }
  }
  // Checked after every line, so the two keys may come in either order: min 5 with max 0 passes,
  // min 5 with max 3 fails.
  if (next.rules.max_chars > 0 && next.rules.min_chars > next.rules.max_chars) {
    if (error) *error = std::string(source) + ": min_chars is larger than max_chars";
    return false;
  }
  // Also checked on the final values, so a later backoff_max_ms may raise the cap above an earlier
  // backoff_first_ms.
  if (next.backoff.first > next.backoff.cap) {
    if (error) *error = std::string(source) + ": backoff_first_ms is longer than backoff_max_ms";
    return false;
  }
  settings = std::move(next);
  return true;
}

bool LoadSettingsFile(const std::filesystem::path& path, AppSettings& settings,
                      std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    if (error) *error = "cannot read the settings file " + PathText(path);
    return false;
  }
  // The path's text becomes the source named in every line error.
  return ParseSettingsText(text, settings, error, PathText(path));
}

bool LoadStartupSettings(const std::optional<std::filesystem::path>& given,
                         const std::filesystem::path& user_file, AppSettings& settings,
                         std::string* error) {
  // A given file is read even when it is missing, so a wrong command-line path is reported.
  if (given) return LoadSettingsFile(*given, settings, error);
  // An empty user_file leaves the settings as they are.
  if (user_file.empty()) return true;
  // A file that is certainly not there is no error; one that cannot be looked at is read, so
  // that the reason is reported.
  std::error_code ec;
  // exists sets ec when the file cannot be looked at; the read that follows then reports the
  // reason.
  if (!std::filesystem::exists(user_file, ec) && !ec) return true;
  return LoadSettingsFile(user_file, settings, error);
}

}  // namespace lw
