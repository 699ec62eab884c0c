// The CLIPBOARD selection with another X client (xclip): small texts and texts of several
// megabytes (the INCR protocol) in both directions, the usual targets, and a bounded wait for
// an owner that never answers.
// clang-format off
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/codepage.h"
#include "tests/support/test_support.h"
#include "tests/ui/core/x11_fixture.h"
#include "ui/core/window/window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

namespace lw::ws {
namespace {

using namespace std::chrono_literals;

class X11ClipboardTest : public X11Fixture {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    window_ = Make({100, 100, 300, 200});
  }

  Hwnd window_ = 0;
};

// 10^5 seed lines of mixed Chinese and ASCII: several megabytes as UTF-8.
std::string ManyLines(const char* eol) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += "连衣裙女夏季 雪纺 " + std::to_string(i);
    if (i + 1 < 100000) text += eol;
  }
  return text;
}

TEST_F(X11ClipboardTest, ASmallTextGoesOutAndComesInWithItsLineEnds) {
  ASSERT_TRUE(SetClipboardText(Utf8ToGbk("连衣裙\r\n女 é")));
  EXPECT_EQ(PasteElsewhere(), "连衣裙\n女 é");
  // Programs that know only Latin-1 get what it can say.
  EXPECT_EQ(PasteElsewhere("STRING"), "???\n? \xE9");
  std::string targets = PasteElsewhere("TARGETS");
  for (const char* t : {"UTF8_STRING", "STRING", "TEXT", "TARGETS", "TIMESTAMP"})
    EXPECT_NE(targets.find(t), std::string::npos) << t;
  CopyElsewhere("a\nb\r\n中\n");
  auto text = GetClipboardText();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, Utf8ToGbk("a\r\nb\r\n中\r\n"));
}

TEST_F(X11ClipboardTest, SeveralMegabytesGoOutWhole) {
  std::string utf8 = ManyLines("\n");
  ASSERT_GT(utf8.size(), 2'000'000u);
  ASSERT_TRUE(SetClipboardText(Utf8ToGbk(ManyLines("\r\n"))));
  // Too large for one request: it goes in pieces.
  EXPECT_EQ(AnswerType(), "INCR");
  std::string pasted = PasteElsewhere();
  EXPECT_EQ(pasted.size(), utf8.size());
  EXPECT_TRUE(pasted == utf8);
}

TEST_F(X11ClipboardTest, SeveralMegabytesComeInWhole) {
  std::string utf8 = ManyLines("\n");
  CopyElsewhere(utf8);
  auto text = GetClipboardText();
  ASSERT_TRUE(text.has_value());
  std::string expected = Utf8ToGbk(ManyLines("\r\n"));
  EXPECT_EQ(text->size(), expected.size());
  EXPECT_TRUE(*text == expected);
  EXPECT_EQ(AnswerType(), "INCR");  // xclip handed it over in pieces
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersIsGivenUpAndInputWaitsMeanwhile) {
  // The probe takes the clipboard and never answers.
  Window silent = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(probe_, AtomNamed("CLIPBOARD"), silent, CurrentTime);
  XSync(probe_, False);
  // Keys typed while the program waits are not lost: they arrive afterwards, in order.
  TypeKey(XK_a);
  TypeKey(XK_b);
  auto started = std::chrono::steady_clock::now();
  auto text = GetClipboardText();
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(text.has_value());
  EXPECT_LT(waited, 10s);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_CHAR) == 2; }));
  const Seen* first = First(WM_CHAR);
  EXPECT_EQ(first->wparam, WParam{'a'});
  XDestroyWindow(probe_, silent);
  XFlush(probe_);
}

}  // namespace
}  // namespace lw::ws
