/*
 * Creates, measures and paints the label. CreateLabel fills the look, wrap, gradient, frame and
 * transition settings. kCreated and kResized measure the text, and the stored height is what
 * TextRectangle uses to place unwrapped text vertically. ChangeText, reached through SetText or
 * SetTextWide, arms an animated change when a transition style is given. The next Paint then
 * starts a transition with the stored frames and interval, and kTransitionFinished disarms it and
 * zeroes both. The format setters work through look_.format and answer defaults once it is gone.
 */
#include "ui/controls/ui_label.h"

#include "base/codepage.h"
#include "ui/controls/class_helpers.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

// The flags of a wrapping label; without kNoWrap the format wraps. WordWrap switches between these
// and kNoWrap.
constexpr int kWrapFlags =
    gfx::kNoFontFallback | gfx::kMeasureTrailingSpaces | gfx::kLineLimit | gfx::kNoClip;
// Used when a transition style is given without frames or an interval.
constexpr int kDefaultTextFrames = 5;
constexpr int kDefaultTextInterval = 60;

}  // namespace

ControlHandle UiLabel::CreateLabel(uintptr_t parent, int left, int top, int width, int height,
                                   const std::string& text, const Options& o) {
  return CreateOnHostThread(parent, [&]() -> ControlHandle {
    // A label that already exists answers its handle with every setting left as it is.
    if (Handle()) return Handle();
    look_.Adopt(o.text);
    look_.format =
        MakeStringFormat(gfx::kNoWrap, o.alignment, o.trimming, gfx::HotkeyPrefix::kNone);
    // Word wrap replaces all of the format's flags, not just kNoWrap.
    if (o.word_wrap) look_.format->flags = kWrapFlags;
    vertical_alignment_ = 1;
    text_ = ToWide(text);
    gradient_mode_ = o.gradient_mode;
    gradient_color1_ = o.gradient_color1;
    gradient_color2_ = o.gradient_color2;
    word_wrap_ = o.word_wrap;
    look_.auto_contrast = o.auto_contrast;
    frame_style_ = o.frame_style;
    // Text changes show at once until one is made with a transition style.
    animate_text_change_ = false;
    text_transition_interval_ = kDefaultTextInterval;
    text_transition_frames_ = kDefaultTextFrames;
    return Create(parent, MakeRect(left, top, width, height), kind::kLabel, o.visible.value_or(1),
                  false, 0, 0, 0, 0);
  });
}

std::optional<ws::LResult> UiLabel::HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) {
  ws::LResult preview = PreviewEvent(code, w, l);
  if (preview != -1) return preview;
  switch (code) {
    case ev::kCreated:
      // Measured before the OnCreated hook runs, so the hook sees the sizes.
      MeasureText();
      OnCreated();
      break;
    case ev::kDestroyed:
      text_.clear();
      look_.glow = 0;
      look_.DeleteFont();
      look_.format.reset();
      break;
    case ev::kRedraw:
      Paint();
      break;
    case ev::kFocusGained:
    case ev::kFocusLost:
      if (CurrentFocusable()) Paint();
      break;
    case ev::kResized:
      // An unwrapped label is measured across its current width, so a resize measures again.
      MeasureText();
      break;
    case ev::kHostSnapshot:
      // Only an automatic colour depends on the host's background.
      if (look_.auto_contrast) Paint();
      break;
    case ev::kTransitionFinished:
      // Later changes show at once again, until the next animated one.
      animate_text_change_ = false;
      // Zeroed here; the next ChangeText with a style sets both again.
      text_transition_interval_ = 0;
      text_transition_frames_ = 0;
      Transition(0, 0);
      break;
    default:
      break;
  }
  return -1;
}

void UiLabel::MeasureText() {
  OnHostThread([&] {
    if (word_wrap_) {
      // Wrapped text is measured in an empty layout rectangle, not the label's width.
      look_.Measure(Graphics(), text_, RectF{}, measured_width_, measured_height_);
    } else {
      // Unwrapped text is measured across the current rectangle with no inset, one font height
      // high.
      look_.MeasureLine(Graphics(), text_, CurrentRect(), 0, measured_width_, measured_height_);
    }
  });
}

std::u16string UiLabel::ChangeText(std::u16string text, std::optional<int> style,
                                   std::optional<int> frames, std::optional<int> interval) {
  // A styled change is animated even when the text is the same.
  if (style) {
    animate_text_change_ = true;
    TransitionStyle(*style);
    text_transition_frames_ = frames.value_or(kDefaultTextFrames);
    text_transition_interval_ = interval.value_or(kDefaultTextInterval);
  } else {
    animate_text_change_ = false;
    // Without a style, the same text returns early with no measuring or repaint.
    if (text == text_) return text_;
  }
  text_ = std::move(text);
  MeasureText();
  Repaint();
  return text_;
}

std::string UiLabel::SetText(std::optional<std::string> text, std::optional<int> style,
                             std::optional<int> frames, std::optional<int> interval) {
  return OnHostThread([&] {
    // With no text given, the call only reads the current text, converted to GBK.
    if (text) ChangeText(ToWide(*text), style, frames, interval);
    return FromWide(text_);
  });
}

std::u16string UiLabel::SetTextWide(std::optional<std::u16string> text, std::optional<int> style,
                                    std::optional<int> frames, std::optional<int> interval) {
  return OnHostThread([&] {
    if (text) ChangeText(std::move(*text), style, frames, interval);
    return text_;
  });
}

