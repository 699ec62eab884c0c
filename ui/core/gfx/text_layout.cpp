#include "ui/core/gfx/text_layout.h"

#include <algorithm>
#include <cmath>

namespace lw::gfx::internal {
namespace {

constexpr float kEpsilon = 1e-3f;

bool IsHighSurrogate(char16_t c) {
  return (c & 0xFC00) == 0xD800;
}
bool IsLowSurrogate(char16_t c) {
  return (c & 0xFC00) == 0xDC00;
}
// White space a line may end in, hanging past the layout's width.
bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == 0x3000;
}
bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsAsciiLetterOrDigit(char16_t c) {
  return IsAsciiLetter(c) || (c >= u'0' && c <= u'9');
}
// Characters written without spaces between them (CJK ideographs, kana, hangul, their
// punctuation and full-width forms, and whatever lies beyond the basic plane): a line may
// break before or after each.
bool IsWide(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || IsHighSurrogate(c) || IsLowSurrogate(c);
}
// Closing punctuation and the like, which never start a line, and opening punctuation, which
// never ends one.
constexpr std::u16string_view kNoBreakBefore =
    u")]},.;:!?\u2019\u201D\u2026\u2025\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015"
    u"\u3017\u3019\u301B\u301C\u303B\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087"
    u"\u308E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FB"
    u"\u30FC\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E\uFF63";
constexpr std::u16string_view kNoBreakAfter =
    u"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\uFF08\uFF3B\uFF5B"
    u"\uFF62";

bool In(std::u16string_view set, char16_t c) {
  return set.find(c) != std::u16string_view::npos;
}

// Whether a line may end after unit `i` of `s`, within [first, end).
bool BreakAfter(std::u16string_view s, int i, int first, int end) {
  if (i + 1 >= end) return false;
  const char16_t c = s[static_cast<size_t>(i)], d = s[static_cast<size_t>(i + 1)];
  if (IsHighSurrogate(c) || IsSpace(d) || In(kNoBreakBefore, d)) return false;
  if (IsSpace(c)) return true;
  if (In(kNoBreakAfter, c)) return false;
  if (IsWide(c) || IsWide(d)) return true;
  // After the hyphen of a hyphenated word.
  return c == u'-' && i > first && IsAsciiLetterOrDigit(s[static_cast<size_t>(i - 1)]) &&
         IsAsciiLetter(d);
}

// A layout width or height that bounds nothing (no finite positive number) is 0.
float Extent(float value) {
  return std::isfinite(value) && value > 0 ? value : 0;
}

float Aligned(StringAlignment alignment, float room) {
  return alignment == StringAlignment::kCenter ? room / 2
         : alignment == StringAlignment::kFar  ? room
                                               : 0;
}

}  // namespace

