// The edit box's creation, its event procedure, the text from other threads, focus, and the
// accessors. Keys and editing are in ui_edit_keys.cpp, the mouse in ui_edit_mouse.cpp, the
// geometry in ui_edit_geometry.cpp, drawing and the caret in ui_edit_drawing.cpp.
#include "ui/text/ui_edit.h"

#include "ui/controls/class_helpers.h"
#include "ui/controls/text_look.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

// These apply when EditOptions leaves the colours and the border out.
constexpr gfx::Argb kDefaultTextColour = 0xE6000000;
constexpr gfx::Argb kDefaultBackground = 0xA0FFFFFF;
constexpr uint32_t kDefaultBorder = 0x50000000;

// No font fallback, trailing spaces measured, no clipping; a line limit when lines wrap.
int FormatFlags(int scroll_mode) {
  int flags = gfx::kNoFontFallback | gfx::kMeasureTrailingSpaces | gfx::kNoClip;
  if (scroll_mode == UiTextModel::kWrapScrollMode) flags |= gfx::kLineLimit;
  return flags;
}

}  // namespace

UiEdit::~UiEdit() = default;

ControlHandle UiEdit::Create(uintptr_t parent, int left, int top, int width, int height,
                             const Options& o) {
  return CreateOnHostThread(parent, [&]() -> ControlHandle {
    // A second Create changes nothing and answers the existing handle.
    if (Handle()) return Handle();
    font_ = ChooseFont(o.font_name, o.font_size, o.font_style);
    text_color_ = o.text_color.value_or(kDefaultTextColour);
    background_ = o.background.value_or(kDefaultBackground);
    border_ = o.border.value_or(kDefaultBorder);
    mask_ = o.mask.value_or("*");
    input_mode_ = o.input_mode;
    multi_line_ = o.multi_line;
    // With no scroll mode given, a multi-line box gets both bars and a single-line box gets none.
    scroll_mode_ = o.scroll_mode.value_or(o.multi_line ? 3 : 0);
    model_.SetText(o.text, MultiLine(), input_mode_, mask_);
    format_.CreateFormat(FormatFlags(scroll_mode_));
    format_.Trimming(gfx::StringTrimming::kNone);
    // One tab stop: each space of a line is drawn as a jump to the next 8-pixel stop.
    format_.FormatHandle()->first_tab_offset = 1;
    format_.FormatHandle()->tab_stops = {8};
    // The text, font, colours and format are all set before the control itself is created. The
    // last three arguments are the visibility (1 by default), focusability and the I-beam cursor.
    return UiControl::Create(parent, MakeRect(left, top, width, height), kind::kEdit,
                             o.visible.value_or(1), true, kCursorIBeam);
  });
}

