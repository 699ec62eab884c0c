#include "ui/text/ui_text_model.h"

#include <algorithm>
#include <climits>

#include "base/codepage.h"

namespace lw {
namespace {

// The largest byte length: the end position, byte length + 1, must fit a position.
constexpr int64_t kMaxBytes = INT_MAX - 1;

// The reference glyph "泆" (U+6CC6), whose box gives the line height and character width.
constexpr char16_t kReferenceGlyph[] = u"\u6CC6";

// The width of a line the drawing layer cannot measure, so the caret still has a place there.
constexpr float kFallbackWidth = 2;

std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// Drops every LF that has no CR right before it (an LF at the start has none). A dropped LF
// never stands between a CR and an LF, so no new CR LF appears.
void DropLoneLineFeeds(std::string& bytes) {
  size_t out = 0;
  char previous = 0;
  for (char c : bytes) {
    if (!(c == '\n' && previous != '\r')) bytes[out++] = c;
    previous = c;
  }
  bytes.resize(out);
}

bool EndsWithCrLf(std::string_view bytes) {
  return bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n";
}

// The byte counts of the lines of `bytes`, each with its CR LF. When the bytes run to the end
// of the text, what follows the last CR LF is a line too, even an empty one.
std::vector<int> LineLengths(std::string_view bytes, bool ends_text) {
  std::vector<int> lengths;
  size_t from = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string_view::npos;
       at = bytes.find("\r\n", from)) {
    lengths.push_back(static_cast<int>(at + 2 - from));
    from = at + 2;
  }
  if (ends_text) lengths.push_back(static_cast<int>(bytes.size() - from));
  return lengths;
}

}  // namespace

UiTextModel::UiTextModel() = default;
UiTextModel::~UiTextModel() = default;
UiTextModel::UiTextModel(const UiTextModel&) = default;
UiTextModel& UiTextModel::operator=(const UiTextModel&) = default;

void UiTextModel::SetText(std::string_view text, bool multi_line, int mode, std::string_view mask) {
  text = UpToNul(text);
  if (!multi_line) text = text.substr(0, text.find("\r\n"));
  std::string bytes(text.substr(0, kMaxBytes));
  DropLoneLineFeeds(bytes);
  text_.Assign(bytes);
  lines_.Assign(multi_line ? LineLengths(bytes, true)
                           : std::vector<int>{static_cast<int>(bytes.size())});
  mode_ = mode;
  mask_ = std::string(UpToNul(mask));
  laid_out_ = false;
}

int UiTextModel::ClampPosition(int position) const {
  return std::clamp(position, 1, ByteLength() + 1);
}

void UiTextModel::InsertText(int position, std::string_view text, bool multi_line) {
  text = UpToNul(text);
  if (lines_.Count() == 0) {  // nothing stored yet: the text is all there is
    SetText(text, multi_line, mode_, mask_);
    return;
  }
  if (static_cast<int64_t>(text.size()) > kMaxBytes - ByteLength()) return;  // would not fit
  const int64_t at = ClampPosition(position) - 1;
  Edit(at, at, text, multi_line);
}

void UiTextModel::DeleteRange(int a, int b, bool multi_line) {
  if (lines_.Count() == 0) {
    SetText("", multi_line, mode_, mask_);
    return;
  }
  const int64_t from = ClampPosition(std::min(a, b)) - 1;
  const int64_t to = ClampPosition(std::max(a, b)) - 1;
  Edit(from, to, "", multi_line);
}

void UiTextModel::Edit(int64_t from, int64_t to, std::string_view insert, bool multi_line) {
  laid_out_ = false;
  // The window: whole lines from the one holding `from` to the one holding `to`. The byte
  // before it is the LF of a CR LF (or there is none), and the line after it starts with no
  // LF, so the line-end rules can be restored inside the window alone.
  const int count = lines_.Count();
  const int first = lines_.IndexAtOffset(from);
  int last = lines_.IndexAtOffset(to);
  const int64_t window_start = lines_.At(first).start;
  const LineTree::Line tail = lines_.At(last);
  int64_t window_end = tail.start + tail.bytes;
  std::string window = text_.Substr(static_cast<size_t>(window_start),
                                    static_cast<size_t>(window_end - window_start));
  window.replace(static_cast<size_t>(from - window_start), static_cast<size_t>(to - from), insert);
  DropLoneLineFeeds(window);
  if (last + 1 < count && !EndsWithCrLf(window)) {
    // The CR LF that ended the window is gone: the next line joins the window's last one.
    const LineTree::Line next = lines_.At(last + 1);
    window += text_.Substr(static_cast<size_t>(next.start), static_cast<size_t>(next.bytes));
    window_end += next.bytes;
    ++last;
  }
  text_.Replace(static_cast<size_t>(window_start), static_cast<size_t>(window_end - window_start),
                window);
  lines_.Replace(first, last - first + 1, LineLengths(window, last + 1 == count));
  if (!multi_line) KeepFirstLineOnly();
}

