// The host's painting: the full render of background, frame and controls, the redraw of a
// rectangle, composing the controls' images (opacity, disabled dimming, repaint transitions),
// presenting, the fade-in, and the show and close animations.
#include <algorithm>
#include <cmath>

#include "ui/core/draw_helpers.h"
#include "ui/core/toolkit.h"
#include "ui/core/ui_caption_button.h"
#include "ui/core/ui_control.h"
#include "ui/core/ui_host.h"

namespace lw {
namespace {

// Returns the smallest integer rectangle, as left, top, right and bottom, that holds `r`: edges
// are floored and far edges ceiled, so {2.5, 1.2, 3, 4} becomes {2, 1, 6, 6}.
RectI Covering(const RectF& r) {
  return {static_cast<int>(std::floor(r.left)), static_cast<int>(std::floor(r.top)),
          static_cast<int>(std::ceil(r.left + r.width)),
          static_cast<int>(std::ceil(r.top + r.height))};
}

// Waits `ms` while the window's messages are served (the host is busy meanwhile).
void WaitServing(uint64_t ms) {
  ws::ProcessMessagesUntil(ws::GetTickCount() + ms);
}

}  // namespace

void UiHost::QueueRedraw(const RectF& rect, int mode) {
  RequireHostThread("QueueRedraw");
  queue_.Add(rect, mode);
}

// Shows `bitmap` fully opaque. A window that is not layered also keeps a copy of the presented
// part in `shown_`, so that a later fade-in can blend over what the screen holds.
void UiHost::PresentBitmap(const gfx::Bitmap& bitmap, std::optional<RectI> rect) {
  ws::PresentFrame(window_, bitmap, rect, 255);
  // Presenting `shown_` itself would copy it onto itself, so that case stops here.
  if (Layered() || &bitmap == &shown_) return;
  // Without per-pixel alpha the window keeps what it was given: the fade-in blends over it.
  if (!Fits(shown_)) shown_ = Surface(width_, height_);
  // With no rectangle given, the whole window was presented and is copied.
  RectI r = rect.value_or(RectI{0, 0, width_, height_});
  RectF part{float(r.left), float(r.top), float(r.width()), float(r.height())};
  gfx::Graphics g(shown_);
  // Source copy makes transparent pixels replace what `shown_` held instead of blending over it.
  g.SetCompositingMode(gfx::CompositingMode::kSourceCopy);
  g.DrawImage(bitmap, part, part);
}

// Dropped while an animation runs or before a frame exists. Layered windows and calls without a
// rectangle ask for the whole window. Other calls ask for the integer rectangle covering `rect`,
// which the pacer merges with earlier requests.
void UiHost::Present(std::optional<RectF> rect) {
  RequireHostThread("Present");
  if (busy_ || frame_.IsNull()) return;
  pacer_.Request(Layered() || !rect ? std::nullopt : std::optional<RectI>(Covering(*rect)));
}

void UiHost::PresentDue() {
  // An animation that runs shows the frame itself when it ends.
  if (busy_) {
    // The pending present is not lost: the timer is armed again for one more refresh interval.
    pacer_.Retry();
    return;
  }
  pacer_.Due();
}

// Recomposes `rect` of the frame: the clip becomes the frame's clip region, when there is one, cut
// to `rect`. The saved background is copied in, and the controls are drawn over it. Nothing
// happens while busy or before graphics exist.
void UiHost::RedrawRect(const RectF& rect, bool present) {
  RequireHostThread("RedrawRect");
  if (busy_ || !graphics_) return;
  gfx::Graphics& g = *graphics_;
  if (clip_region_) {
    g.SetClip(*clip_region_);
  } else {
    g.ResetClip();
  }
  g.SetClip(rect, gfx::CombineMode::kIntersect);
  // The background erases what the controls drew there before.
  g.SetCompositingMode(gfx::CompositingMode::kSourceCopy);
  g.DrawImage(background_, rect, rect);
  g.SetCompositingMode(gfx::CompositingMode::kSourceOver);
  // Source over lets each control's image blend onto the background just restored.
  ComposeWithin(first_control_, rect);
  g.ResetClip();
  if (present) Present(rect);
}

// Draws each visible sibling that overlaps `rect`, then its children, clipped to its own
// rectangle, in the same pass. Only a visibility of exactly 1 counts. The next sibling is read
// before any event is dispatched for the current control.
void UiHost::ComposeWithin(ControlHandle first, const RectF& rect) {
  gfx::Graphics& g = *graphics_;
  for (ControlHandle h = first; h;) {
    UiControl* c = UiControl::FromHandle(h);
    if (!c) break;
    ControlHandle next = c->NextSibling();
    if (c->CurrentVisible() == 1 && RectsOverlap(c->CurrentRect(), rect)) {
      // The clip is saved before drawing, so the children's narrower clip can be undone
      // afterwards.
      gfx::Graphics::ClipState saved = g.GetClip();
      int opacity = c->CurrentOpacity();
      // A transition is running only while both its interval and frame count are nonzero and the
      // last frame has not been reached.
      bool transition = c->TransitionInterval() && c->TransitionFrames() &&
                        c->TransitionFrame() != c->TransitionFrames();
      // A disabled control is never drawn with a transition, even while one is running.
      if (c->CurrentDisabled()) {
        // A handler answering -1 halves the opacity, so 255 becomes 127.
        if (DispatchEvent(h, ev::kDisabledOpacityQuery, 0, 1) == -1) opacity /= 2;
        DrawImageAlpha(g, c->Image(), c->CurrentRect(), opacity);
      } else if (transition) {
        TransitionContext tc;
        tc.frame = &frame_;
        tc.frame_graphics = &g;
        tc.scratch = &Scratch();
        tc.scratch_graphics = &ScratchGraphics();
        tc.new_image = &c->Image();
        tc.previous_image = &c->PreviousImage();
        tc.rect = c->CurrentRect();
        tc.clip_bounds = g.VisibleClipBounds();
        tc.transition_frame = c->TransitionFrame();
        tc.frames = c->TransitionFrames();
        // The control's handler may draw the transition itself from the context. An answer below 1
        // leaves the drawing to the built-in styles.
        if (DispatchEvent(h, ev::kDrawTransition, 0, reinterpret_cast<ws::LParam>(&tc)) < 1) {
          DrawTransition(*c, float(opacity));
        }
      } else {
        DrawImageAlpha(g, c->Image(), c->CurrentRect(), opacity);
      }
      if (c->FirstChild()) {
        g.SetClip(c->CurrentRect(), gfx::CombineMode::kIntersect);
        ComposeWithin(c->FirstChild(), rect);
        g.SetClip(saved);
      }
    }
    h = next;
  }
}

// Draws frame f of n of a control's repaint transition. Style 0 cross-fades, 1 and 2 slide
// vertically, and every other style slides horizontally. The frame count is taken as at least 1,
// so the step sizes never divide by zero.
void UiHost::DrawTransition(UiControl& c, float opacity) {
  gfx::Graphics& g = *graphics_;
  const RectF r = c.CurrentRect();
  const int f = c.TransitionFrame(), n = std::max(1, c.TransitionFrames());
  const gfx::Bitmap& before = c.PreviousImage();
  const gfx::Bitmap& after = c.Image();
  const float o = opacity / 255.0f;
  switch (c.TransitionStyle()) {
    case 0: {
      // Cross-fade: the old image on the frame, the new one on a copy, the copy blended back.
      RectF bounds = g.VisibleClipBounds();
      EnsureScratch();
      gfx::Bitmap& scratch = Scratch();
      gfx::Graphics& s = ScratchGraphics();
      s.ResetClip();
      s.SetCompositingMode(gfx::CompositingMode::kSourceCopy);
      s.DrawImage(frame_, bounds, bounds);
      s.SetCompositingMode(gfx::CompositingMode::kSourceOver);
      s.SetClip(bounds);
      s.DrawImage(after, r, o);
      s.ResetClip();
      if (!before.IsNull()) g.DrawImage(before, r, o);
      // The copy is blended back in proportion to progress: with f=3, n=10 and full opacity, at
      // 0.3.
      g.DrawImage(scratch, bounds, bounds, o * float(f) / float(n));
      return;
    }
    case 1:
    case 2: {
      // With a height of 50, n=10 and f=3, the step is 3 × 5 = 15. Style 1 moves the old image
      // down 15 and draws the new one directly above it at top −35. Style 2 moves both the other
      // way. Slides ignore opacity.
      const float step = float(f) * std::floor(r.height / float(n));
      const float dir = c.TransitionStyle() == 1 ? 1.0f : -1.0f;
      const float old_top = r.top + dir * step;
      if (!before.IsNull()) g.DrawImage(before, r.left, old_top);
      g.DrawImage(after, r.left, old_top - dir * r.height);
      return;
    }
    default: {
      // The same as the vertical slide across the width: style 3 moves the images right, any other
      // style left.
      const float step = float(f) * std::floor(r.width / float(n));
      const float dir = c.TransitionStyle() == 3 ? 1.0f : -1.0f;
      const float old_left = r.left + dir * step;
      if (!before.IsNull()) g.DrawImage(before, old_left, r.top);
      g.DrawImage(after, old_left - dir * r.width, r.top);
      return;
    }
  }
}

// Composes every visible control and its children, with no rectangle test. Unless `no_refresh` is
// set, each control first receives a snapshot event. The control is then looked up again from its
// handle, and the walk stops if the handler removed it.
void UiHost::ComposeAll(ControlHandle first, bool no_refresh) {
  gfx::Graphics& g = *graphics_;
  for (ControlHandle h = first; h;) {
    UiControl* c = UiControl::FromHandle(h);
    if (!c) break;
    ControlHandle next = c->NextSibling();
    if (c->CurrentVisible() == 1) {
      if (!no_refresh) DispatchEvent(h, ev::kHostSnapshot, 0, 0);
      c = UiControl::FromHandle(h);
      if (!c) break;
      int opacity = c->CurrentOpacity();
      if (c->CurrentDisabled() && DispatchEvent(h, ev::kDisabledOpacityQuery, 0, 1) == -1)
        opacity /= 2;
      DrawImageAlpha(g, c->Image(), c->CurrentRect(), opacity);
      if (c->FirstChild()) {
        gfx::Graphics::ClipState saved = g.GetClip();
        g.SetClip(c->CurrentRect(), gfx::CombineMode::kIntersect);
        ComposeAll(c->FirstChild(), no_refresh);
        g.SetClip(saved);
      }
    }
    h = next;
  }
}

// Rebuilds the whole frame: the background fill or picture, the border, the window region or
// shadow, and then every control. `busy_` holds off redraws and presents meanwhile. The return
// value is always 1, including when no graphics exist.
int UiHost::RenderBackground(std::optional<std::span<const uint8_t>> image, int64_t color,
                             int present_mode, bool no_refresh) {
  RequireHostThread("RenderBackground");
  if (!graphics_) return 1;
  busy_ = true;
  const int w = width_, h = height_;
  // A different host named as skin source lends its color. Otherwise newly given image bytes
  // replace the picture, and the picture's average color becomes the background color.
  if (UiHost* skin = FromWindow(skin_source_); skin && skin != this) {
    background_color_ = skin->BackgroundColor();
  } else if (image) {
    background_image_ = LoadImageFromBytes(*image, false, false);
    if (background_image_) background_color_ = AverageColor(background_image_->Frame());
  }
  // An explicit color other than −1 overrides both.
  if (color != -1) background_color_ = static_cast<uint32_t>(color);
  const bool layered = Layered();
  // A fade-in blends the new look over the old: a layered window keeps a copy of the old
  // frame for it, any other window blends over what it shows.
  if (present_mode == 1 && layered) snapshot_ = frame_;

  gfx::Graphics& g = *graphics_;
  g.ResetClip();
  const RectF inner{5, 5, float(w - 10), float(h - 10)};
  g.Clear(0);
  const gfx::Bitmap* picture = BackgroundImage();
  // Corner style 1 draws no frame, 0 a square frame, and any other value a rounded one.
  const bool framed = corner_style_ != 1;
  const bool rounded = corner_style_ != 0;
  if (!framed) {
    if (picture) {
      if (nine_grid_.empty()) {
        g.DrawImage(*picture, 0, 0);
      } else {
        // The nine-grid margins become the picture's center cell: a 100×80 picture with margins of
        // 10 gives {10, 10, 80, 60}.
        RectF grid{float(nine_grid_.left), float(nine_grid_.top),
                   picture->LogicalWidth() - float(nine_grid_.left + nine_grid_.right),
                   picture->LogicalHeight() - float(nine_grid_.top + nine_grid_.bottom)};
        DrawNineGrid(g, *picture, {0, 0, float(w), float(h)}, grid);
      }
    }
  } else {
    g.SetClip(RoundRectRegion(w, h, 6, rounded ? 4 : 0, rounded));
    if (picture) {
      g.Clear(Argb(background_color_, 255));
      const RectF natural{0, 0, picture->LogicalWidth(), picture->LogicalHeight()};
      // Placement 1 stretches the picture into the area inset by 5 pixels, 2 centers it at its own
      // size, and 0 puts it at (5, 5). Any other placement leaves only the color fill.
      if (placement_ == 1) {
        g.DrawImage(*picture, inner);
      } else if (placement_ == 2) {
        RectF at{std::round((float(w) - natural.width) / 2),
                 std::round((float(h) - natural.height) / 2), natural.width, natural.height};
        g.DrawImage(*picture, at);
        if (edge_highlight_) EdgeFade(g, at, background_color_, 100, Edges{true, true, true, true});
      } else if (placement_ == 0) {
        RectF at{5, 5, natural.width, natural.height};
        g.DrawImage(*picture, at);
        if (edge_highlight_)
          EdgeFade(g, at, background_color_, 100, Edges{false, false, true, true});
      }
      if (layered) {
        // The frame is copied first because it is both the source and the target of the redraw at
        // the window's opacity.
        gfx::Bitmap copy = frame_;
        g.Clear(0);
        DrawImageAlpha(g, copy, {0, 0, float(w), float(h)}, opacity_);
      }
    } else {
      g.Clear(Argb(background_color_, layered ? opacity_ : 255));
    }
  }
  // A custom background painter draws after the fill and before the border.
  if (routines_.background_painter) routines_.background_painter(window_, g, w, h);
  if (framed) {
    // The border is two lines: a dark outer one, then a lighter one 1 pixel inside.
    RectF border{6, 6, float(w - 12), float(h - 12)};
    if (rounded) {
      DrawRounded(g, border, 7, Argb(0x606060, 204));
      AdjustRect(1, 1, -2, -2, border);
      DrawRounded(g, border, 6, Argb(0xFFFFFF, 102));
    } else {
      DrawFrame(g, border, Argb(0x606060, 204));
      AdjustRect(1, 1, -2, -2, border);
      DrawFrame(g, border, Argb(0xFFFFFF, 102));
    }
    g.ResetClip();
    if (!layered) {
      // A window that is not layered gets its shape from a window region. A layered one may get a
      // shadow instead, with −1 meaning color 0.
      SetWindowRoundRegion(window_, width_, height_, 6, rounded ? 5 : 0, rounded);
    } else if (frame_flags_ & frame::kShadow) {
      DrawShadow(g, inner, rounded, shadow_color_ == -1 ? 0 : static_cast<uint32_t>(shadow_color_));
    }
  }
  // The frame without controls is kept as the background that `RedrawRect` copies back.
  background_ = frame_;
  if (framed) {
    // The clip region is stored so that `RedrawRect` clips to the same shape.
    clip_region_ = RoundRectRegion(w, h, 7, rounded ? 3 : 0, rounded);
    g.SetClip(*clip_region_);
  } else {
    clip_region_.reset();
  }
  queue_.Bind(window_, this, graphics_.get());
  LayoutCaption();
  ComposeAll(first_control_, no_refresh);
  if (framed) g.ResetClip();
  // Cleared before the present below, which would otherwise be dropped.
  busy_ = false;
  // Blur behind: no desktop compositor service to ask here, so nothing to set.
  if (present_mode == 0) {
    Present();
  } else if (present_mode == 1) {
    // The fade-in stays busy until its last tick, so other presents cannot interrupt it.
    busy_ = true;
    fade_alpha_ = 0;
    // The timer finds the host by its handle: one that has gone is not reached.
    ws::SetTimer(window_, handle_, 50,
                 [handle = handle_](ws::Hwnd, ws::Message, uintptr_t, uint32_t) {
                   if (UiHost* host = FromHandle(handle)) host->FadeInTick();
                 });
  }
  return 1;
}

void UiHost::FadeInTick() {
  if (!previous_proc_set_ || frame_.IsNull()) return;
  // Adds 51 per tick, so the fade takes five 50 ms ticks: 51, 102, 153, 204 and 255.
  fade_alpha_ = std::min(255, fade_alpha_ + 51);
  // Each step blends over the last: 20, 52, 81, 96 and 100 % of the new look.
  gfx::Bitmap& target = Layered() ? snapshot_ : shown_;
  if (!Fits(target)) target = Surface(width_, height_);
  {
    gfx::Graphics g(target);
    g.DrawImage(frame_, {0, 0, float(width_), float(height_)}, float(fade_alpha_) / 255.0f);
  }
  PresentBitmap(target, std::nullopt);
  // On the last tick, the timer stops and the old frame's copy is dropped. The real frame is then
  // presented through the pacer.
  if (fade_alpha_ >= 255) {
    ws::KillTimer(window_, handle_);
    snapshot_ = gfx::Bitmap();
    busy_ = false;
    Present();
  }
}

// Effect 0 shows the window at once. Any other effect animates for the given duration, 200 ms by
// default.
void UiHost::Show(int effect, std::optional<int> duration_ms) {
  RequireHostThread("Show");
  ws::ProcessPendingMessages();
  if (effect == 0) {
    // The window comes on the screen with its latest frame, not with one that a burst of
    // changes (a menu's entries, say) has left waiting for the display's next refresh.
    if (pacer_.Waiting() && !busy_) pacer_.Due();
    ws::ShowWindow(window_, ws::SW_SHOWNORMAL);
    return;
  }
  ShowAnimated(effect, duration_ms.value_or(200));
}

void UiHost::ShowAnimated(int effect, int duration) {
  if (!Layered()) {
    ws::SetExStyle(window_, ws::GetExStyle(window_) | ws::WS_EX_LAYERED);
    bool rounded = corner_style_ != 0;
    SetWindowRoundRegion(window_, width_, height_, 6, rounded ? 5 : 0, rounded);
  }
  busy_ = true;
  const int w = width_, h = height_;
  gfx::Bitmap temp = Surface(w, h);
  gfx::Graphics g(temp);
  // A fully transparent bitmap is presented before the window is shown, so the window appears
  // empty.
  g.Clear(0x00FFFFFF);
  PresentBitmap(temp, std::nullopt);
  ws::ShowWindow(window_, ws::SW_SHOWNORMAL);
  const RectF whole{0, 0, float(w), float(h)};
  // Each frame's wait counts from when the frame before began, so that drawing and presenting
  // a frame does not stretch the effect.
  uint64_t next = ws::GetTickCount();
  // Ten frames, with alpha rising from 0 at i=1 to 225/255 at i=10. The full frame is drawn after
  // the loop.
  for (int i = 1; i <= 10; ++i) {
    const float a = float(25 * (i - 1)) / 255.0f;
    g.Clear(0);
    if (effect == 1) {
      g.DrawImage(frame_, whole, a);
    } else if (effect == 7) {
      // The zoom inset is (10 − i) × floor(w / 100): for w=400, it is 36 pixels at i=1 and 0 at
      // i=10.
      float dx = float((10 - i) * static_cast<int>(std::floor(0.1 * w / 10)));
      float dy = float((10 - i) * static_cast<int>(std::floor(0.1 * h / 10)));
      g.DrawImage(frame_, {dx, dy, float(w) - 2 * dx, float(h) - 2 * dy}, a);
    } else {
      // A wipe: the revealed part at a(i), then a soft edge 100 pixels deep fading to 0.
      const bool horizontal = effect == 3 || effect == 4;
      const int extent = horizontal ? w : h;
      // For a width of 400, the wipe reveals 40 more pixels each frame. Effects 3 and 5 start from
      // the left or top edge.
      const int revealed = std::min(extent, i * (extent / 10));
      const bool from_start = effect == 3 || effect == 5;
      auto line = [&](int k, float alpha) {
        int at = from_start ? k : extent - 1 - k;
        RectF part =
            horizontal ? RectF{float(at), 0, 1, float(h)} : RectF{0, float(at), float(w), 1};
        g.DrawImage(frame_, part, part, alpha);
      };
      RectF solid =
          horizontal ? RectF{from_start ? 0.0f : float(w - revealed), 0, float(revealed), float(h)}
                     : RectF{0, from_start ? 0.0f : float(h - revealed), float(w), float(revealed)};
      if (revealed > 0) g.DrawImage(frame_, solid, solid, a);
      for (int k = revealed; k < std::min(extent, revealed + 100); ++k) {
        line(k, a * (1.0f - float(k - revealed) / 100.0f));
      }
    }
    PresentBitmap(temp, std::nullopt);
    // The zoom waits 10 ms at i=1, falling to 1 ms at i=10. The other effects wait a tenth of the
    // duration per frame.
    next += static_cast<uint64_t>(effect == 7 ? std::min(11 - i, 10) : duration / 10);
    ws::ProcessMessagesUntil(next);
  }
  g.Clear(0);
  g.DrawImage(frame_, whole);
  PresentBitmap(temp, std::nullopt);
  busy_ = false;
  Present();
  // Busy is cleared before the present so it is not dropped. The window is then invalidated for a
  // repaint.
  ws::InvalidateRect(window_);
}

void UiHost::PlayCloseEffect() {
  const int w = width_, h = height_;
  // Does nothing without a size or a frame. After the effect, the window is left fully transparent
  // but not hidden.
  if (w <= 0 || h <= 0 || frame_.IsNull()) return;
  gfx::Bitmap temp = Surface(w, h);
  gfx::Graphics g(temp);
  g.DrawImage(frame_, 0, 0);
  if (!Layered()) ws::SetExStyle(window_, ws::GetExStyle(window_) | ws::WS_EX_LAYERED);
  PresentBitmap(temp, std::nullopt);
  busy_ = true;
  const int effect = close_effect_;
  // Runs `frames` steps: each one clears, draws step i, presents, and serves messages for the wait
  // that step asks for.
  auto frame_at = [&](int frames, auto&& draw, auto&& wait) {
    for (int i = 1; i <= frames; ++i) {
      g.Clear(0);
      draw(i);
      PresentBitmap(temp, std::nullopt);
      WaitServing(wait(i));
    }
  };
  if (effect == 1) {
    frame_at(
        15,
        [&](int i) {
          // Alpha falls by 17 per frame and reaches 0 at i=15.
          g.DrawImage(frame_, {0, 0, float(w), float(h)}, float(255 - 17 * i) / 255.0f);
        },
        [](int) { return 10; });
  } else if (effect == 2) {
    frame_at(
        20,
        [&](int i) {
          float x, y, cw, ch;
          // For the first three frames the image grows slightly: x = 0, −1, −2 and width w+1, w+3,
          // w+4. From i=4 it shrinks by 2 pixels per frame, reaching x=12 and width w−24 at i=20.
          if (i <= 3) {
            x = y = static_cast<float>(static_cast<int>(-0.75 * i));
            cw = static_cast<float>(static_cast<int>(w + 1.5 * i));
            ch = static_cast<float>(static_cast<int>(h + 1.5 * i));
          } else {
            x = y = float(i - 8);
            cw = float(w + 16 - 2 * i);
            ch = float(h + 16 - 2 * i);
          }
          g.DrawImage(frame_, {x, y, cw, ch}, float(255 - 12 * i) / 255.0f);
        },
        [](int i) { return std::max(16 - i, 10); });
  } else if (effect == 7) {
    frame_at(
        15,
        [&](int i) {
          // The shrink steps inward by floor(w / 150) per frame: 2 pixels for w=300.
          float dx = float((i - 1) * static_cast<int>(std::floor(0.1 * w / 15)));
          float dy = float((i - 1) * static_cast<int>(std::floor(0.1 * h / 15)));
          g.DrawImage(frame_, {dx, dy, float(w) - 2 * dx, float(h) - 2 * dy},
                      float(255 - 17 * i) / 255.0f);
        },
        [](int i) { return std::max(13 - i, 1); });
  } else {
    const bool horizontal = effect == 3 || effect == 4;
    const int extent = horizontal ? w : h;
    frame_at(
        15,
        [&](int i) {
          const float alpha = float(255 - 17 * i) / 255.0f;
          // With an extent of 300, each frame removes 20 more lines.
          const int offset = i * (extent / 15);
          // Effect 3 keeps the part nearest the right edge, 4 the left, 5 the bottom,
          // the others the top; the 100 lines at the moving edge fade out.
          const bool keep_end = effect == 3 || effect == 5;
          const int shown = extent - offset;
          for (int k = 0; k < shown; ++k) {
            int at = keep_end ? offset + k : k;
            // The distance counts from the moving edge, so the fade sits where the image is cut.
            int from_edge = keep_end ? k : shown - 1 - k;
            float a = from_edge < 100 ? alpha * float(from_edge) / 100.0f : alpha;
            RectF part =
                horizontal ? RectF{float(at), 0, 1, float(h)} : RectF{0, float(at), float(w), 1};
            g.DrawImage(frame_, part, part, a);
          }
        },
        [](int) { return 8; });
  }
  g.Clear(0);
  PresentBitmap(temp, std::nullopt);
  busy_ = false;
}

}  // namespace lw
