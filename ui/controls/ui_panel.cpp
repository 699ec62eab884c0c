/*
 * Creates a group-frame control on the host's thread and keeps its caption, colours and text look.
 * The created and resized events measure the caption into caption_width_ and caption_height_.
 * Paint reads those two to place the caption and to lower the frame's top by half the caption's
 * height. The setters go through Setting, and only a change of caption measures it again.
 */
#include "ui/controls/ui_panel.h"

#include <cmath>

#include "base/codepage.h"
#include "ui/controls/class_helpers.h"
#include "ui/core/draw_helpers.h"
#include "ui/core/ui_host.h"

namespace lw {

ControlHandle UiPanel::CreatePanel(uintptr_t parent, int left, int top, int width, int height,
                                   const std::string& caption, const Options& o) {
  return CreateOnHostThread(parent, [&]() -> ControlHandle {
    // A second call on a created panel returns at once, so none of the options below replace the
    // first ones.
    if (Handle()) return Handle();
    caption_ = ToWide(caption);
    caption_alignment_ = o.caption_alignment;
    look_.Adopt(o.text);
    look_.format =
        MakeStringFormat(gfx::kNoWrap, gfx::StringAlignment::kNear,
                         gfx::StringTrimming::kEllipsisCharacter, gfx::HotkeyPrefix::kNone);
    background_color_ = o.background_color;
    border_color_ = o.border_color.value_or(Argb(0x000000, 80));
    UiHost* host = UiHost::FromWindow(static_cast<ws::Hwnd>(parent));
    rounded_ = o.rounded.value_or(host ? host->CornerStyle() : 0);
    // These stay zero until the created event measures the caption, so a paint before that puts
    // the frame's top one pixel below the control's top.
    caption_width_ = caption_height_ = 0;
    return Create(parent, MakeRect(left, top, width, height), kind::kPanel, o.visible.value_or(1),
                  false, 0, 0, 0, 0);
  });
}

std::optional<ws::LResult> UiPanel::HandleEvent(uint32_t code, ws::WParam, ws::LParam) {
  switch (code) {
    case ev::kCreated:
    case ev::kResized:
      MeasureCaption();
      break;
    case ev::kDestroyed:
      look_.DeleteFont();
      look_.format.reset();
      break;
    case ev::kRedraw:
      Paint();
      break;
    default:
      break;
  }
  return -1;
}

void UiPanel::MeasureCaption() {
  OnHostThread([&] {
    look_.MeasureLine(Graphics(), caption_, CurrentRect(), 8, caption_width_, caption_height_);
  });
}

std::string UiPanel::SetCaption(std::optional<std::string> caption) {
  return FromWide(SetCaptionWide(WideOf(caption)));
}

std::u16string UiPanel::SetCaptionWide(std::optional<std::u16string> caption) {
  // An equal caption is left alone and not measured; a different one is stored and then measured
  // by the changed callback.
  return Setting(*this, caption_, std::move(caption),
                 {.only_when_different = true, .changed = [this] { MeasureCaption(); }});
}

gfx::Argb UiPanel::TextColor(std::optional<gfx::Argb> color) {
  return Setting(*this, look_.color, color);
}

gfx::Argb UiPanel::BackgroundColor(std::optional<gfx::Argb> color) {
  return Setting(*this, background_color_, color);
}

int UiPanel::CaptionAlignment(std::optional<int> value) {
  return Setting(*this, caption_alignment_, value);
}

uint32_t UiPanel::BorderColor(std::optional<uint32_t> color) {
  return Setting(*this, border_color_, color);
}

int UiPanel::CaptionWidth() {
  return OnHostThread([&] { return caption_width_; });
}

int UiPanel::CaptionHeight() {
  return OnHostThread([&] { return caption_height_; });
}

RectF UiPanel::CaptionRectangle(float frame_width, float caption_width, float caption_height,
                                int alignment) {
  float x = 8;
  if (alignment == 1) {
    // Centred: frame 200 wide, caption 60 wide gives trunc((200 − 14 − 60) / 2 + 8) = 71.
    x = std::trunc((frame_width - 14 - caption_width) / 2 + 8);
  } else if (alignment != 0) {
    // Any alignment other than 0 or 1 is right-aligned: frame 200, caption 60 gives 132.
    x = std::trunc(frame_width - 8 - caption_width);
  }
  // The width is one pixel less than the measured caption: this is the gap cut in the border,
  // while the text itself gets more room in Paint.
  return {x, 2, caption_width - 1, caption_height};
}

void UiPanel::Paint() {
  OnHostThread([&] {
    PaintContext pc;
    if (!BeginPaint(pc)) return;
    gfx::Graphics& g = *pc.graphics;
    const RectF& paint = pc.paint_rect;
    // The border's top runs through the middle of the caption.
    const float gap = std::trunc(float(caption_height_) / 2);
    // The frame is one pixel inside the paint area on every side, with its top lowered by the gap.
    const RectF frame{paint.left + 1, paint.top + gap + 1, paint.width - 2, paint.height - gap - 2};
    RectF caption = CaptionRectangle(frame.width, float(caption_width_), float(caption_height_),
                                     caption_alignment_);
    const bool rounded = rounded_ != 0;
    // The rounded outline is built once and serves both the fill and the border.
    const gfx::Path outline = rounded ? RoundedPath(frame, 6) : gfx::Path();
    if (background_color_ != 0) {
      const gfx::Brush fill = gfx::Brush::Solid(background_color_);
      if (rounded) {
        g.FillPath(fill, outline);
      } else {
        g.SetClip(frame);
        // The square fill is clipped to the frame and drawn one pixel short on the right and
        // bottom.
        g.FillRectangle(fill, {frame.left, frame.top, frame.width - 1, frame.height - 1});
      }
    }
    g.SetClip(frame);
    // Clipping to the frame less the caption rectangle keeps the border line from being drawn
    // behind the caption.
    g.SetClip(caption, gfx::CombineMode::kExclude);
    if (rounded) {
      g.DrawPath(MakePen(border_color_), outline);
    } else {
      DrawFrame(g, frame, border_color_);
    }
    // The clip is reset before the text, since the caption lies in the area just excluded.
    g.ResetClip();
    // The text box ends up 4 pixels wider than the measured caption, giving room before the
    // ellipsis trimming cuts it.
    caption.width += 5;
    look_.Draw(g, caption_, caption, look_.color);
    EndPaint(pc);
  });
}

}  // namespace lw
