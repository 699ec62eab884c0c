// Drives the edit box's text store with a sequence of edits decoded from the input and checks it
// after every step against a plain model that composes and re-splits the whole text each time.
//
// Input: steps, each an operation byte followed by its arguments (bytes past the end read as 0).
//   operation byte: bits 0-2 the operation (modulo 5), bit 7 set for a single-line edit
//     0 insert:     position, text
//     1 delete:     position, position
//     2 set text:   mode byte (input mode = b % 5; mask = "*", "", "你" or "ab" by b / 5 % 4), text
//     3 layout:     scroll mode byte (b % 4), width byte (20 + b pixels)
//     4 typing:     position, count byte (b % 16), then that many one-unit texts typed in a row
//   position: two bytes, little-endian, modulo (byte length + 3), so 0 and the end + 1 occur
//   text: a length byte n; below 200, n % 24 units, each one byte u: u % 10 selects a, b,
//     space, CR, LF, CR LF, 你, tab, the next byte as it is, or a lone lead byte 0x81; from
//     200 on, a block of (next byte) numbered seed lines, each ended by CR LF.
// Checks: the text, line starts and line texts equal the plain model's (and the raw bytes at the
// end); a line's character count equal to the units of its UTF-16 form, and its display form
// one mask (or one unit) per character; no lone LF; at least one line; no CR LF after a
// single-line edit; boxes read zero until a layout; after a layout, boxes stacked by truncated
// heights with the totals that follow from them, LineAtY equal to a walk over the boxes, and
// (for small texts) every box and total equal to a fresh layout.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "tests/ui/text/text_model_kit.h"
#include "ui/text/ui_text_model.h"

namespace {

using lw::RectF;
using lw::UiTextModel;

int64_t steps_checked = 0;
int64_t layouts_compared = 0;
int current_step = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "edit text model: %s (step %d)\n", what, current_step);
  std::abort();
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int Position(int byte_length) {
    const int v = Byte() | (Byte() << 8);
    return v % (byte_length + 3);
  }
  std::string Unit() {
    switch (Byte() % 10) {
      case 0:
        return "a";
      case 1:
        return "b";
      case 2:
        return " ";
      case 3:
        return "\r";
      case 4:
        return "\n";
      case 5:
        return "\r\n";
      case 6:
        return "\xC4\xE3";
      case 7:
        return "\t";
      case 8:
        return std::string(1, static_cast<char>(Byte()));
      default:
        return "\x81";
    }
  }
  std::string Text() {
    const int n = Byte();
    std::string text;
    if (n >= 200) {
      const int lines = Byte();
      for (int i = 0; i < lines; ++i)
        text += "seed " + std::to_string(i) + (i % 3 ? " \xC4\xE3" : "") + "\r\n";
      return text;
    }
    for (int i = 0; i < n % 24; ++i)
      text += Unit();
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The store as the rules say it, recomposed and re-split whole on every change.
struct PlainModel {
  std::string text;
  std::vector<int> starts;

  void Set(std::string_view given, bool multi_line) {
    std::string raw(given.substr(0, given.find('\0')));
    if (!multi_line && raw.find("\r\n") != std::string::npos) raw.resize(raw.find("\r\n"));
    text.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) continue;
      text += raw[i];
    }
    starts = {1};
    if (!multi_line) return;
    for (size_t h = 1; h < text.size(); ++h) {
      if (text[h - 1] == '\r' && text[h] == '\n') starts.push_back(static_cast<int>(h) + 2);
    }
  }
  int Clamp(int position) const {
    return std::clamp(position, 1, static_cast<int>(text.size()) + 1);
  }
  void Insert(int position, std::string_view inserted, bool multi_line) {
    const size_t at = static_cast<size_t>(Clamp(position) - 1);
    Set(text.substr(0, at) + std::string(inserted.substr(0, inserted.find('\0'))) + text.substr(at),
        multi_line);
  }
  void Delete(int a, int b, bool multi_line) {
    const size_t from = static_cast<size_t>(Clamp(std::min(a, b)) - 1);
    const size_t to = static_cast<size_t>(Clamp(std::max(a, b)) - 1);
    Set(text.substr(0, from) + text.substr(to), multi_line);
  }
  std::string Line(size_t index) const {
    const size_t start = static_cast<size_t>(starts[index] - 1);
    const size_t end =
        index + 1 < starts.size() ? static_cast<size_t>(starts[index + 1] - 3) : text.size();
    return text.substr(start, end - start);
  }
};

void CheckText(const UiTextModel& m, const PlainModel& plain, bool single_line) {
  ++steps_checked;
  // Read without moving the place of the last edit, so the next edit starts from there.
  const std::string text = m.Text();
  Check(text == plain.text, "text");
  Check(m.ByteLength() == static_cast<int>(plain.text.size()), "byte length");
  const int count = m.LineCount();
  Check(count >= 1, "at least one line");
  Check(count == static_cast<int>(plain.starts.size()), "line count");
  for (int line = 1; line <= count; ++line) {
    Check(m.LineStart(line) == plain.starts[static_cast<size_t>(line - 1)], "line start");
    Check(m.LineOfPosition(m.LineStart(line)) == line, "line of a line's start");
    Check(m.LineText(line) == plain.Line(static_cast<size_t>(line - 1)), "line text");
    // Columns count the characters the line is drawn with.
    const size_t characters = static_cast<size_t>(m.CharCount(line));
    Check(characters == lw::ToWide(m.LineText(line)).size(), "characters as decoded");
    const size_t per = m.Mode() == UiTextModel::kPasswordMode ? lw::ToWide(m.MaskText()).size() : 1;
    Check(m.DisplayText(line).size() == characters * per, "display units per character");
  }
  Check(m.LineStart(0) == 0 && m.LineStart(count + 1) == 0, "invalid lines start nowhere");
  for (size_t i = 0; i < text.size(); ++i) {
    Check(text[i] != '\n' || (i > 0 && text[i - 1] == '\r'), "no lone LF");
    Check(text[i] != '\0', "no NUL");
  }
  Check(m.Contains('\r') == (text.find('\r') != std::string::npos), "holds a CR");
  if (single_line) Check(text.find("\r\n") == std::string::npos, "single line");
}

