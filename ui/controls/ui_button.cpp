/*
 * Creates and paints the push button that the toolkit draws itself. CreateButton fills the text
 * look, corner style, state and image settings on the host's thread before the control exists.
 * HandleEvent maps press, release, focus and hover events to the four looks (0–3) through Paint,
 * or through FadeTo, which arms a 4-frame transition first. Paint stores the state and lets
 * DrawBackground replace the face that DrawFace draws. It then measures the caption, lays out
 * image and caption, shifts both when pressed, and draws the focus frame unless DrawContent claims
 * it.
 */
#include "ui/controls/ui_button.h"

#include <algorithm>

#include "base/codepage.h"
#include "ui/controls/class_helpers.h"
#include "ui/controls/image_text_layout.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

constexpr int kFadeFrames = 4;
constexpr int kTransitionInterval = 60;

// The colours of one look: a colour value and an alpha each; the gradient's two take the
// host's theme colour with their alpha.
struct Look {
  uint32_t fill;
  int fill_alpha;
  int gradient_top_alpha;
  int gradient_bottom_alpha;
  int outer_alpha;   // black
  int inner_alpha;   // white
  int bottom_alpha;  // black
};
// One row per state, in state order 0–3; LookOf picks the row.
constexpr Look kLooks[] = {
    {0xECECEC, 204, 0, 102, 80, 51, 25},   // normal
    {0xECECEC, 204, 21, 153, 70, 51, 30},  // hover
    {0xECECEC, 204, 153, 21, 70, 51, 10},  // pressed
    {0xECECEC, 204, 51, 153, 80, 61, 25},  // focused
};

const Look& LookOf(int state) {
  // A state outside 0–3 falls back to row 0, e.g. state 7 draws the normal look and never reads
  // past the table.
  return kLooks[state >= 0 && state <= 3 ? state : 0];
}

}  // namespace

ControlHandle UiButton::CreateButton(uintptr_t parent, int left, int top, int width, int height,
                                     const std::string& caption, const Options& o) {
  return CreateOnHostThread(parent, [&]() -> ControlHandle {
    // A button that already exists answers its handle with every setting left as it is.
    if (Handle()) return Handle();
    text_ = ToWide(caption);
    look_.Adopt(o.text);
    // Buttons always draw in their text colour, never a contrast colour.
    look_.auto_contrast = 0;
    // The format shows the hotkey prefix, so a caption's "&" is not drawn literally.
    look_.format = MakeStringFormat(gfx::kNoWrap, gfx::StringAlignment::kNear,
                                    gfx::StringTrimming::kNone, gfx::HotkeyPrefix::kShow);
    UiHost* host = UiHost::FromWindow(static_cast<ws::Hwnd>(parent));
    // An explicit value wins; otherwise the host's corner style when `parent` is a host window,
    // and 0 when FromWindow finds no host.
    rounded_ = o.rounded.value_or(host ? host->CornerStyle() : 0);
    state_ = 0;
    image_.clear();
    image_position_ = offset_x_ = offset_y_ = image_gap_ = 0;
    return Create(parent, MakeRect(left, top, width, height), kind::kButton, o.visible.value_or(1),
                  true, 0, kTransitionInterval, 0, 0);
  });
}

void UiButton::FadeTo(int state) {
  // The transition is armed before painting so the new look is cross-faded; kTransitionFinished
  // sets it back to 0 so later paints show at once.
  Transition(kFadeFrames);
  Paint(state);
}

std::optional<ws::LResult> UiButton::HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) {
  ws::LResult preview = PreviewEvent(code, w, l);
  // A hook answer other than -1 is returned and the event is not handled here.
  if (preview != -1) return preview;
  switch (code) {
    case ev::kCreated:
      // The access key is registered once the control exists, from the caption kept at creation.
      RegisterAccessKey(*this, text_);
      break;
    case ev::kDestroyed:
      look_.format.reset();
      // The shared default font is kept; only a font of the button's own is released.
      look_.DeleteFont();
      break;
    case ev::kRedraw:
    case ev::kHostSnapshot:
      Paint();
      break;
    case ws::WM_LBUTTONDOWN:
      // Press and release looks are painted only while the button is focusable; release shows
      // hover (1), since the pointer is still over the button.
      if (CurrentFocusable()) Paint(2);
      break;
    case ws::WM_LBUTTONUP:
      if (CurrentFocusable()) Paint(1);
      break;
    case ev::kFocusGained:
      // Focus is painted at once without a fade, while losing it fades to normal even if the
      // pointer is still over the button.
      Paint(3);
      break;
    case ev::kMouseEnter:
      FadeTo(1);
      break;
    case ev::kFocusLost:
    case ev::kMouseLeave:
      FadeTo(0);
      break;
    case ev::kTransitionFinished:
      Transition(0);
      break;
    default:
      break;
  }
  return -1;
}

std::string UiButton::SetText(std::optional<std::string> caption) {
  return FromWide(SetTextWide(WideOf(caption)));
}

std::u16string UiButton::SetTextWide(std::optional<std::u16string> caption) {
  // An equal caption changes nothing; a different one re-registers the access key.
  return Setting(*this, text_, std::move(caption), {.only_when_different = true, .changed = [this] {
                                                      RegisterAccessKey(*this, text_);
                                                    }});
}

int UiButton::Rounded(std::optional<int> value) {
  return Setting(*this, rounded_, value);
}