std::optional<ws::LResult> UiEdit::HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) {
  // A hook's answer other than -1 ends the handling. Every case that only breaks answers -1.
  const ws::LResult preview = PreviewEvent(code, w, l);
  if (preview != -1) return preview;
  switch (code) {
    case ev::kCreated:
      OnCreated();
      break;
    case ev::kDestroyed:
      OnDestroyed();
      break;
    case ev::kRedraw:
      DoRedraw(false);
      break;
    case ws::WM_SETTEXT:
      // `w` carries a pointer to the caller's string, and `l` equal to 1 sends the caret to the
      // end. A null pointer changes nothing.
      if (const auto* text = reinterpret_cast<const std::string*>(w)) OnSetText(*text, l == 1);
      break;
    case ws::WM_GETTEXT:
      // Copied into the caller's string here, on the host's thread, before anything changes;
      // copied round the place of the last edit, so the bytes after it need not move.
      if (auto* out = reinterpret_cast<std::string*>(l)) *out = model_.Text();
      // The byte length is answered even when no string was passed to copy into.
      return model_.ByteLength();
    case ws::WM_KEYDOWN:
      return OnKey(static_cast<int>(w), false);
    case ws::WM_COMMAND:
      // Context-menu commands arrive as commands and go through the same key path with from_menu
      // set.
      return OnKey(static_cast<int>(w), true);
    case ws::WM_CHAR:
      return OnChar(static_cast<unsigned>(w));
    case ws::WM_IME_COMPOSITION:
      // Only a finished composition is taken, and only when edit::TakesImeResult accepts it.
      if (l & ws::GCS_RESULTSTR) {
        const std::string result = ws::ImeResultString(HostWindow());
        if (edit::TakesImeResult(result)) Insert(result);
      }
      break;
    case ev::kTimer:
      // Each tick shows the caret when blink_phase_ is odd and erases it otherwise, without saving
      // the pixels under it.
      DoPaintCaret((blink_phase_ & 1) != 0, false);
      break;
    case ws::WM_MOUSEMOVE:
      OnDrag(w, l);
      break;
    case ws::WM_LBUTTONDOWN:
      OnLeftDown(w, l);
      break;
    case ws::WM_LBUTTONUP:
      DoPaintCaret(true, true);
      break;
    case ws::WM_RBUTTONUP:
      OnContextMenu();
      break;
    case ws::WM_MOUSEWHEEL:
      OnWheel(w);
      break;
    case ev::kWheelQuery:  // while there is anything to scroll
      // 1 claims the wheel only for a multi-line box whose vertical bar has something to scroll.
      // -1 leaves the wheel to others.
      return MultiLine() && v_bar_.Handle() && v_bar_.Maximum() >= 1 ? 1 : -1;
    case ev::kFocusGained:
      OnFocusGained();
      break;
    case ev::kFocusLost:
      OnFocusLost();
      break;
    case ev::kResized:
      DoRedraw(true);
      break;
    case ev::kOpacityChanged:
      // Opacity goes only to the bars the scroll mode shows.
      if ((scroll_mode_ & 2) && v_bar_.Handle()) v_bar_.Opacity(static_cast<int>(l));
      if ((scroll_mode_ & 1) && h_bar_.Handle()) h_bar_.Opacity(static_cast<int>(l));
      break;
    default:
      break;
  }
  return -1;
}

void UiEdit::MakeBar(UiScrollBar& bar, int orientation, bool visible) {
  // The bar is created with no size inside the box. A horizontal bar (orientation 1) drives the
  // horizontal offset and any other drives the vertical one.
  bar.CreateScrollBar(Handle(), 0, 0, 0, 0, std::nullopt, 0, 100, 10, 1, 1, orientation, 1,
                      visible ? 1 : 0);
  if (orientation == 1) {
    bar.SetNotifyRoutine([this](ControlHandle, int position) { SetHorizontalOffset(position); });
  } else {
    bar.SetNotifyRoutine([this](ControlHandle, int position) { SetVerticalOffset(position); });
  }
  bar.TransitionInterval(0);
}

void UiEdit::OnCreated() {
  first_visible_line_ = last_drawn_line_ = anchor_line_ = caret_line_ = 1;
  if (MultiLine()) {
    // A multi-line box always gets both bars, and the scroll-mode bits decide only which are
    // visible. Example: mode 2 shows the vertical bar and hides the horizontal one.
    MakeBar(v_bar_, 2, (scroll_mode_ & 2) != 0);
    MakeBar(h_bar_, 1, (scroll_mode_ & 1) != 0);
  }
  DoRedraw(true);
  // The system caret is never shown: it tells the input method where to open its windows.
  ws::CreateCaret(HostWindow(), 1, static_cast<int>((font_ ? font_->Height() : 0) + 3));
  caret_box_ = previous_caret_box_ = CaretBox(1, -1, false);
  caret_saved_ = gfx::Bitmap();
  caret_on_frame_ = false;
}

