// A picture: one image decoded from bytes (PNG, GIF, JPEG, BMP) or made from an icon, in one of
// four sizings, over an optional background colour and under an optional frame, and the
// dotted focus frame while it has the host's focus frame. An animated GIF plays its frames,
// each shown for its own delay; a new image can come in with the base's repaint transition,
// and the frames wait while it plays.
//
// Every operation may be called from any thread: it runs on the host's thread (ui_control.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ui/core/gfx/icon.h"
#include "ui/core/gfx/image.h"
#include "ui/core/ui_control.h"

namespace lw {

class UiPicture : public UiControl {
 public:
  // Sizing modes.
  static constexpr int kNatural = 0;   // natural size at the top-left
  static constexpr int kStretch = 1;   // stretched over the control
  static constexpr int kCentre = 2;    // natural size, centred
  static constexpr int kNineGrid = 3;  // cut by the nine-grid rectangle (natural when empty)

  std::optional<ws::LResult> HandleEvent(uint32_t code, ws::WParam w, ws::LParam l) override;
  // `parent` is a host window or a control. `animate` non-zero plays the frames; `background`
  // (ARGB, 0 for none) is filled behind the image; `fix_zero_delays` non-zero turns frame
  // delays of 0 into 10 hundredths; `nine_grid` is {left, top, right, bottom} in image pixels;
  // `frame_style` is a DrawFrame style (0 none). Bytes that are no image leave the picture
  // without one. Creating a picture that is created already answers its handle and changes
  // nothing.
  ControlHandle CreatePicture(uintptr_t parent, float left, float top, float width, float height,
                              std::span<const uint8_t> bytes, int animate, gfx::Argb background,
                              int fix_zero_delays, int sizing_mode = kStretch, RectI nine_grid = {},
                              uint32_t frame_style = 0, int visible = 1);
  // The picture of an icon (see gfx::Icon): with alpha it keeps its soft edges, without it
  // its mask cuts it out.
  ControlHandle CreateIconPicture(uintptr_t parent, float left, float top, float width,
                                  float height, const gfx::Icon& icon, gfx::Argb background,
                                  int sizing_mode = kStretch, uint32_t frame_style = 0,
                                  int visible = 1);
  // Setting starts again at the first frame and repaints; 0 stops on the first frame.
  int Animate(std::optional<int> flag = std::nullopt);
  // A new image from `bytes`; with a transition `style` (the base's: 0 cross-fade, 1-4
  // slides) it comes in over `frames` frames `interval` ms apart, and the frames of an
  // animation wait until it has. Without a style it shows at once. With `repaint` false it is
  // only stored: nothing is drawn and no transition is set up. Answers a copy of the bytes the
  // picture shows.
  std::vector<uint8_t> SetImage(std::optional<std::span<const uint8_t>> bytes = std::nullopt,
                                std::optional<int> style = std::nullopt, int frames = 5,
                                int interval = 60, bool repaint = true);
  // Setting repaints.
  gfx::Argb BackgroundColor(std::optional<gfx::Argb> color = std::nullopt);
  // Draws the current frame and has the next one come once the delay of the frame drawn has
  // passed. A disabled picture keeps what it drew and only counts the frame on.
  void Paint();

  // The frame to draw next (1-based; 0 without an image), how many frames there are, and
  // their delays in hundredths of a second.
  int CurrentFrame();
  int FrameCount();
  std::vector<int> FrameDelays();

 protected:
  ~UiPicture() override = default;  // held as Control<UiPicture>

 private:
  // Takes `image` (or none) as the picture's image, from its first frame.
  void TakeImage(std::unique_ptr<gfx::Image> image);
  void FixZeroDelays();
  // The delay of a frame (1-based) in ms; 100 when it has none.
  uint32_t DelayMs(int frame) const;
  // The current frame by the sizing mode over `area`.
  void DrawSized(gfx::Graphics& g, const RectF& area);
  // Draws `frame` (1-based) with the background and the frames; false without a host.
  bool Draw(int frame);
  void DoPaint();
  void Release();

  std::vector<uint8_t> image_bytes_;
  std::unique_ptr<gfx::Image> image_;
  int animate_ = 0;
  uint32_t frame_style_ = 0;
  int current_frame_ = 0;
  int frame_count_ = 0;
  gfx::Argb background_ = 0;
  std::vector<int> frame_delays_;
  int sizing_mode_ = kStretch;
  int fix_zero_delays_ = 0;
  RectI nine_grid_;
  int shown_frame_ = 0;              // the frame last drawn (1-based; 0 before the first)
  bool transition_running_ = false;  // a repaint transition plays: the frames wait
};

}  // namespace lw
