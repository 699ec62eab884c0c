// The text store of one edit box: the whole text as GBK bytes, split into lines at CR LF, with
// a measured box for every line, the totals the edit box scrolls by (total height, widest line)
// and two reference sizes (line height and character width, from the glyph "泆").
//
// Units: a position is a 1-based byte index naming the gap before that byte (1 is the start,
// byte length + 1 the end); lines are 1-based; a column counts characters from the line start,
// by the character rule of GBK texts (GbkCharLength), which is also the one the lines are
// decoded for drawing and measuring by.
//
// Rules the stored text keeps: no LF without a CR before it (a lone LF is dropped, a lone CR
// kept); lines break after each CR LF, and a CR LF at the very end leaves an empty last line;
// a single-line store keeps only what comes before the first CR LF; no NUL (texts are taken up
// to their first NUL).
//
// Edits change only the lines they touch: the bytes live in a gap buffer, the lines in a
// balanced tree of byte counts and box sizes, and Layout measures only the lines changed since
// the last Layout (all of them when the font, format, width or mode of measuring changed). The
// results are those of splitting and measuring the whole text again. Between an edit and the
// next Layout every line box reads as zero; the four sizes keep their last values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/gfx/geometry.h"
#include "ui/core/gfx/graphics.h"
#include "ui/text/gap_buffer.h"
#include "ui/text/line_tree.h"

namespace lw {

class UiTextModel {
 public:
  // The input mode whose lines are shown masked.
  static constexpr int kPasswordMode = 2;
  // The scroll mode that wraps lines at the text width (a vertical bar only).
  static constexpr int kWrapScrollMode = 2;

  UiTextModel();
  ~UiTextModel();
  UiTextModel(const UiTextModel&);
  UiTextModel& operator=(const UiTextModel&);

  // --- The store's operations ---

  // Replaces the whole text; `mode` and `mask` are the edit box's input mode and mask text.
  void SetText(std::string_view text, bool multi_line, int mode, std::string_view mask);
  // Measures the lines (those changed since the last Layout) with the edit box's font and
  // format. `scroll_mode`: bit 0 no wrapping, exactly 2 wrapping at the text rect's width.
  void Layout(gfx::Graphics& graphics, const RectF& text_rect, const gfx::Font& font,
              const gfx::StringFormat& format, int scroll_mode);
  // The line's bytes without its CR LF, or with use_length its first `length` bytes (read on
  // past the line's end, but not past the text's end); in display
  // form spaces become tabs, or in password mode the mask stands once for every character.
  // "" for an invalid line.
  std::string LineText(int line, int length = 0, bool use_length = false,
                       bool display = false) const;
  // The bytes between two positions, in either order.
  std::string TextBetween(int a, int b) const;
  void DeleteRange(int a, int b, bool multi_line);
  void InsertText(int position, std::string_view text, bool multi_line);
  std::string Text() const;
  // Whether the text holds `byte`.
  bool Contains(char byte) const { return text_.Contains(byte); }
  int LineCount() const;
  int LineHeight() const { return line_height_; }
  int CharWidth() const { return char_width_; }
  // x 0, y the top within the text, width and height; all zero for an invalid line.
  RectF LineBox(int line) const;
  // The line's first position; 0 for an invalid line.
  int LineStart(int line) const;
  int TotalHeight() const { return total_height_; }
  int MaxWidth() const { return max_width_; }
  int ByteLength() const;
  // The stored bytes, not copied; valid until the next change. Handing them out as one run
  // moves every byte after the place of the last edit: the const readers (Text, LineText,
  // TextBetween, Contains) read round that place and move nothing.
  std::string_view RawBytes();
  bool IsValidLine(int line) const;

  // How many bytes the store has moved to make room where it was edited (a measure of what
  // edits cost, for tests and benchmarks).
  uint64_t MovedBytes() const { return text_.MovedBytes(); }

  // --- For the edit box's geometry, drawing and hit-testing ---

  int Mode() const { return mode_; }
  const std::string& MaskText() const { return mask_; }

  // The rectangle lines are measured in for a text rect and scroll mode.
  static RectF LayoutRect(const RectF& text_rect, int scroll_mode);

  // The line whose box holds `y` (pixels from the top of the text), searched from
  // `start_line` (line 1 when that is invalid): that line when its box holds y, else the
  // nearest one below it (y at or below its top) or above it that does. When none does: the
  // line count when y > 0, else 0.
  int LineAtY(double y, int start_line) const;
  // The last line to draw from `first_line` (at least 1) down: the first line whose box
  // bottom lies below `bottom`, or the last line.
  int LastLineToDraw(int first_line, double bottom) const;
  // The line that holds a position: the last line starting at or before it (0 when none).
  int LineOfPosition(int position) const;
  // The number of characters of the line's plain text.
  int CharCount(int line) const;
  // The line's display form as the drawing layer takes it; "" for an invalid line.
  std::u16string DisplayText(int line) const;
  // What the units [first, first + length) of `text` (a display form, or one made from it)
  // take laid out in `layout` with the edit box's font and format: one rectangle per visual
  // row, empty when they take none. Every character range the edit box measures (caret, hit
  // test, selection band) is measured here.
  static gfx::Region MeasureRange(gfx::Graphics& graphics, const gfx::Font& font,
                                  const gfx::StringFormat& format, std::u16string_view text,
                                  const RectF& layout, int first, int length);

 private:
  // What a line's measured size depends on besides its own text.
  struct MeasureKey {
    std::u16string family;
    float size = 0;
    int style = 0;
    int flags = 0;
    gfx::StringAlignment alignment{};
    gfx::StringAlignment line_alignment{};
    gfx::StringTrimming trimming{};
    gfx::HotkeyPrefix hotkey_prefix{};
    float first_tab_offset = 0;
    std::vector<float> tab_stops;
    gfx::TextRenderingHint hint{};
    float layout_width = 0;
    float layout_height = 0;
    bool fixed_height = true;
    bool operator==(const MeasureKey&) const = default;
  };

  // Replaces the bytes [from, to) (0-based) by `insert`, restores the line-end rules where the
  // text changed and re-splits only the lines the change touched.
  void Edit(int64_t from, int64_t to, std::string_view insert, bool multi_line);
  void KeepFirstLineOnly();
  int ClampPosition(int position) const;
  // The line's bytes without its CR LF.
  std::string LineBytes(const LineTree::Line& line, bool is_last) const;
  std::string DisplayForm(std::string bytes) const;
  std::u16string DisplayWide(const std::string& bytes) const;

  GapBuffer text_;
  LineTree lines_;
  int max_width_ = 0;
  int total_height_ = 0;
  int line_height_ = 0;
  int char_width_ = 0;
  int mode_ = 0;
  std::string mask_;
  bool laid_out_ = false;  // the boxes hold a Layout made since the last change
  std::optional<MeasureKey> key_;
  RectF reference_box_;
};

}  // namespace lw