gfx::Argb UiLabel::GradientColor1(std::optional<gfx::Argb> color) {
  return Setting(*this, gradient_color1_, color);
}

gfx::Argb UiLabel::GradientColor2(std::optional<gfx::Argb> color) {
  return Setting(*this, gradient_color2_, color);
}

int UiLabel::GradientMode(std::optional<int> mode) {
  return Setting(*this, gradient_mode_, mode);
}

int UiLabel::VerticalAlignment(std::optional<int> value) {
  return Setting(*this, vertical_alignment_, value);
}

uint32_t UiLabel::FrameStyle(std::optional<uint32_t> style) {
  return Setting(*this, frame_style_, style);
}

gfx::StringTrimming UiLabel::Trimming(std::optional<gfx::StringTrimming> trimming) {
  return OnHostThread([&] {
    // Without a format (after destruction) the setting is ignored and kNone is answered.
    if (!look_.format) return gfx::StringTrimming::kNone;
    if (trimming) {
      look_.format->trimming = *trimming;
      Repaint();
    }
    return look_.format->trimming;
  });
}

gfx::StringAlignment UiLabel::Alignment(std::optional<gfx::StringAlignment> alignment) {
  return OnHostThread([&] {
    if (!look_.format) return gfx::StringAlignment::kNear;
    if (alignment) {
      look_.format->alignment = *alignment;
      Repaint();
    }
    return look_.format->alignment;
  });
}

void UiLabel::SetFormatFlags(int flags) {
  // Shared by FormatFlags and WordWrap; nothing happens without a format.
  if (!look_.format) return;
  look_.format->flags = flags;
  Repaint();
}

int UiLabel::FormatFlags(std::optional<int> flags) {
  return OnHostThread([&] {
    if (flags) SetFormatFlags(*flags);
    return look_.format ? look_.format->flags : 0;
  });
}

int UiLabel::WordWrap(std::optional<int> wrap) {
  return OnHostThread([&] {
    if (wrap) {
      word_wrap_ = *wrap;
      // word_wrap_ is stored even when there is no format to take the flags.
      SetFormatFlags(word_wrap_ ? kWrapFlags : gfx::kNoWrap);
    }
    return word_wrap_;
  });
}

int UiLabel::MeasuredWidth() {
  return OnHostThread([&] { return measured_width_; });
}

int UiLabel::TextWidth() {
  return OnHostThread([&] {
    int width = 0, height = 0;
    // Measured fresh on each call, apart from measured_width_; 0 when Measure does nothing.
    look_.Measure(Graphics(), text_, RectF{}, width, height);
    return width;
  });
}

int UiLabel::MeasuredHeight() {
  return OnHostThread([&] { return measured_height_; });
}

RectF UiLabel::TextRectangle(const RectF& paint, int vertical_alignment, bool word_wrap,
                             float measured_height, float font_height) {
  RectF inner{paint.left + 2, paint.top + 2, paint.width - 4, paint.height - 4};
  // With wrap the height is the label's plus a line and 3, e.g. 40 + 15 + 3 = 58; the clip in
  // Paint bounds what shows.
  if (word_wrap) return {inner.left, inner.top, inner.width, paint.height + font_height + 3};
  RectF r{inner.left, inner.top, inner.width, measured_height};
  if (vertical_alignment == 0) {
    // E.g. inner top 2, inner height 36, text 15 high: top 4 at 0, 2 + 36 − 15 − 2 = 21 at 2, and
    // 2 + 10.5 = 12.5 in the middle.
    r.top = inner.top + 2;
  } else if (vertical_alignment == 2) {
    r.top = inner.top + inner.height - measured_height - 2;
  } else {
    r.top = inner.top + (inner.height - measured_height) / 2;
  }
  return r;
}

void UiLabel::Paint() {
  OnHostThread([&] {
    // An animated change: end-paint starts the transition.
    if (animate_text_change_) Transition(text_transition_frames_, text_transition_interval_);
    PaintContext pc;
    if (!BeginPaint(pc)) return;
    gfx::Graphics& g = *pc.graphics;
    const RectF& paint = pc.paint_rect;
    // The frame is drawn first, so the gradient lies over it.
    if (frame_style_ != 0) DrawFrame(g, paint, frame_style_);
    // Mode -1 skips the gradient; the default mode 0 with both colours 0 draws it fully
    // transparent.
    if (gradient_mode_ != -1)
      GradientBand(g, paint, gradient_color1_, gradient_color2_, gradient_mode_);
    if (!text_.empty()) {
      // Text is clipped 2 pixels in from each side, the same inner rectangle TextRectangle uses.
      g.SetClip(RectF{paint.left + 2, paint.top + 2, paint.width - 4, paint.height - 4});
      const gfx::Argb color = look_.ColorOver(pc.host, CurrentRect());
      const RectF text_rect = TextRectangle(paint, vertical_alignment_, word_wrap_ != 0,
                                            float(measured_height_), look_.FontHeight());
      BeforeDrawText(text_rect);
      look_.Draw(g, text_, text_rect, color);
      g.ResetClip();
      // The focus frame is drawn only for a label with text, and only when the host names this
      // control.
      if (pc.host->FocusFrameControl() == Handle()) DrawFrame(g, paint, 4);
    }
    EndPaint(pc);
  });
}

}  // namespace lw