void UiTextModel::KeepFirstLineOnly() {
  if (lines_.Count() <= 1) return;
  const int keep = lines_.At(0).bytes - 2;  // without its CR LF
  text_.Replace(static_cast<size_t>(keep), text_.Size() - static_cast<size_t>(keep), "");
  lines_.Replace(0, lines_.Count(), {keep});
}

RectF UiTextModel::LayoutRect(const RectF& text_rect, int scroll_mode) {
  if (scroll_mode & 1) return {text_rect.left, text_rect.top, 0, 0};
  if (scroll_mode == kWrapScrollMode) return {text_rect.left, text_rect.top, text_rect.width, 0};
  return {};
}

void UiTextModel::Layout(gfx::Graphics& graphics, const RectF& text_rect, const gfx::Font& font,
                         const gfx::StringFormat& format, int scroll_mode) {
  const RectF layout = LayoutRect(text_rect, scroll_mode);
  // Where the lines lie does not change their sizes; what they are measured with does.
  MeasureKey key{font.FamilyName(),
                 font.Size(),
                 font.Style(),
                 format.flags,
                 format.alignment,
                 format.line_alignment,
                 format.trimming,
                 format.hotkey_prefix,
                 format.first_tab_offset,
                 format.tab_stops,
                 graphics.GetTextRenderingHint(),
                 layout.width,
                 layout.height,
                 scroll_mode != kWrapScrollMode};
  if (!key_ || *key_ != key) {
    key_ = std::move(key);
    reference_box_ = graphics.MeasureString(kReferenceGlyph, font, layout, format);
    lines_.MarkAllDirty();
  }
  line_height_ = static_cast<int>(reference_box_.height);
  char_width_ = static_cast<int>(reference_box_.width);
  total_height_ = 0;
  max_width_ = 0;
  laid_out_ = true;

  if (ByteLength() == 0) {  // the one empty line keeps a zero box
    lines_.MarkAllDirty();
    lines_.MeasureDirty([](const LineTree::Line&, bool) { return std::pair{0.0f, 0.0f}; });
    return;
  }
  const bool fixed_height = scroll_mode != kWrapScrollMode;
  lines_.MeasureDirty([&](const LineTree::Line& line, bool is_last) {
    RectF box = graphics.MeasureString(DisplayWide(LineBytes(line, is_last)), font, layout, format);
    if (!(box.height > 0)) {  // nothing could be laid out: an empty line, for one
      box = reference_box_;
      box.width = kFallbackWidth;
    }
    if (fixed_height) box.height = static_cast<float>(line_height_);
    return std::pair{box.width, box.height};
  });
  total_height_ = static_cast<int>(std::min<int64_t>(lines_.TotalTop(), INT_MAX));
  const float widest = lines_.MaxWidth();
  if (widest > 1e-7f) max_width_ = widest >= float(INT_MAX) ? INT_MAX : static_cast<int>(widest);
}

std::string UiTextModel::LineBytes(const LineTree::Line& line, bool is_last) const {
  return text_.Substr(static_cast<size_t>(line.start),
                      static_cast<size_t>(line.bytes - (is_last ? 0 : 2)));
}

std::string UiTextModel::DisplayForm(std::string bytes) const {
  if (mode_ == kPasswordMode) {
    const size_t characters = GbkCharCount(bytes);
    std::string masked;
    masked.reserve(characters * mask_.size());
    for (size_t i = 0; i < characters; ++i)
      masked += mask_;
    return masked;
  }
  std::replace(bytes.begin(), bytes.end(), ' ', '\t');
  return bytes;
}

