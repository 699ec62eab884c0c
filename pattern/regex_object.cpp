#include "pattern/regex_object.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "base/codepage.h"
#include "base/text_search.h"

namespace lw {
namespace {

// "#引号" in GBK.
const std::string& QuotePlaceholder() {
  static const std::string placeholder = Utf8ToGbk("#引号");
  return placeholder;
}

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct CompileContextDeleter {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

// Bounds on one match attempt: the steps the engine may take, and the memory its backtracking
// may hold. An attempt that needs more gives up, and the search keeps what it found before:
// whatever the pattern and the text, a search ends soon and stays small.
constexpr uint32_t kMatchStepLimit = 1'000'000;
constexpr uint32_t kMatchHeapLimitKib = 64 * 1024;

pcre2_match_context* MatchLimits() {
  static pcre2_match_context* const context = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    if (c) {
      pcre2_set_match_limit(c, kMatchStepLimit);
      pcre2_set_heap_limit(c, kMatchHeapLimitKib);
    }
    return c;
  }();
  return context;
}

std::string ReplacePlaceholder(std::string_view pattern) {
  std::string out;
  size_t from = 1;
  while (true) {
    size_t at = FindText(pattern, QuotePlaceholder(), from);
    if (at == 0) break;
    out.append(pattern.substr(from - 1, at - from));
    out += '"';
    from = at + QuotePlaceholder().size();
  }
  out.append(pattern.substr(from - 1));
  return out;
}

// With multi-line on, the script engines' "^" and "$" also match after and before a CR, not
// only an LF. PCRE2 is compiled with LF as the only newline (so that "." excludes just LF), so
// the two anchors are widened here, outside character classes and escapes.
std::u16string WidenLineAnchors(std::u16string_view pattern) {
  std::u16string out;
  bool in_class = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char16_t c = pattern[i];
    if (c == u'\\') {
      out += c;
      if (i + 1 < pattern.size()) out += pattern[++i];
    } else if (in_class) {
      if (c == u']') in_class = false;
      out += c;
    } else if (c == u'[') {
      in_class = true;
      out += c;
      // "[]" is an empty class and "[^]" matches anything, so a "]" right after the opening
      // closes the class; the loop sees it next.
      if (i + 1 < pattern.size() && pattern[i + 1] == u'^') out += pattern[++i];
    } else if (c == u'^') {
      out += u"(?:^|(?<=\r))";
    } else if (c == u'$') {
      out += u"(?:$|(?=\r))";
    } else {
      out += c;
    }
  }
  return out;
}

bool IsHighSurrogate(char16_t c) {
  return (c & 0xFC00) == 0xD800;
}
bool IsLowSurrogate(char16_t c) {
  return (c & 0xFC00) == 0xDC00;
}

}  // namespace

struct RegexObject::Engine {
  std::string pattern;  // as written to the engine, GBK
  bool global = true;
  std::unique_ptr<pcre2_code, CodeDeleter> code;  // null for an invalid pattern
  int group_count = 0;
};

struct RegexObject::Result {
  struct Span {
    size_t start = kUnset;  // kUnset: a group that took no part in the match
    size_t end = kUnset;
    bool Set() const { return start != kUnset; }
  };
  static constexpr size_t kUnset = static_cast<size_t>(-1);

  std::u16string text;
  size_t groups = 0;
  // One row per match, kept flat so that a text with millions of matches stays small: the
  // whole match, then each group.
  std::vector<Span> spans;

  size_t Count() const { return spans.size() / (groups + 1); }
  // Group g of match k (0-based; group 0 is the whole match).
  const Span& At(size_t k, size_t g) const { return spans[k * (groups + 1) + g]; }
  std::u16string_view TextOf(const Span& span) const {
    if (!span.Set()) return {};
    return std::u16string_view(text).substr(span.start, span.end - span.start);
  }
};

RegexObject::RegexObject() = default;
RegexObject::~RegexObject() = default;
RegexObject::RegexObject(const RegexObject& other) = default;
RegexObject& RegexObject::operator=(const RegexObject& other) = default;