TextLayout::TextLayout(TextRuns& runs, std::u16string_view text, const RectF& layout,
                       const StringFormat& format)
    : runs_(runs), format_(format), layout_(layout) {
  StripPrefixes(text, format.hotkey_prefix);
  width_ = Extent(layout.width);
  height_ = Extent(layout.height);
  wrap_ = width_ > 0 && !(format.flags & kNoWrap);
  ellipsis_trimming_ = width_ > 0 && (format.trimming == StringTrimming::kEllipsisCharacter ||
                                      format.trimming == StringTrimming::kEllipsisWord ||
                                      format.trimming == StringTrimming::kEllipsisPath);
  text_x_ = layout.left + Aligned(format.alignment, width_);
  text_y_ = layout.top + Aligned(format.line_alignment, height_);
  if (shown_.empty()) return;
  line_height_ = runs.LineHeight();

  // Paragraphs end at CR LF, CR or LF; each is broken into lines.
  std::vector<Broken> broken;
  const int n = static_cast<int>(shown_.size());
  for (int first = 0;;) {
    int end = first;
    while (end < n && shown_[static_cast<size_t>(end)] != u'\r' &&
           shown_[static_cast<size_t>(end)] != u'\n')
      ++end;
    BreakParagraph({first, end}, broken);
    if (end == n) break;
    const bool crlf = shown_[static_cast<size_t>(end)] == u'\r' && end + 1 < n &&
                      shown_[static_cast<size_t>(end + 1)] == u'\n';
    first = end + (crlf ? 2 : 1);
    if (first == n) {  // a text ending in a line break has an empty last line
      broken.push_back({n, n, {0.0f}});
      break;
    }
  }

  // How many lines show: with a line limit only those that fit whole; trimmed with an
  // ellipsis, wrapped lines stop where the height ends, the last one shown saying there is
  // more.
  size_t shown_lines = broken.size();
  const bool limited = (format.flags & kLineLimit) && height_ > 0;
  const size_t fitting =
      static_cast<size_t>(std::max(0.0f, std::floor((height_ + kEpsilon) / line_height_)));
  if (limited) shown_lines = std::min(shown_lines, fitting);
  bool cut_short = false;
  if (ellipsis_trimming_ && wrap_ && height_ > 0) {
    shown_lines = std::min(shown_lines, std::max<size_t>(1, fitting));
    cut_short = shown_lines > 0 && broken.size() > shown_lines;
  }

  const float text_height = static_cast<float>(shown_lines) * line_height_;
  const float top =
      layout.top + (height_ > 0 ? Aligned(format.line_alignment, height_ - text_height) : 0);
  for (size_t i = 0; i < shown_lines; ++i) {
    Broken& b = broken[i];
    Line line;
    line.first = b.first;
    line.cut = line.resume = line.end = b.end;
    line.x = std::move(b.x);
    line.top = top + static_cast<float>(i) * line_height_;
    const bool last_of_cut = cut_short && i + 1 == shown_lines;
    if (ellipsis_trimming_ && (!wrap_ || last_of_cut)) {
      Trim(line, last_of_cut);
    } else {
      AddPieces(line, line.first, line.end, 0);
    }
    line.width = MeasuredWidth(line);
    const float room = width_ > 0 ? width_ - line.width : -line.width;
    line.left = layout.left + Aligned(format.alignment, room);
    lines_.push_back(std::move(line));
  }
  if (limited) {
    clips_ = true;
    const bool no_clip = format.flags & kNoClip;
    clip_rect_ = {no_clip ? -1e6f : layout.left, top, no_clip ? 2e6f : layout.width, text_height};
  } else if (!(format.flags & kNoClip) && width_ > 0 && height_ > 0) {
    clips_ = true;
    clip_rect_ = layout;
  }
}

void TextLayout::StripPrefixes(std::u16string_view text, HotkeyPrefix prefix) {
  // "&" marks the next character as the hot key ("&&" is a literal "&").
  shown_of_unit_.assign(text.size() + 1, 0);
  if (prefix == HotkeyPrefix::kNone) {
    shown_.assign(text);
    for (size_t i = 0; i <= text.size(); ++i)
      shown_of_unit_[i] = static_cast<int>(i);
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    shown_of_unit_[i] = static_cast<int>(shown_.size());
    if (text[i] != u'&') {
      shown_ += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      shown_of_unit_[i + 1] = static_cast<int>(shown_.size());
      shown_ += u'&';
      ++i;
    } else if (i + 1 < text.size() && prefix == HotkeyPrefix::kShow) {
      underlined_.push_back(static_cast<int>(shown_.size()));
    }
  }
  shown_of_unit_[text.size()] = static_cast<int>(shown_.size());
}

