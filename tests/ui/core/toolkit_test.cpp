/*
 * Checks the toolkit's shared start-up and resource helpers. StartToolkit sets up the default
 * font, the cursor, the button sprite and the toolkit's window class. CreateFontByName falls back
 * to 宋体, and LoadImageFromBytes is tested with its flags and with a decode started earlier by
 * DecodeAhead. LookOf creates a window of a given class on the headless window system and reads
 * back the icons and cursor that class gives it. Tests that need a window system install the
 * headless one first and shut it down at the end, which drops its registered classes.
 */
#include "ui/core/toolkit.h"

#include <gtest/gtest.h>

#include "assets/embedded.h"
#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tools/asset_generator/gif_writer.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/core/decode_ahead.h"
#include "ui/core/window/headless_backend.h"

namespace lw {
namespace {

TEST(Toolkit, StartUpPreparesTheSharedResources) {
  StartToolkit();
  StartToolkit();  // once only
  auto font = DefaultFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->FamilyName(), u"宋体");
  EXPECT_EQ(font->Size(), 12.0f);
  EXPECT_EQ(font->Style(), 0);
  EXPECT_EQ(DefaultCursor(), kCursorArrow);
  // The caption-button strip is 729×20, the same size LoadImageFromBytes decodes from the asset
  // further down.
  EXPECT_EQ(ButtonSprite().Width(), 729);
  EXPECT_EQ(ButtonSprite().Height(), 20);
  EXPECT_GT(OsMajorVersion(), 0);
  // The default cursor can be changed, and it is set back to the arrow so later tests see the
  // start-up value.
  SetDefaultCursor(kCursorHand);
  EXPECT_EQ(DefaultCursor(), kCursorHand);
  SetDefaultCursor(kCursorArrow);
}

// A window of `class_name`, and the cursor its class shows over it.
struct ClassLook {
  std::vector<gfx::Bitmap> icons;
  int cursor = 0;
};
// Returns an empty look, with no icons and cursor 0, when no window of the class could be created.
ClassLook LookOf(const std::string& class_name) {
  ws::CreateParams p;
  p.class_name = class_name;
  p.rect = {0, 0, 20, 20};
  ws::Hwnd h = ws::CreateWindow(p);
  ClassLook look;
  if (!h) return look;
  look.icons = ws::GetWindowIcons(h);
  ws::SendMessage(h, ws::WM_SETCURSOR, h, 0);  // its procedure sets the class's cursor
  // Read right after WM_SETCURSOR, before anything else can change the current cursor.
  look.cursor = ws::GetCursor();
  ws::DestroyWindow(h);
  return look;
}

TEST(Toolkit, StartUpRegistersTheToolkitsClassWithTheProgramsIconAndTheDefaultCursor) {
  ASSERT_NE(ws::UseHeadlessWindowSystem(), nullptr);
  // The hand is made current first, so an arrow read later must come from the class and not from
  // what was already set.
  ws::SetCursor(kCursorHand);
  StartToolkit();
  EXPECT_TRUE(ws::IsClassRegistered("Lw_Ui"));
  ClassLook look = LookOf("Lw_Ui");
  EXPECT_EQ(look.cursor, kCursorArrow);
  // Three icons, smallest first: 16 pixels wide at index 0 and 48 at index 2.
  ASSERT_EQ(look.icons.size(), 3u);
  EXPECT_EQ(look.icons[0].Width(), 16);
  EXPECT_EQ(look.icons[2].Width(), 48);
  EXPECT_EQ(ClassIcon().size(), 3u);
  // A window system that was shut down lost its classes: start-up registers the class again.
  ws::ShutdownWindowSystem();
  ASSERT_NE(ws::UseHeadlessWindowSystem(), nullptr);
  EXPECT_FALSE(ws::IsClassRegistered("Lw_Ui"));
  StartToolkit();
  EXPECT_TRUE(ws::IsClassRegistered("Lw_Ui"));
  ws::ShutdownWindowSystem();
}

TEST(Toolkit, AClassTakesTheIconAndCursorItIsGiven) {
  ASSERT_NE(ws::UseHeadlessWindowSystem(), nullptr);
  StartToolkit();
  gfx::Bitmap icon(8, 8);
  icon.SetPixel(2, 2, 0xFF336699);
  // One 8×8 icon and the I-beam cursor. Afterwards ClassIcon() holds one icon, matching the class
  // registered last.
  RegisterToolkitClass("Lw_Own", std::nullopt, std::vector<gfx::Bitmap>{icon}, kCursorIBeam);
  ClassLook look = LookOf("Lw_Own");
  EXPECT_EQ(look.cursor, kCursorIBeam);
  ASSERT_EQ(look.icons.size(), 1u);
  EXPECT_EQ(look.icons[0].GetPixel(2, 2), 0xFF336699u);
  EXPECT_EQ(ClassIcon().size(), 1u);
  ws::ShutdownWindowSystem();
}

TEST(Toolkit, CreateFontByNameFallsBackToTheDefaultFamily) {
  StartToolkit();
  // The name goes through Utf8ToGbk because CreateFontByName takes GBK bytes, while FamilyName
  // answers in UTF-16.
  auto known = CreateFontByName(Utf8ToGbk("微软雅黑"), 14.0f, gfx::kBold);
  ASSERT_TRUE(known);
  EXPECT_EQ(known->FamilyName(), u"微软雅黑");
  // An unknown family keeps the requested size and style and swaps only the family for 宋体.
  auto unknown = CreateFontByName("No Such Family 42", 16.0f, gfx::kItalic | gfx::kUnderline);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->FamilyName(), u"宋体");
  EXPECT_EQ(unknown->Size(), 16.0f);
  EXPECT_EQ(unknown->Style(), gfx::kItalic | gfx::kUnderline);
}