std::vector<uint8_t> UiButton::ImageBytes(std::optional<std::vector<uint8_t>> bytes) {
  return Setting(*this, image_, bytes);
}

int UiButton::ImagePosition(std::optional<int> mode) {
  return Setting(*this, image_position_, mode);
}

int UiButton::ContentOffsetX(std::optional<int> pixels) {
  return Setting(*this, offset_x_, pixels);
}

int UiButton::ContentOffsetY(std::optional<int> pixels) {
  return Setting(*this, offset_y_, pixels);
}

int UiButton::ImageGap(std::optional<int> pixels) {
  return Setting(*this, image_gap_, pixels);
}

int UiButton::State() {
  return OnHostThread([&] { return state_; });
}

void UiButton::DrawFace(gfx::Graphics& g, const RectF& paint, uint32_t theme) const {
  const Look& look = LookOf(state_);
  const bool rounded = rounded_ != 0;
  // One pixel shorter, leaving the bottom row for the line drawn last.
  RectF r{paint.left, paint.top, paint.width, paint.height - 1};
  // With rounded corners, the fill and gradient are clipped to a radius-4 path; the clip is reset
  // before the frame lines so they are drawn whole.
  if (rounded) g.SetClip(RoundedPath(r, 4));
  g.FillPath(gfx::Brush::Solid(Argb(look.fill, look.fill_alpha)), RoundedPath(r, 3));
  // Both gradient stops are the theme colour, at alpha 153 over 21 when pressed and the reverse of
  // hover's 21 over 153.
  GradientBand(g, r, Argb(theme, look.gradient_top_alpha), Argb(theme, look.gradient_bottom_alpha),
               1);
  const gfx::Argb outer = Argb(0x000000, look.outer_alpha);
  const gfx::Argb inner = Argb(0xFFFFFF, look.inner_alpha);
  if (rounded) {
    g.ResetClip();
    DrawRounded(g, r, 3, outer);
    AdjustRect(1, 1, -2, -2, r);
    DrawRounded(g, r, 3, inner);
  } else {
    DrawFrame(g, r, outer);
    // The inner frame sits one pixel inside the outer one.
    AdjustRect(1, 1, -2, -2, r);
    DrawFrame(g, r, inner);
  }
  // The bottom row.
  g.DrawLine(MakePen(Argb(0x000000, look.bottom_alpha)), r.left, r.height + 2, r.width,
             r.height + 2);
}

void UiButton::Paint(std::optional<int> state, bool full) {
  OnHostThread([&] {
    // The state becomes current before BeginPaint, so it is kept even when painting cannot start.
    if (state) state_ = *state;
    PaintContext pc;
    if (!BeginPaint(pc, std::nullopt, full)) return;
    gfx::Graphics& g = *pc.graphics;
    const RectF& paint = pc.paint_rect;
    // The theme colour passed to the face is the host's background colour.
    if (DrawBackground(pc, state_) == 0) DrawFace(g, paint, pc.host->BackgroundColor());
    const RectF content{paint.left + 1, paint.top + 1, paint.width - 2, paint.height - 2};
    g.SetClip(content);
    std::unique_ptr<gfx::Image> picture =
        image_.empty() ? nullptr : LoadImageFromBytes(image_, false, false);
    // The caption's size: one character range over all of it.
    float text_width = 0, text_height = 0;
    // Without a font, format or text, the caption counts as 0×0, so the layout places the image
    // alone.
    if (look_.font && look_.format && !text_.empty()) {
      gfx::StringFormat format = *look_.format;
      // A copy of the format takes the one character range over the whole caption, leaving the
      // look's own format unchanged; the range's bounds give the size.
      format.ranges = {{0, static_cast<int>(text_.size())}};
      std::vector<gfx::Region> ranges =
          g.MeasureCharacterRanges(text_, *look_.font, content, format);
      if (!ranges.empty()) {
        text_width = ranges[0].Bounds().width;
        text_height = ranges[0].Bounds().height;
      }
    }
    ImageTextRects at =
        LayoutImageAndText(content, picture ? float(picture->Width()) : 0,
                           picture ? float(picture->Height()) : 0, text_width, text_height,
                           image_position_, float(offset_x_), float(offset_y_), float(image_gap_));
    // Pressed content moves one pixel right and down while keeping its size.
    if (state_ == 2) {
      AdjustRect(1, 1, 0, 0, at.text);
      AdjustRect(1, 1, 0, 0, at.image);
    }
    const int content_drawn = DrawContent(pc, state_, at.text, at.image);
    if (picture) DrawImageAt(g, picture->Frame(), at.image, false);
    // The picture is decoded from the bytes on each paint and released once drawn.
    picture.reset();
    // The contrast colour is judged over the control's rectangle in window pixels, not the paint
    // rectangle.
    if (!text_.empty()) look_.Draw(g, text_, at.text, look_.ColorOver(pc.host, CurrentRect()));
    g.ResetClip();
    // The focus frame is drawn 2 pixels in and 5 pixels shorter, only when no content hook claimed
    // it and the host names this control.
    if (content_drawn == 0 && pc.host->FocusFrameControl() == Handle()) {
      DrawFrame(g, {paint.left + 2, paint.top + 2, paint.width - 4, paint.height - 5}, 4);
    }
    EndPaint(pc);
  });
}

}  // namespace lw