float TextLayout::NextTabStop(float x) {
  // The first stop at first_tab_offset + tab_stops[0], each next a further tab_stops[i] on;
  // past the last, the last distance repeats. Without stops, every eight spaces.
  const std::vector<float>& stops = format_.tab_stops;
  if (stops.empty()) {
    if (default_tab_ < 0) {
      std::vector<float> space;
      runs_.Measure(u" ", space);
      default_tab_ = 8 * std::max(1.0f, space.back());
    }
    return (std::floor(x / default_tab_ + kEpsilon) + 1) * default_tab_;
  }
  float at = format_.first_tab_offset;
  for (float step : stops) {
    if (!(step > 0) || !std::isfinite(step)) return x;
    at += step;
    if (at > x + kEpsilon) return at;
  }
  const float step = stops.back();
  return at + (std::floor((x - at) / step + kEpsilon) + 1) * step;
}

void TextLayout::BreakParagraph(const Paragraph& p, std::vector<Broken>& out) {
  if (p.first == p.end) {
    out.push_back({p.first, p.end, {0.0f}});
    return;
  }
  const std::u16string_view s = shown_;
  std::vector<float> offsets;
  runs_.Measure(s.substr(static_cast<size_t>(p.first), static_cast<size_t>(p.end - p.first)),
                offsets);
  for (int start = p.first; start < p.end;) {
    Broken line{start, start, {0.0f}};
    float x = 0;
    int last_break = -1;
    int i = start;
    for (; i < p.end; ++i) {
      const char16_t c = s[static_cast<size_t>(i)];
      const float advance = c == u'\t' ? std::max(0.0f, NextTabStop(x) - x)
                                       : offsets[static_cast<size_t>(i - p.first + 1)] -
                                             offsets[static_cast<size_t>(i - p.first)];
      // Past the width: white space hangs; anything else goes to the next line, broken after
      // the last place a line may end, or else before this character.
      if (wrap_ && i > start && advance > 0 && !IsSpace(c) && !IsLowSurrogate(c) &&
          x + advance > width_ + kEpsilon) {
        break;
      }
      x += advance;
      line.x.push_back(x);
      if (BreakAfter(s, i, p.first, p.end)) last_break = i + 1;
    }
    if (i < p.end && last_break > start) {
      line.end = last_break;
      line.x.resize(static_cast<size_t>(last_break - start + 1));
    } else {
      line.end = i;
    }
    start = line.end;
    out.push_back(std::move(line));
  }
}

void TextLayout::AddPieces(Line& line, int from, int to, float shift) {
  // One piece for each stretch between tabs.
  for (int a = from; a < to;) {
    while (a < to && shown_[static_cast<size_t>(a)] == u'\t')
      ++a;
    int b = a;
    while (b < to && shown_[static_cast<size_t>(b)] != u'\t')
      ++b;
    if (b > a)
      line.pieces.push_back({a, b - a, line.x[static_cast<size_t>(a - line.first)] + shift});
    a = b;
  }
}

void TextLayout::Trim(Line& line, bool more_follows) {
  const std::u16string_view s = shown_;
  auto at = [&](int unit) { return line.x[static_cast<size_t>(unit - line.first)]; };
  // The end of the line without its trailing white space.
  int content = line.end;
  while (content > line.first && IsSpace(s[static_cast<size_t>(content - 1)]))
    --content;
  if (!more_follows && at(content) <= width_ + kEpsilon) {
    AddPieces(line, line.first, line.end, 0);
    return;
  }
  if (ellipsis_width_ < 0) {
    std::vector<float> offsets;
    runs_.Measure(ellipsis_, offsets);
    ellipsis_width_ = offsets.back();
  }
  const float budget = width_ - ellipsis_width_;
  // The last unit boundary, not inside a surrogate pair, at most `limit` from the line's left.
  auto fit = [&](float limit, int from, int to) {
    int k = from;
    while (k < to && at(k + 1) <= limit + kEpsilon)
      ++k;
    while (k > from && IsLowSurrogate(s[static_cast<size_t>(k)]))
      --k;
    return k;
  };
  if (format_.trimming == StringTrimming::kEllipsisPath && !more_follows) {
    // The start and the end of the text kept, the ellipsis between them.
    const int head = fit(budget / 2, line.first, content);
    const float room = budget - at(head);
    int tail = content;
    while (tail > head && at(content) - at(tail - 1) <= room + kEpsilon)
      --tail;
    while (tail < content && IsLowSurrogate(s[static_cast<size_t>(tail)]))
      ++tail;
    line.cut = head;
    line.resume = tail;
    line.end = content;
    AddPieces(line, line.first, head, 0);
    line.pieces.push_back({0, 0, at(head), true});
    line.resume_shift = at(head) + ellipsis_width_ - at(tail);
    AddPieces(line, tail, content, line.resume_shift);
    return;
  }
  int k = fit(budget, line.first, content);
  if (format_.trimming == StringTrimming::kEllipsisWord) {
    // Back to the end of a word, when the kept part holds one.
    int word = k;
    while (word > line.first && !BreakAfter(s, word - 1, line.first, line.end))
      --word;
    if (word > line.first) k = word;
  }
  while (k > line.first && IsSpace(s[static_cast<size_t>(k - 1)]))
    --k;
  line.cut = line.resume = line.end = k;
  AddPieces(line, line.first, k, 0);
  line.pieces.push_back({0, 0, at(k), true});
}