TEST(Toolkit, LoadImageFromBytesPutsTheSignatureBackWhenAsked) {
  auto strip = assets::CaptionButtons();  // stored without its signature
  // With the second argument true the missing signature is restored. Without it the strip does not
  // decode, and empty bytes fail either way.
  auto with = LoadImageFromBytes(strip, true, false);
  ASSERT_TRUE(with);
  EXPECT_EQ(with->Width(), 729);
  EXPECT_EQ(with->Height(), 20);
  EXPECT_FALSE(LoadImageFromBytes(strip, false, false));
  EXPECT_FALSE(LoadImageFromBytes({}, true, false));
  // The check-box sprite is stored whole, so it decodes without the signature flag.
  auto whole = LoadImageFromBytes(assets::CheckBoxSprite(), false, true);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->Width(), 68);
  EXPECT_EQ(whole->Height(), 17);
}

TEST(Toolkit, LoadImageCopiesOnlyTheFirstFrameUnlessKeepingTheStream) {
  // A two-frame 2×2 GIF. The third argument true keeps both frames, while false copies only the
  // first.
  const std::vector<uint8_t> gif = gif::Encode(
      2, 2, {{std::vector<uint32_t>(4, 0xFFFF0000), 7}, {std::vector<uint32_t>(4, 0xFF0000FF), 7}});
  EXPECT_EQ(LoadImageFromBytes(gif, false, true)->FrameCount(), 2);
  EXPECT_EQ(LoadImageFromBytes(gif, false, false)->FrameCount(), 1);
}

TEST(Toolkit, APictureDecodedAheadIsTakenOnceByTheLoadOfTheSameBytes) {
  auto png = assets::WindowBackground();
  auto direct = LoadImageFromBytes(png, false, false);
  ASSERT_TRUE(direct);
  // Starts decoding the same bytes with the same flags, which leaves one decode waiting to be
  // taken.
  DecodeAhead(png, false, false);
  EXPECT_EQ(detail::DecodesWaiting(), 1u);
  // Other flags are another decoding: this one waits on.
  EXPECT_FALSE(LoadImageFromBytes(png, true, false));
  EXPECT_EQ(detail::DecodesWaiting(), 1u);
  // The same bytes elsewhere in memory take it.
  const std::vector<uint8_t> copy(png.begin(), png.end());
  // A decode is matched by content and flags, not by address: a copy of the bytes loaded with the
  // same flags takes it.
  auto ahead = LoadImageFromBytes(copy, false, false);
  EXPECT_EQ(detail::DecodesWaiting(), 0u);
  ASSERT_TRUE(ahead);
  ASSERT_EQ(ahead->Width(), direct->Width());
  ASSERT_EQ(ahead->Height(), direct->Height());
  EXPECT_EQ(ahead->FrameCount(), 1);
  // Compares every seventh pixel in both directions, enough to catch a different decode without
  // reading each pixel.
  for (int y = 0; y < direct->Height(); y += 7) {
    for (int x = 0; x < direct->Width(); x += 7)
      ASSERT_EQ(ahead->Frame().GetPixel(x, y), direct->Frame().GetPixel(x, y)) << x << "," << y;
  }
  // Taken once: the next load decodes by itself.
  EXPECT_TRUE(LoadImageFromBytes(copy, false, false));
  EXPECT_EQ(detail::DecodesWaiting(), 0u);
}

}  // namespace
}  // namespace lw
