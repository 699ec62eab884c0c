// The edit box: a single-line or multi-line text box drawn entirely by the toolkit, with its
// own caret, selection, keys, clipboard commands, input-method input, mouse selection, wheel
// scrolling and scroll bars. Its text lives in a UiTextModel; the caret and the selection are
// (line, column) pairs, turned into byte positions for every change.
//
// Kind 9, focusable, I-beam cursor. Held as Control<UiEdit>. Every public operation may be
// called from any thread (the harvest worker reads the keyword box's text): it runs on the
// host's thread while the caller waits.
//
// Input modes (edit_input.h): 0 normal, 1 read-only, 2 password (drawn masked; no selection,
// clipboard, context menu, double click or dragging), 3 integer (digits and '-' typed), 4
// decimal ('-', '.', '/' and digits typed, one '.' at most). Scroll mode: bit 0 a horizontal
// bar, bit 1 a vertical bar; exactly 2 (a vertical bar only) wraps lines at the box's width.
//
// Long texts: an edit measures only the lines it changed and a repaint draws only the lines in
// view, so a keystroke costs about the same in a text of a hundred lines or of a hundred
// thousand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/ui_scroll_bar.h"
#include "ui/core/gfx/font.h"
#include "ui/core/ui_control.h"
#include "ui/core/ui_string_format.h"
#include "ui/text/edit_input.h"
#include "ui/text/ui_text_model.h"

namespace lw {

// What UiEdit::Create takes beyond its place; anything left out has its default.
struct EditOptions {
  std::string text;                                    // GBK
  std::optional<gfx::Argb> text_color = std::nullopt;  // 0xE6000000
  std::optional<gfx::Argb> background = std::nullopt;  // 0xA0FFFFFF
  // The shared default font unless one of these is given (text_look.h, ChooseFont).
  std::optional<std::string> font_name = std::nullopt;  // GBK
  std::optional<float> font_size = std::nullopt;
  std::optional<int> font_style = std::nullopt;
  int multi_line = 0;
  int input_mode = edit::kNormal;
  std::optional<std::string> mask = std::nullopt;  // "*": drawn once per character in mode 2
  std::optional<int> scroll_mode = std::nullopt;   // 3 when multi-line, else 0
  // A frame style 0-4 as DrawFrame takes it, or any other value: the ARGB colour of a solid
  // 1-pixel frame.
  std::optional<uint32_t> border = std::nullopt;  // 0x50000000
  std::optional<int> visible = std::nullopt;      // 1
};

class UiEdit : public UiControl {
 public:
  using Options = EditOptions;
  // Called after every change of the text: (the parent control or 0, the edit box).
  using ChangeHandler = std::function<void(ControlHandle parent, ControlHandle edit)>;

  static constexpr gfx::Argb kSelectionColor = 0xFE3399FF;
  static constexpr gfx::Argb kSelectedTextColor = 0xFEFFFFFF;
  static constexpr gfx::Argb kCaretColor = 0xE6000000;
  static constexpr uint32_t kBlinkMs = 500;
  // A press this soon after a double click selects the whole line.
  static constexpr uint64_t kTripleClickMs = 500;
  // Lines one wheel notch scrolls.
  static constexpr int kWheelLines = 3;

  // The caret and the selection: the anchor is the end that stays, the caret the one that
  // moves; lines count from 1, columns (characters before the gap) from 0.
  struct Selection {
    int anchor_line = 0, anchor_column = 0, caret_line = 0, caret_column = 0;
    bool operator==(const Selection&) const = default;
  };

  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;

  // `parent` is a host window or a control; the place is in host pixels. Answers the handle,
  // or 0. An edit box created already answers its handle and changes nothing.
  ControlHandle Create(uintptr_t parent, int left, int top, int width, int height,
                       const Options& options = {});

  // With a text (GBK): it replaces the whole text, the view goes to the top and the caret to
  // the start, or with caret_to_end 1 the view to the end and the caret after the last
  // character; answers a copy of the text given. Without: answers a copy of the text.
  std::string Text(std::optional<std::string> text = std::nullopt,
                   std::optional<int> caret_to_end = std::nullopt);

  // The scroll bars' notification routines: the text scrolled up (left) by `value` pixels.
  void SetVerticalOffset(int value);
  void SetHorizontalOffset(int value);
  std::string SelectedText();
  // The byte position (1-based) of a column of a line.
  int PositionOf(int line, int column);
  // Seen at the next repaint.
  void SetTextColour(gfx::Argb color);
  gfx::Argb Background(std::optional<gfx::Argb> color = std::nullopt);
  int Mode(std::optional<int> mode = std::nullopt);
  void SetChangeHandler(ChangeHandler handler);
  // Lets the font go unless it is the shared default font.
  void ReleaseFont();
  void NotifyChanged();

  // A key (virtual-key code), or with from_menu a command of the context menu (the code of
  // the letter of its Ctrl shortcut). -1: not taken.
  ws::LResult OnKey(int key, bool from_menu);
  // Inserts a text (GBK) at the caret in place of the selection, as typed or pasted.
  void Insert(std::string_view text);
  // Removes the selection (nothing in read-only mode, where it still reports done); false
  // when there was none.
  bool DeleteSelection(bool quiet);
  // Repaints the whole box; with relayout, measures the lines that changed first.
  void Redraw(bool relayout = false);
  // The column under a point (host pixels), and its line.
  int HitTest(float x, float y, int& line);
  // The caret: drawn (show) or erased, straight on the host's frame; with save, the pixels
  // under it are kept anew and the input method's spot follows it.
  void PaintCaret(bool show, bool save);