std::u16string UiTextModel::DisplayWide(const std::string& bytes) const {
  return ToWide(DisplayForm(bytes));
}

std::string UiTextModel::LineText(int line, int length, bool use_length, bool display) const {
  if (!IsValidLine(line)) return "";
  const LineTree::Line l = lines_.At(line - 1);
  std::string bytes;
  if (use_length) {
    const int64_t available = ByteLength() - l.start;
    bytes = text_.Substr(static_cast<size_t>(l.start),
                         static_cast<size_t>(std::clamp<int64_t>(length, 0, available)));
  } else {
    bytes = LineBytes(l, line == LineCount());
  }
  return display ? DisplayForm(std::move(bytes)) : bytes;
}

std::string UiTextModel::TextBetween(int a, int b) const {
  const int from = ClampPosition(std::min(a, b));
  const int to = ClampPosition(std::max(a, b));
  return text_.Substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
}

std::string UiTextModel::Text() const {
  return text_.Substr(0, text_.Size());
}

int UiTextModel::LineCount() const {
  return lines_.Count();
}

RectF UiTextModel::LineBox(int line) const {
  if (!IsValidLine(line) || !laid_out_) return {};
  const LineTree::Line l = lines_.At(line - 1);
  return {0, static_cast<float>(l.top), l.width, l.height};
}

int UiTextModel::LineStart(int line) const {
  if (!IsValidLine(line)) return 0;
  return static_cast<int>(lines_.At(line - 1).start) + 1;
}

int UiTextModel::ByteLength() const {
  return static_cast<int>(text_.Size());
}

std::string_view UiTextModel::RawBytes() {
  return text_.View();
}

bool UiTextModel::IsValidLine(int line) const {
  return LineCount() > 0 && line >= 1 && line <= LineCount();
}

int UiTextModel::LineAtY(double y, int start_line) const {
  const int count = LineCount();
  if (count == 0) return 0;
  const int start = IsValidLine(start_line) ? start_line : 1;
  const int none = y > 0 ? count : 0;
  if (!laid_out_) return y == 0 ? start : none;  // every box is zero
  const LineTree::Line s = lines_.At(start - 1);
  const double top = static_cast<double>(s.top);
  if (top <= y && y <= top + s.height) return start;
  if (y >= top) {
    // Downward: the first line after the start whose bottom reaches y holds it, unless its top
    // is already below y (then no later one can).
    const int j = lines_.FirstBottomFrom(start, y, false);
    if (j >= 0 && static_cast<double>(lines_.At(j).top) <= y) return j + 1;
    return none;
  }
  // Upward: among the lines before the start whose top is at or above y, the last whose
  // bottom reaches y.
  const int up_to = std::min(lines_.LastTopAtMost(y), start - 2);
  const int j = up_to >= 0 ? lines_.LastBottomUpTo(up_to, y) : -1;
  return j >= 0 ? j + 1 : none;
}

int UiTextModel::LastLineToDraw(int first_line, double bottom) const {
  const int count = LineCount();
  if (count == 0) return 0;
  const int from = std::clamp(first_line, 1, count);
  if (!laid_out_) return bottom < 0 ? from : count;
  const int j = lines_.FirstBottomFrom(from - 1, bottom, true);
  return j >= 0 ? j + 1 : count;
}

int UiTextModel::LineOfPosition(int position) const {
  if (LineCount() == 0 || position < 1) return 0;
  return lines_.IndexAtOffset(position - 1) + 1;
}

int UiTextModel::CharCount(int line) const {
  return static_cast<int>(GbkCharCount(LineText(line)));
}

std::u16string UiTextModel::DisplayText(int line) const {
  return ToWide(LineText(line, 0, false, true));
}

gfx::Region UiTextModel::MeasureRange(gfx::Graphics& graphics, const gfx::Font& font,
                                      const gfx::StringFormat& format, std::u16string_view text,
                                      const RectF& layout, int first, int length) {
  if (length <= 0) return {};
  gfx::StringFormat ranged = format;
  ranged.ranges = {{first, length}};
  std::vector<gfx::Region> regions = graphics.MeasureCharacterRanges(text, font, layout, ranged);
  return regions.empty() ? gfx::Region() : std::move(regions.front());
}

}  // namespace lw
