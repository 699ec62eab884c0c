// The program at the display's scale that Xft.dpi states (the X resources `xrdb` loads), read
// back from the screen in the four set-ups of program_on_screen.h: the window's size on the
// screen, its text drawn at the scaled size rather than stretched, and a click at the scaled
// place of a button reaching it. GoogleTest and the project's headers come first: Xlib's macros
// would break them.
// clang-format off
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "app/front/main_window.h"
#include "tests/app/front/crisp_text.h"
#include "tests/app/front/headless_fixture.h"
#include "tests/app/front/program_on_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

namespace lw::test {
namespace {

// Ink that text drawn at the display's scale gets wrong against the reference: a pixel here and
// there where the background under it differs. Stretched text gets far more wrong.
constexpr double kCrisp = 0.12;

int Device(double logical, double scale) {
  return gfx::DeviceGrid::Round(logical * scale);
}

// `image` with a white margin of `m` pixels all round.
ScreenImage Padded(const ScreenImage& image, int m) {
  ScreenImage out{image.width + 2 * m, image.height + 2 * m, {}};
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0xFFFFFF);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      out.pixels[size_t(y + m) * size_t(out.width) + size_t(x + m)] = image.At(x, y);
  }
  return out;
}

class ScaledWindowTest : public ProgramOnScreenTest {
 protected:
  // What xrdb would load: the root window's RESOURCE_MANAGER.
  void SetResources(const std::string& lines) {
    XChangeProperty(probe_, DefaultRootWindow(probe_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(lines.data()),
                    static_cast<int>(lines.size()));
    XSync(probe_, False);
  }
};

TEST_P(ScaledWindowTest, XftDpiGivesTheWindowAtThatScaleWithItsTextDrawnAtTheScaledSize) {
  const std::u16string header = u"长尾词列表";
  constexpr gfx::Argb kHeaderText = 0xD2000000;
  for (const int dpi : {144, 192}) {
    SCOPED_TRACE("Xft.dpi " + std::to_string(dpi));
    const double scale = dpi / 96.0;
    SetResources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
    const Window main =
        StartProgram({"env", "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                      test::HarvesterProgram(), "--output", (dir_ / "words.txt").string()},
                     "霁桐软件");
    ASSERT_NE(main, 0u);
    const RectI at = ScreenRectOf(main);
    EXPECT_EQ(at.width(), Device(kMainWindowRect.width(), scale));
    EXPECT_EQ(at.height(), Device(kMainWindowRect.height(), scale));

    // The result list's header title, somewhere in the header strip above the list.
    const ScreenImage strip =
        GrabScreen({at.left + Device(90, scale), at.top + Device(28, scale),
                    at.left + Device(240, scale), at.top + Device(60, scale)});
    const InkMask reference = InkOf(OverWhite(TextImage(header, float(12 * scale), kHeaderText)));
    const double shown = BestInkMismatch(reference, InkOf(strip));
    EXPECT_LT(shown, kCrisp);
    // The measure tells text stretched from 1 apart, whichever filter stretched it.
    const gfx::Bitmap at_one = TextImage(header, 12, kHeaderText);
    for (const auto mode :
         {gfx::InterpolationMode::kBilinear, gfx::InterpolationMode::kNearestNeighbor}) {
      const double stretched =
          BestInkMismatch(reference, InkOf(Padded(OverWhite(Stretched(at_one, scale, mode)), 4)));
      EXPECT_GT(stretched, 2 * kCrisp) << static_cast<int>(mode);
    }
    if (HasFailure()) SaveScreen((dir_ / ("scaled-" + std::to_string(dpi) + ".png")).string());

    // The caption's menu button, clicked where it is at this scale, opens its menu.
    const PointI menu_button{at.left + Device(321, scale), at.top + Device(16, scale)};
    Move(menu_button);
    ClickOn(main, menu_button);
    EXPECT_TRUE(test::WaitUntilTrue([&] { return !Menus().empty(); }, 20s)) << "no menu";
    CloseMenusWithEsc();
    program_->Signal(SIGTERM);
    EXPECT_EQ(program_->WaitFor(20s), 0) << program_->Stderr();
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, ScaledWindowTest, ::testing::ValuesIn(kScreenSetups), SetupName);

}  // namespace
}  // namespace lw::test