void UiEdit::OnDestroyed() {
  ws::KillTimer(HostWindow(), Handle());
  // The input method is handed back before the token is forgotten, so the host window does not
  // stay without it.
  if (ime_token_) ws::ImeRestore(HostWindow(), ime_token_);
  ime_token_ = 0;
  caret_saved_ = caret_drawn_ = gfx::Bitmap();
  caret_on_frame_ = false;
  model_.SetText("", MultiLine(), input_mode_, mask_);
  format_.DeleteFormat();
  ReleaseFont();
  v_offset_ = h_offset_ = 0;
  anchor_column_ = caret_column_ = 0;
  anchor_line_ = caret_line_ = first_visible_line_ = last_drawn_line_ = 0;
  ws::DestroyCaret();
}

void UiEdit::OnSetText(const std::string& text, bool caret_to_end) {
  model_.SetText(text, MultiLine(), input_mode_, mask_);
  v_offset_ = h_offset_ = 0;
  anchor_column_ = caret_column_ = 0;
  anchor_line_ = caret_line_ = 1;
  // Relayout measures the new text before the bars' ranges and the caret box are taken from it.
  Relayout();
  UpdateScrollBars(false, true);
  if (caret_to_end) {
    caret_line_ = anchor_line_ = model_.LineCount();
    caret_column_ = anchor_column_ = CharCount(caret_line_);
    // Scrolls so the text's end meets the area's bottom. Example: total height 500, area height
    // 200, area top 4 gives an offset of -296.
    v_offset_ = static_cast<int>(-(model_.TotalHeight() - text_rect_.height) + text_rect_.top);
    // The box is taken for the character before the caret, and with adjust the view is kept on it.
    caret_box_ = CaretBox(caret_line_, caret_column_ - 1, true);
  } else {
    caret_box_ = CaretBox(1, -1, false);
  }
  previous_caret_box_ = caret_box_;
  // Painted once the view is where the caret put it.
  DoRedraw(false);
  NotifyChanged();
  // A box without the focus keeps no blink timer.
  if (!Focused()) ws::KillTimer(HostWindow(), Handle());
}

void UiEdit::OnFocusGained() {
  // Killing the timer first restarts the blink period rather than adding a second timer.
  ws::KillTimer(HostWindow(), Handle());
  ws::SetTimer(HostWindow(), Handle(), kBlinkMs);
  DoRedraw(false);
  // Only the normal mode takes text from the input method.
  if (input_mode_ != edit::kNormal && !ime_token_) ime_token_ = ws::ImeDisable(HostWindow());
}

void UiEdit::OnFocusLost() {
  // Given back whatever the mode is now: it was taken for the mode the box had then.
  if (ime_token_) ws::ImeRestore(HostWindow(), ime_token_);
  ime_token_ = 0;
  ws::KillTimer(HostWindow(), Handle());
  // Losing the focus collapses the selection onto the caret.
  anchor_line_ = caret_line_;
  anchor_column_ = caret_column_;
  DoPaintCaret(false, false);
  DoRedraw(false);
}

std::string UiEdit::Text(std::optional<std::string> text, std::optional<int> caret_to_end) {
  return OnHostThread([&]() -> std::string {
    if (text) {
      // The string's address is valid for the whole send, because the caller waits on the host's
      // thread until it returns.
      SendEvent(ws::WM_SETTEXT, reinterpret_cast<ws::WParam>(&*text), caret_to_end.value_or(0));
      return *text;
    }
    std::string out;
    SendEvent(ws::WM_GETTEXT, 0, reinterpret_cast<ws::LParam>(&out));
    return out;
  });
}

void UiEdit::SetVerticalOffset(int value) {
  OnHostThread([&] {
    const int before = v_offset_;
    v_offset_ = -value;
    // Moving the caret box by the change keeps it on its character. Example: an offset going from
    // -20 to -50 moves the caret up 30 pixels.
    caret_box_.top += static_cast<float>(v_offset_ - before);
    DoRedraw(false);
  });
}