  // --- What the box shows (for its owner and for tests) ---
  Selection CurrentSelection();
  int VerticalOffset();
  int HorizontalOffset();
  // The caret's rectangle (1 pixel wide) and the text's area, in the box's own pixels.
  RectF CaretRect();
  RectF TextRect();
  int LineCount();
  int LineHeight();
  int TotalHeight();
  // The first line drawn at the last repaint.
  int FirstVisibleLine();
  // The scroll bars, children of the box; created with a multi-line box.
  UiScrollBar& VerticalBar() { return v_bar_; }
  UiScrollBar& HorizontalBar() { return h_bar_; }

 protected:
  ~UiEdit() override;
  // Hooks: drawn before the lines (in the box's own pixels); asked first by HandleEvent
  // (anything but -1 is the answer).
  virtual void DrawHook(PaintContext&) {}
  virtual ws::LResult PreviewEvent(uint32_t, ws::WParam, ws::LParam) { return -1; }
  // How an edit reaches the text store: the bytes inserted at a position, the bytes between
  // two positions removed.
  virtual void StoreInsert(int position, std::string_view text);
  virtual void StoreDelete(int a, int b);
  UiTextModel& Model() { return model_; }

 private:
  // --- Events (ui_edit.cpp) ---
  void OnCreated();
  void OnDestroyed();
  void OnSetText(const std::string& text, bool caret_to_end);
  void OnFocusGained();
  void OnFocusLost();
  void MakeBar(UiScrollBar& bar, int orientation, bool visible);

  // --- Keys and editing (ui_edit_keys.cpp) ---
  ws::LResult OnCtrlCommand(int key);
  ws::LResult OnChar(unsigned code);
  void MoveCaret(int key, bool extending);
  void SelectAll();
  void AfterCaretMove();
  void Relayout();
  std::string DoSelectedText() const;
  int DoPositionOf(int line, int column) const;
  // The line and column of a byte position.
  void PlaceCaretAt(int position);
  // The caret shows and its pixels are kept, when the box has the focus.
  void ShowCaretIfFocused();

  // --- Mouse (ui_edit_mouse.cpp) ---
  void OnLeftDown(ws::WParam w, ws::LParam l);
  void OnDrag(ws::WParam w, ws::LParam l);
  void OnWheel(ws::WParam w);
  void OnContextMenu();
  void SelectWordAtCaret();

  // --- Geometry (ui_edit_geometry.cpp) ---
  // The caret's box for the character `index` of `line` (-1: the line start); with adjust the
  // view scrolls to keep it in sight by `extra_height` more downward.
  RectF CaretBox(int line, int index, bool adjust, float extra_height = 0);
  void UpdateScrollBars(bool place, bool ranges);
  int DoHitTest(float x, float y, int& line);
  // The line's box where the offsets put it (relative to the text's area).
  RectF LayoutRectOf(int line) const;
  // UiTextModel::MeasureRange with this box's font and format (empty while it has none).
  gfx::Region MeasureRange(std::u16string_view text, const RectF& layout, int first, int length);
  // The display unit a column of the plain text starts at (they differ with a longer mask).
  int DisplayUnit(int column) const;
  void ClampOffsets();

  // --- Drawing and the caret (ui_edit_drawing.cpp) ---
  void DoRedraw(bool relayout);
  void DrawLines(PaintContext& pc);
  void DrawLine(int line, const RectF& box, PaintContext& pc);
  void DoPaintCaret(bool show, bool save);
  bool CaretVisible() const;

  bool Focused();
  bool MultiLine() const { return multi_line_ != 0; }
  bool Extending() const;
  int CharCount(int line) const;
  gfx::Graphics* MeasuringGraphics() const;

  UiTextModel model_;
  UiStringFormat format_;
  RectF text_rect_;
  std::shared_ptr<gfx::Font> font_;
  gfx::Argb text_color_ = 0xE6000000;
  gfx::Argb background_ = 0xA0FFFFFF;
  uint32_t border_ = 0x50000000;
  int input_mode_ = edit::kNormal;
  std::string mask_ = "*";
  int multi_line_ = 0;
  int scroll_mode_ = 0;
  int first_visible_line_ = 1;
  int last_drawn_line_ = 1;
  int v_offset_ = 0;
  int h_offset_ = 0;
  int anchor_line_ = 1;
  int caret_line_ = 1;
  int anchor_column_ = 0;
  int caret_column_ = 0;
  Control<UiScrollBar> h_bar_;
  Control<UiScrollBar> v_bar_;
  RectF previous_caret_box_;
  RectF caret_box_;
  int blink_phase_ = 0;
  // The input method taken away from the host window while a mode without it has the focus.
  uintptr_t ime_token_ = 0;
  bool double_click_pending_ = false;
  uint64_t double_click_time_ = 0;
  ChangeHandler change_handler_;
  // The caret on the host's frame: the pixels under it (saved before it is drawn, put back
  // when it is erased), where they were taken, and the column as the caret left it (which
  // tells whether something has drawn over the caret since).
  gfx::Bitmap caret_saved_;
  RectI caret_saved_at_;
  gfx::Bitmap caret_drawn_;
  bool caret_on_frame_ = false;
};

}  // namespace lw
