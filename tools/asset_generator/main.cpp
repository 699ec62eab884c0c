// asset_generator: draws the program's pictures with the drawing layer and writes them as PNG
// files, and the animated ones as GIF files, into the folder given (the build embeds the ones
// in assets/). The pictures a window shows at its own size come twice as large as well
// (NAME_2x.png), drawn at a scale of 2, for displays at more than 150 %.
//
//   asset_generator assets/
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/asset_generator/gif_writer.h"
#include "ui/core/gfx/graphics.h"

namespace {

using namespace lw;
using namespace lw::gfx;

constexpr Argb kGlyph = 0xFF4A5562;   // caption glyphs: dark slate
constexpr Argb kAccent = 0xFF2F7FD8;  // the program's blue
constexpr Argb kOrange = 0xFFFF7A1A;  // the program's orange

// Builds a rounded rectangle from four quarter arcs of diameter 2r, one per corner, in the order
// top-left, top-right, bottom-right, bottom-left, and closes the figure back to its start. For
// RoundRect(2, 2, 13, 13, 3) the top-right arc's box spans x 9 to 15. With r above w/2 or h/2 the
// corner boxes overlap.
Path RoundRect(float x, float y, float w, float h, float r) {
  Path p;
  float d = 2 * r;
  p.StartFigure();
  p.AddArc(x, y, d, d, 180, 90);
  p.AddArc(x + w - d, y, d, d, 270, 90);
  p.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  p.AddArc(x, y + h - d, d, d, 90, 90);
  p.CloseFigure();
  return p;
}

// One full 360° arc in the square of side 2r around (cx, cy).
Path Circle(float cx, float cy, float r) {
  Path p;
  p.StartFigure();
  p.AddArc(cx - r, cy - r, 2 * r, 2 * r, 0, 360);
  p.CloseFigure();
  return p;
}

void Save(const Bitmap& b, const std::filesystem::path& file) {
  // The Cairo surface is laid over the bitmap's own pixel memory, with the bitmap's stride, so the
  // PNG is written straight from it; the const_cast is only there because Cairo's constructor
  // takes a non-const pointer.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<uint8_t*>(b.Data()), CAIRO_FORMAT_ARGB32, b.Width(), b.Height(), b.Stride());
  cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  std::printf("wrote %s (%d x %d)\n", file.c_str(), b.Width(), b.Height());
}

// The stream is a temporary, so the file is flushed and closed as soon as this statement ends.
void SaveBytes(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::printf("wrote %s (%zu bytes)\n", file.c_str(), bytes.size());
}

// The straight 0xAARRGGBB pixels of a bitmap, row after row.
std::vector<uint32_t> Pixels(const Bitmap& b) {
  // Row-major: the pixel at (x, y) lands at index y * Width() + x, giving Width() * Height()
  // entries.
  std::vector<uint32_t> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      out.push_back(b.GetPixel(x, y));
  return out;
}

// A picture of w × h pixels, drawn `scale` times as large.
Bitmap Draw(int w, int h, const std::function<void(Graphics&)>& paint, double scale) {
  Bitmap b = Bitmap::ForDrawing(float(w), float(h), DeviceGrid::OfScale(scale));
  Graphics g(b);
  // Set before the callback runs, so every shape the callback draws is smoothed.
  g.SetSmoothingMode(SmoothingMode::kAntiAlias);
  paint(g);
  return b;
}

// One caption glyph, centred in a cell of w × 19 pixels at (x, 2).
enum class Glyph { kClose, kMaximize, kRestore, kMinimize, kPin, kHelp, kSettings, kMenu };

void DrawGlyph(Graphics& g, Glyph glyph, float x, float w, int state, bool is_close) {
  // The cell spans y 2 to 20, which fits the 20-pixel-high strip CaptionButtons draws into.
  const float top = 2, h = 18;
  // State 0 draws the glyph alone. States 1 and 2 first fill a rounded backdrop inset 1 pixel on
  // each side, and the close cell gets its own pair of backdrop colours.
  if (state > 0) {
    Argb back =
        is_close ? (state == 1 ? 0xFFE5484D : 0xFFC4333A) : (state == 1 ? 0x26000000 : 0x40000000);
    g.FillPath(Brush::Solid(back), RoundRect(x + 1, top, w - 2, h, 4));
  }
  Argb ink = (is_close && state > 0) ? 0xFFFFFFFF : kGlyph;
  Pen pen(ink, 1.4f);
  // For the close cell at x 0, 39 wide, the centre is (19.5, 11).
  float cx = x + w / 2, cy = top + h / 2;
  switch (glyph) {
    case Glyph::kClose:
      g.DrawLine(pen, cx - 4, cy - 4, cx + 4, cy + 4);
      g.DrawLine(pen, cx + 4, cy - 4, cx - 4, cy + 4);
      break;
    case Glyph::kMaximize:
      g.DrawRectangle(Pen(ink, 1.0f), {cx - 4.5f, cy - 4.5f, 9, 9});
      break;
    case Glyph::kRestore:
      g.DrawRectangle(Pen(ink, 1.0f), {cx - 4.5f, cy - 2.5f, 7, 7});
      g.DrawLine(Pen(ink, 1.0f), cx - 2.5f, cy - 4.5f, cx + 4.5f, cy - 4.5f);
      g.DrawLine(Pen(ink, 1.0f), cx + 4.5f, cy - 4.5f, cx + 4.5f, cy + 2.5f);
      break;
    case Glyph::kMinimize:
      g.DrawLine(Pen(ink, 1.0f), cx - 5, cy + 1, cx + 5, cy + 1);
      break;
    case Glyph::kPin:
      g.DrawLine(pen, cx - 4, cy - 4, cx + 4, cy - 4);
      g.DrawLine(pen, cx, cy - 2, cx, cy + 5);
      g.DrawLine(pen, cx - 3, cy + 1, cx, cy - 2);
      g.DrawLine(pen, cx + 3, cy + 1, cx, cy - 2);
      break;
    case Glyph::kHelp:
      g.DrawPath(pen, [&] {
        Path p;
        // The arc starts at 180° and sweeps 270°, ending at 90°, the circle's lowest point (cx, cy
        // + 1.5), so the short line continues straight down from where the hook ends.
        p.AddArc(cx - 3.5f, cy - 5.5f, 7, 7, 180, 270);
        p.AddLine(cx, cy + 1.5f, cx, cy + 2.5f);
        return p;
      }());
      g.FillPath(Brush::Solid(ink), Circle(cx, cy + 4.8f, 0.9f));
      break;
    case Glyph::kSettings:
      g.DrawPath(pen, Circle(cx, cy, 2.2f));
      for (int k = 0; k < 8; ++k) {
        // Eight spokes 45° apart, each from radius 3.6 to 5.4, outside the 2.2 ring.
        double a = k * M_PI / 4;
        g.DrawLine(pen, cx + 3.6f * float(std::cos(a)), cy + 3.6f * float(std::sin(a)),
                   cx + 5.4f * float(std::cos(a)), cy + 5.4f * float(std::sin(a)));
      }
      break;
    case Glyph::kMenu:
      // k = -1, 0, 1 gives three bars 3 pixels apart, centred on cy.
      for (int k = -1; k <= 1; ++k)
        g.DrawLine(Pen(ink, 1.0f), cx - 5, cy + 3.0f * k, cx + 5, cy + 3.0f * k);
      break;
  }
}

Bitmap CaptionButtons(double scale) {
  return Draw(
      729, 20,
      [](Graphics& g) {
        struct Cell {
          Glyph glyph;
          float x0, w;
          bool close;
        };
        // Each glyph takes three slots of w + 1 pixels, one per state, and each x0 starts just
        // after the previous group. The close group uses 0, 40 and 80 and ends at 119. The others
        // step by 29, so the last group starts at 642, 700 ends at 728, inside the 729-pixel
        // width.
        const Cell cells[] = {
            {Glyph::kClose, 0, 39, true},       {Glyph::kMaximize, 120, 28, false},
            {Glyph::kRestore, 207, 28, false},  {Glyph::kMinimize, 294, 28, false},
            {Glyph::kPin, 381, 28, false},      {Glyph::kHelp, 468, 28, false},
            {Glyph::kSettings, 555, 28, false}, {Glyph::kMenu, 642, 28, false}};
        for (const Cell& c : cells) {
          for (int state = 0; state < 3; ++state) {
            // The state picks both the look and the slot.
            DrawGlyph(g, c.glyph, c.x0 + state * (c.w + 1), c.w, state, c.close);
          }
        }
      },
      scale);
}

Bitmap CheckBoxes(double scale) {
  return Draw(
      68, 17,
      [](Graphics& g) {
        // Four 17-pixel cells, 68 in all: 0 unchecked, 1 unchecked and hot, 2 checked, 3 checked
        // and hot. i >= 2 sets checked, and odd i sets hot.
        for (int i = 0; i < 4; ++i) {
          float x = 17.0f * i;
          bool checked = i >= 2, hot = i % 2 == 1;
          Path box = RoundRect(x + 2, 2, 13, 13, 3);
          if (checked) {
            g.FillPath(Brush::Solid(hot ? 0xFF4A93E6 : kAccent), box);
            Pen tick(0xFFFFFFFF, 1.8f);
            g.DrawLine(tick, x + 5, 8.5f, x + 7.5f, 11);
            g.DrawLine(tick, x + 7.5f, 11, x + 12, 5.5f);
          } else {
            g.FillPath(Brush::Solid(0xFFFFFFFF), box);
            g.DrawPath(Pen(hot ? kAccent : 0xFF8A96A3, 1.0f), box);
          }
        }
      },
      scale);
}

Bitmap CheckMark(double scale) {
  return Draw(
      20, 20,
      [](Graphics& g) {
        Pen tick(kAccent, 2.2f);
        g.DrawLine(tick, 4.5f, 10.5f, 8.5f, 14.5f);
        g.DrawLine(tick, 8.5f, 14.5f, 15.5f, 5.5f);
      },
      scale);
}

// Drawn at scale 1 only; main saves no _2x copy of it.
Bitmap WindowBackground() {
  return Draw(
      420, 320,
      [](Graphics& g) {
        g.FillRectangle(Brush::Gradient({0, 0, 420, 320}, 0xFFEAF3FC, 0xFFF9FBFE,
                                        LinearGradientMode::kVertical),
                        {0, 0, 420, 320});
        // Soft shapes in the corners, kept faint so text stays easy to read: each is many faint
        // discs, so its edge fades out.
        auto soft = [&](float cx, float cy, float r, Argb color) {
          // Ten discs shrink from r down to r * 9/16 less, so their faint colours stack towards
          // the centre. For r = 130 the smallest has radius about 56.9: inside it all ten layers
          // add up, while near the rim only one does.
          for (int k = 0; k < 10; ++k)
            g.FillPath(Brush::Solid(color), Circle(cx, cy, r * (1 - k / 16.0f)));
        };
        // The centres sit near or past the picture's edges, so only part of each shape shows. The
        // third centre, at y 340, lies below the 320-pixel bottom.
        soft(380, 20, 130, 0x062F7FD8);
        soft(20, 300, 140, 0x05FF7A1A);
        soft(300, 340, 90, 0x042F7FD8);
        // A white wash over the top 40 pixels that fades out downwards.
        g.FillRectangle(
            Brush::Gradient({0, 0, 420, 40}, 0x33FFFFFF, 0x00FFFFFF, LinearGradientMode::kVertical),
            {0, 0, 420, 40});
      },
      1);
}

Bitmap PinIcon(int size, bool leave, double scale) {
  return Draw(
      size, size,
      [&](Graphics& g) {
        // The drawing is laid out on a 22-unit grid; at size 22, s is 1.
        float s = size / 22.0f;
        g.FillPath(Brush::Solid(leave ? 0xFF8A96A3 : kAccent),
                   RoundRect(2 * s, 2 * s, 18 * s, 18 * s, 4 * s));
        Pen pen(0xFFFFFFFF, 1.8f * s);
        g.DrawLine(pen, 6 * s, 6.5f * s, 16 * s, 6.5f * s);
        // Both variants share the top bar and the stem from 9s to 17s. Only the two short strokes
        // differ: they meet the stem's top end when leave is false and its bottom end when it is
        // true.
        if (!leave) {
          g.DrawLine(pen, 11 * s, 9 * s, 11 * s, 17 * s);
          g.DrawLine(pen, 7.5f * s, 12.5f * s, 11 * s, 9 * s);
          g.DrawLine(pen, 14.5f * s, 12.5f * s, 11 * s, 9 * s);
        } else {
          g.DrawLine(pen, 11 * s, 9 * s, 11 * s, 17 * s);
          g.DrawLine(pen, 7.5f * s, 13.5f * s, 11 * s, 17 * s);
          g.DrawLine(pen, 14.5f * s, 13.5f * s, 11 * s, 17 * s);
        }
      },
      scale);
}

Bitmap ChatIcon(int size, Argb color, int dots, double scale) {
  return Draw(
      size, size,
      [&](Graphics& g) {
        // The layout uses a 20-unit grid, so the size-25 icon has s = 1.25.
        float s = size / 20.0f;
        Path bubble = RoundRect(1.5f * s, 2 * s, 17 * s, 12.5f * s, 5 * s);
        g.FillPath(Brush::Solid(color), bubble);
        // The tail triangle hangs from the bubble, whose bottom is at 14.5s.
        g.FillPolygon(Brush::Solid(color), {{5 * s, 13 * s}, {5 * s, 18 * s}, {10 * s, 13 * s}});
        for (int k = 0; k < dots; ++k) {
          // The dots are centred on x = 10 and 4.2 apart. With 2 dots they sit at 7.9 and 12.1;
          // with 3 dots at 5.8, 10 and 14.2.
          float cx = (10 + (k - (dots - 1) / 2.0f) * 4.2f) * s;
          g.FillPath(Brush::Solid(0xFFFFFFFF), Circle(cx, 8.3f * s, 1.4f * s));
        }
      },
      scale);
}

Bitmap HomeIcon(int size, double scale) {
  return Draw(
      size, size,
      [&](Graphics& g) {
        float s = size / 22.0f;
        g.FillPolygon(Brush::Solid(kOrange),
                      {{11 * s, 2.5f * s}, {20 * s, 10.5f * s}, {2 * s, 10.5f * s}});
        // The body starts at 10s, half a unit above the roof's base at 10.5s, so no gap shows
        // between them.
        g.FillRectangle(Brush::Solid(kOrange), {4.5f * s, 10 * s, 13 * s, 9.5f * s});
        g.FillRectangle(Brush::Solid(0xFFFFFFFF), {9 * s, 13 * s, 4 * s, 6.5f * s});
      },
      scale);
}

Bitmap ProgramIcon(int size, double scale) {
  return Draw(
      size, size,
      [&](Graphics& g) {
        // The layout uses a 48-unit grid; the gradient's rectangle covers the whole picture at any
        // size.
        float s = size / 48.0f;
        g.FillPath(Brush::Gradient({0, 0, float(size), float(size)}, 0xFFFF9A3C, 0xFFF25C05,
                                   LinearGradientMode::kVertical),
                   RoundRect(2 * s, 2 * s, 44 * s, 44 * s, 10 * s));
        // Keyword bars, and a magnifier over them.
        g.FillPath(Brush::Solid(0xE6FFFFFF), RoundRect(9 * s, 11 * s, 22 * s, 4.5f * s, 2.2f * s));
        // The bars get shorter and fainter downwards.
        g.FillPath(Brush::Solid(0xB3FFFFFF), RoundRect(9 * s, 19 * s, 15 * s, 4.5f * s, 2.2f * s));
        g.FillPath(Brush::Solid(0x80FFFFFF), RoundRect(9 * s, 27 * s, 10 * s, 4.5f * s, 2.2f * s));
        g.DrawPath(Pen(0xFFFFFFFF, 3.2f * s), Circle(30 * s, 27 * s, 7 * s));
        g.DrawLine(Pen(0xFFFFFFFF, 3.6f * s), 35 * s, 32 * s, 40 * s, 37 * s);
      },
      scale);
}

// `from` blended towards `to` by t (0 to 1), opaque.
Argb Mix(Argb from, Argb to, double t) {
  // R, G and B are each interpolated and rounded, and the inputs' alpha is ignored. For a blue
  // channel of 47 blended into 214 at t = 0.5: 47 + 167 * 0.5 = 130.5, which lround makes 131.
  auto channel = [&](int shift) {
    const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    return static_cast<Argb>(std::lround(a + (b - a) * t)) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// A waiting spinner: a ring of eight dots whose darkest one goes round, 80 ms a step.
std::vector<uint8_t> LoadingSpinner() {
  constexpr int kSize = 32, kDots = 8;
  std::vector<lw::gif::Frame> frames;
  for (int f = 0; f < kDots; ++f) {
    Bitmap b = Draw(
        kSize, kSize,
        [&](Graphics& g) {
          for (int k = 0; k < kDots; ++k) {
            // Adding kDots keeps the left operand non-negative, so % never yields a negative age.
            // For f = 0 and k = 1, age is 7, the oldest dot.
            const int age = (f - k + kDots) % kDots;  // 0: the head
            // -π/2 puts dot 0 at (16, 5), 11 pixels straight above the centre.
            const double angle = k * 2 * M_PI / kDots - M_PI / 2;
            // With age, the colour moves from the accent to the pale blue and the radius shrinks
            // by 0.15: 3.4 at the head, 2.35 at age 7.
            g.FillPath(Brush::Solid(Mix(kAccent, 0xFFD6E4F5, age / double(kDots - 1))),
                       Circle(16 + 11 * float(std::cos(angle)), 16 + 11 * float(std::sin(angle)),
                              3.4f - 0.15f * float(age)));
          }
        },
        1);
    // The 8 matches the 80 ms step when counted in GIF's hundredths of a second.
    frames.push_back({Pixels(b), 8});
  }
  return lw::gif::Encode(kSize, kSize, frames);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output folder, is accepted; anything else exits with code 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: asset_generator OUTPUT_FOLDER\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  // This does nothing if the folder already exists, and throws if it cannot be made.
  std::filesystem::create_directories(out);
  // Each picture at its size, and twice as large.
  const auto both = [&](const std::function<Bitmap(double)>& draw, const std::string& name) {
    // Draws the picture again at scale 2, so the _2x file has twice the pixels in each direction.
    Save(draw(1), out / (name + ".png"));
    Save(draw(2), out / (name + "_2x.png"));
  };
  both([](double s) { return CaptionButtons(s); }, "caption_buttons");
  both([](double s) { return CheckBoxes(s); }, "check_box");
  both([](double s) { return CheckMark(s); }, "check_mark");
  Save(WindowBackground(), out / "window_background.png");
  both([](double s) { return PinIcon(22, false, s); }, "icon_topmost");
  both([](double s) { return PinIcon(22, true, s); }, "icon_leave_top");
  both([](double s) { return ChatIcon(20, 0xFF1E9FFF, 2, s); }, "icon_qq");
  both([](double s) { return ChatIcon(25, kOrange, 3, s); }, "icon_wangwang");
  both([](double s) { return HomeIcon(22, s); }, "icon_home");
  // The program embeds the icon at 16 to 48 pixels (the heading's at 20, twice as large too);
  // the larger sizes go to the desktop's icon theme when the program is installed.
  for (int size : {16, 20, 32, 48, 64, 128, 256}) {
    // These sizes get a scale-1 file only.
    Save(ProgramIcon(size, 1), out / ("program_icon_" + std::to_string(size) + ".png"));
  }
  // Of the program icons, only the 20-pixel one also gets a twice-as-large copy.
  Save(ProgramIcon(20, 2), out / "program_icon_20_2x.png");
  // Eight 32 × 32 frames, encoded and written as raw bytes.
  SaveBytes(LoadingSpinner(), out / "loading_spinner.gif");
  return 0;
}