void UiEdit::SetHorizontalOffset(int value) {
  OnHostThread([&] {
    const int before = h_offset_;
    h_offset_ = -value;
    caret_box_.left += static_cast<float>(h_offset_ - before);
    DoRedraw(false);
  });
}

std::string UiEdit::SelectedText() {
  return OnHostThread([&] { return DoSelectedText(); });
}

int UiEdit::PositionOf(int line, int column) {
  return OnHostThread([&] { return DoPositionOf(line, column); });
}

void UiEdit::SetTextColour(gfx::Argb color) {
  OnHostThread([&] { text_color_ = color; });
}

gfx::Argb UiEdit::Background(std::optional<gfx::Argb> color) {
  return OnHostThread([&] {
    if (color) background_ = *color;
    return background_;
  });
}

int UiEdit::Mode(std::optional<int> mode) {
  return OnHostThread([&] {
    if (mode) input_mode_ = *mode;
    return input_mode_;
  });
}

void UiEdit::SetChangeHandler(ChangeHandler handler) {
  OnHostThread([&] { change_handler_ = std::move(handler); });
}

void UiEdit::ReleaseFont() {
  OnHostThread([&] {
    // The shared default font is never reset here.
    if (font_ != DefaultFont()) font_.reset();
  });
}

void UiEdit::NotifyChanged() {
  OnHostThread([&] {
    if (!change_handler_) return;
    // Calling a copy keeps the handler alive if it replaces change_handler_ while it runs.
    ChangeHandler handler = change_handler_;  // it may set another
    handler(Parent(), Handle());
  });
}

void UiEdit::Redraw(bool relayout) {
  OnHostThread([&] { DoRedraw(relayout); });
}

int UiEdit::HitTest(float x, float y, int& line) {
  int found_line = 0;
  const int column = OnHostThread([&] { return DoHitTest(x, y, found_line); });
  line = found_line;
  return column;
}

void UiEdit::PaintCaret(bool show, bool save) {
  OnHostThread([&] { DoPaintCaret(show, save); });
}

UiEdit::Selection UiEdit::CurrentSelection() {
  return OnHostThread([&] {
    return Selection{anchor_line_, anchor_column_, caret_line_, caret_column_};
  });
}

int UiEdit::VerticalOffset() {
  return OnHostThread([&] { return v_offset_; });
}

int UiEdit::HorizontalOffset() {
  return OnHostThread([&] { return h_offset_; });
}

RectF UiEdit::CaretRect() {
  return OnHostThread([&] { return caret_box_; });
}

RectF UiEdit::TextRect() {
  return OnHostThread([&] { return text_rect_; });
}

int UiEdit::LineCount() {
  return OnHostThread([&] { return model_.LineCount(); });
}

int UiEdit::LineHeight() {
  return OnHostThread([&] { return model_.LineHeight(); });
}

int UiEdit::TotalHeight() {
  return OnHostThread([&] { return model_.TotalHeight(); });
}

int UiEdit::FirstVisibleLine() {
  return OnHostThread([&] { return first_visible_line_; });
}

void UiEdit::StoreInsert(int position, std::string_view text) {
  model_.InsertText(position, text, MultiLine());
}

void UiEdit::StoreDelete(int a, int b) {
  model_.DeleteRange(a, b, MultiLine());
}

bool UiEdit::Focused() {
  UiHost* host = Host();
  // False when the box has no host.
  return host && host->FocusedControl() == Handle();
}

bool UiEdit::Extending() const {
  // A negative key state means Shift is down. In password mode the selection never extends.
  return ws::GetKeyState(ws::VK_SHIFT) < 0 && input_mode_ != edit::kPassword;
}

int UiEdit::CharCount(int line) const {
  return model_.CharCount(line);
}

gfx::Graphics* UiEdit::MeasuringGraphics() const {
  // Null while the box has no font or no format, so there is nothing to measure with.
  return font_ && format_.FormatHandle() ? Graphics() : nullptr;
}

}  // namespace lw