bool RegexObject::Search(std::string_view pattern, std::string_view text, bool case_sensitive,
                         bool multi_line, bool global, bool quote_placeholder,
                         std::stop_token stop) {
  engine_.reset();
  result_.reset();

  auto engine = std::make_shared<Engine>();
  engine->pattern = quote_placeholder ? ReplacePlaceholder(pattern) : std::string(pattern);
  engine->global = global;

  std::u16string wide_pattern = ToWide(engine->pattern);
  if (multi_line) wide_pattern = WidenLineAnchors(wide_pattern);
  uint32_t options = PCRE2_UTF | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_ALT_BSUX |
                     PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY;
  if (!case_sensitive) options |= PCRE2_CASELESS;
  if (multi_line) options |= PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX;
  std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(
      pcre2_compile_context_create(nullptr));
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  engine->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(wide_pattern.data()),
                                   wide_pattern.size(), options, &error, &error_offset,
                                   context.get()));
  searched_ = std::string(text.substr(0, text.find('\0')));
  if (!engine->code) {
    engine_ = std::move(engine);
    return false;
  }
  uint32_t captures = 0;
  pcre2_pattern_info(engine->code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
  engine->group_count = static_cast<int>(captures);

  auto result = std::make_shared<Result>();
  result->groups = captures;
  result->text = ToWide(searched_);
  const std::u16string& subject = result->text;
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(engine->code.get(), nullptr));
  size_t offset = 0;
  // The first attempt checks that the text is well-formed UTF-16 (a converted text always is);
  // later ones skip that check, which would otherwise walk the rest of the text every time.
  uint32_t match_options = 0;
  while (offset <= subject.size() && !stop.stop_requested()) {
    int rc = pcre2_match(engine->code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                         subject.size(), offset, match_options, data.get(), MatchLimits());
    if (rc < 0) break;
    match_options = PCRE2_NO_UTF_CHECK;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    result->spans.push_back({ov[0], ov[1]});
    for (int g = 1; g <= engine->group_count; ++g) {
      if (g < rc && ov[2 * g] != PCRE2_UNSET) {
        result->spans.push_back({ov[2 * g], ov[2 * g + 1]});
      } else {
        result->spans.push_back({});
      }
    }
    if (!global) break;
    if (ov[1] > ov[0]) {
      offset = ov[1];
    } else {
      // An empty match: go on one character further, as the script engines do.
      if (ov[1] >= subject.size()) break;
      offset = ov[1] + ((IsHighSurrogate(subject[ov[1]]) && ov[1] + 1 < subject.size() &&
                         IsLowSurrogate(subject[ov[1] + 1]))
                            ? 2
                            : 1);
    }
  }
  engine_ = std::move(engine);
  result_ = std::move(result);
  return true;
}

std::string RegexObject::PatternText() const {
  return engine_ ? engine_->pattern : std::string();
}

int RegexObject::MatchCount() const {
  return result_ ? static_cast<int>(result_->Count()) : 0;
}

int RegexObject::SubMatchCount() const {
  if (!result_ || result_->Count() == 0) return 0;
  return static_cast<int>(result_->groups);
}

namespace {

// The byte offset in the GBK form of `text` at which UTF-16 offset `unit` begins.
int GbkOffset(const std::u16string& text, size_t unit) {
  return static_cast<int>(FromWide(std::u16string_view(text).substr(0, unit)).size());
}

}  // namespace

std::string RegexObject::MatchText(int k, int* position) const {
  if (position) *position = -2;
  if (k < 1 || k > MatchCount()) return {};
  const auto& span = result_->At(static_cast<size_t>(k - 1), 0);
  if (position) *position = GbkOffset(result_->text, span.start);
  return FromWide(result_->TextOf(span));
}

std::string RegexObject::SubMatchText(int k, int s, int* position) const {
  if (position) *position = -2;
  if (k < 1 || k > MatchCount()) return {};
  if (s < 1 || s > static_cast<int>(result_->groups)) return {};
  const auto& group = result_->At(static_cast<size_t>(k - 1), static_cast<size_t>(s));
  if (!group.Set()) return {};
  if (position) *position = GbkOffset(result_->text, group.start);
  return FromWide(result_->TextOf(group));
}

std::string RegexObject::ReplaceMatches(std::string_view replacement) const {
  if (!engine_ || !engine_->code || !result_) return {};
  const std::u16string& text = result_->text;
  const std::u16string repl = ToWide(replacement);
  std::u16string out;
  size_t copied = 0;
  const size_t groups = result_->groups;
  for (size_t k = 0; k < result_->Count(); ++k) {
    const Result::Span& whole = result_->At(k, 0);
    out.append(text, copied, whole.start - copied);
    auto group_text = [&](size_t g) { return result_->TextOf(result_->At(k, g)); };
    for (size_t i = 0; i < repl.size(); ++i) {
      char16_t c = repl[i];
      if (c != u'$' || i + 1 >= repl.size()) {
        out += c;
        continue;
      }
      char16_t n = repl[i + 1];
      if (n == u'$') {
        out += u'$';
        ++i;
      } else if (n == u'&') {
        out.append(text, whole.start, whole.end - whole.start);
        ++i;
      } else if (n == u'`') {
        out.append(text, 0, whole.start);
        ++i;
      } else if (n == u'\'') {
        out.append(text, whole.end);
        ++i;
      } else if (n >= u'0' && n <= u'9') {
        size_t one = n - u'0';
        size_t two = (i + 2 < repl.size() && repl[i + 2] >= u'0' && repl[i + 2] <= u'9')
                         ? one * 10 + (repl[i + 2] - u'0')
                         : 0;
        if (two >= 1 && two <= groups) {
          out += group_text(two);
          i += 2;
        } else if (one >= 1 && one <= groups) {
          out += group_text(one);
          i += 1;
        } else {
          out += c;
        }
      } else {
        out += c;
      }
    }
    copied = whole.end;
  }
  out.append(text, copied);
  return FromWide(out);
}

}  // namespace lw