lw::test::EditMeasuring& Kit() {
  // Fractional heights, so that neighbouring boxes overlap as they may in wrap mode.
  static const std::unique_ptr<lw::test::EditMeasuring> kit = [] {
    auto k = std::make_unique<lw::test::EditMeasuring>(12.5f);
    k->graphics.SetTextRenderingHint(lw::gfx::TextRenderingHint::kAntiAlias);
    return k;
  }();
  return *kit;
}

void CheckLayout(UiTextModel& m, int scroll_mode, float width) {
  if (m.LineCount() > 4096) return;
  lw::test::EditMeasuring& kit = Kit();
  kit.Layout(m, scroll_mode, width);
  const int count = m.LineCount();
  int64_t top = 0;
  float widest = 0;
  for (int line = 1; line <= count; ++line) {
    const RectF box = m.LineBox(line);
    Check(box.left == 0 && box.top == static_cast<float>(top), "boxes stacked");
    if (m.ByteLength() > 0 && scroll_mode != UiTextModel::kWrapScrollMode)
      Check(box.height == static_cast<float>(m.LineHeight()), "fixed line height");
    top += static_cast<int64_t>(box.height);
    widest = std::max(widest, box.width);
  }
  Check(m.TotalHeight() == top, "total height");
  Check(m.MaxWidth() == (widest > 1e-7f ? static_cast<int>(widest) : 0), "max width");
  if (count <= 256) {
    const int starts[] = {1, (count + 1) / 2, count, 0};
    const double ys[] = {-1, 0, 0.5, 7.25, double(top) / 2, double(top) - 0.5, double(top) + 1};
    for (int start : starts) {
      for (double y : ys)
        Check(m.LineAtY(y, start) == lw::test::WalkToY(m, y, start), "line at y");
    }
  }
  if (count > 64 || m.ByteLength() > 4096) return;
  UiTextModel fresh;
  fresh.SetText(m.Text(), true, m.Mode(), m.MaskText());
  kit.Layout(fresh, scroll_mode, width);
  for (int line = 1; line <= count; ++line)
    Check(m.LineBox(line) == fresh.LineBox(line), "box equal to a fresh layout");
  Check(m.TotalHeight() == fresh.TotalHeight() && m.MaxWidth() == fresh.MaxWidth() &&
            m.LineHeight() == fresh.LineHeight() && m.CharWidth() == fresh.CharWidth(),
        "totals equal to a fresh layout");
  ++layouts_compared;
}

}  // namespace

// How many steps and layouts the target has checked in this process.
int64_t EditTextModelFuzzStepsChecked() {
  return steps_checked;
}
int64_t EditTextModelFuzzLayoutsCompared() {
  return layouts_compared;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  UiTextModel m;
  PlainModel plain;
  m.SetText("", true, 0, "*");
  plain.Set("", true);
  current_step = 0;
  while (!in.done()) {
    ++current_step;
    const uint8_t op = in.Byte();
    const bool multi_line = !(op & 0x80);
    bool edited = true;
    switch ((op & 7) % 5) {
      case 0: {
        const int at = in.Position(m.ByteLength());
        const std::string text = in.Text();
        m.InsertText(at, text, multi_line);
        plain.Insert(at, text, multi_line);
        break;
      }
      case 1: {
        const int a = in.Position(m.ByteLength());
        const int b = in.Position(m.ByteLength());
        m.DeleteRange(a, b, multi_line);
        plain.Delete(a, b, multi_line);
        break;
      }
      case 2: {
        static const char* const kMasks[] = {"*", "", "\xC4\xE3", "ab"};
        const uint8_t b = in.Byte();
        const std::string text = in.Text();
        m.SetText(text, multi_line, b % 5, kMasks[b / 5 % 4]);
        plain.Set(text, multi_line);
        break;
      }
      case 3: {
        const int scroll_mode = in.Byte() % 4;
        CheckLayout(m, scroll_mode, 20.0f + in.Byte());
        continue;
      }
      default: {
        int at = in.Position(m.ByteLength());
        const int typed = in.Byte() % 16;
        edited = typed > 0;
        for (int i = 0; i < typed; ++i) {
          const std::string unit = in.Unit();
          const int clamped = plain.Clamp(at);
          m.InsertText(at, unit, multi_line);
          plain.Insert(at, unit, multi_line);
          CheckText(m, plain, !multi_line);
          at = clamped + static_cast<int>(unit.size());
        }
        break;
      }
    }
    CheckText(m, plain, !multi_line && edited);
    if (edited) Check(m.LineBox(1) == RectF{}, "boxes read zero until the next layout");
  }
  // All the bytes as one run, from wherever the last edit left off.
  Check(m.RawBytes() == plain.text, "raw bytes");
  Check(m.Text() == plain.text, "text after the raw bytes");
  return 0;
}