float TextLayout::MeasuredWidth(const Line& line) const {
  if (!line.pieces.empty() && line.pieces.back().ellipsis)
    return line.pieces.back().x + ellipsis_width_;
  auto at = [&](int unit) { return line.x[static_cast<size_t>(unit - line.first)]; };
  if (line.resume < line.end) return at(line.end) + line.resume_shift;
  const std::u16string_view s = shown_;
  if (!(format_.flags & kMeasureTrailingSpaces)) {
    int end = line.end;
    while (end > line.first && s[static_cast<size_t>(end - 1)] == u' ')
      --end;
    return at(end);
  }
  if (!wrap_) return at(line.end);
  // White space hanging past the width is measured up to the width only.
  int content = line.end;
  while (content > line.first && IsSpace(s[static_cast<size_t>(content - 1)]))
    --content;
  return std::max(at(content), std::min(at(line.end), width_));
}

RectF TextLayout::Box() const {
  if (lines_.empty()) return {text_x_, text_y_, 0, 0};
  float left = 0, right = 0;
  bool any = false;
  for (const Line& line : lines_) {
    if (!(line.width > 0)) continue;
    left = any ? std::min(left, line.left) : line.left;
    right = any ? std::max(right, line.left + line.width) : line.left + line.width;
    any = true;
  }
  if (!any) left = right = lines_.front().left;
  const float top = lines_.front().top;
  const float bottom = lines_.back().top + line_height_;
  return {left, top, right - left, bottom - top};
}

std::vector<RectF> TextLayout::RangeRows(int first, int length) const {
  std::vector<RectF> rows;
  const int size = static_cast<int>(shown_of_unit_.size()) - 1;
  if (length <= 0 || first >= size || first + length <= 0) return rows;
  const int s0 = shown_of_unit_[static_cast<size_t>(std::max(first, 0))];
  const int s1 = shown_of_unit_[static_cast<size_t>(std::min(first + length, size))];
  for (const Line& line : lines_) {
    float x0 = 0, x1 = 0;
    bool any = false;
    auto span = [&](int a, int b, float shift) {
      const int lo = std::max(s0, a), hi = std::min(s1, b);
      if (hi <= lo) return;
      const float from = line.x[static_cast<size_t>(lo - line.first)] + shift;
      const float to = line.x[static_cast<size_t>(hi - line.first)] + shift;
      x0 = any ? std::min(x0, from) : from;
      x1 = any ? std::max(x1, to) : to;
      any = true;
    };
    span(line.first, line.cut, 0);
    if (line.resume < line.end) span(line.resume, line.end, line.resume_shift);
    if (any) rows.push_back({line.left + x0, line.top, x1 - x0, line_height_});
  }
  return rows;
}

}  // namespace lw::gfx::internal
