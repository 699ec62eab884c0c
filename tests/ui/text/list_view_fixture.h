// What the list view's tests share: a plain host of a known background colour on the headless
// window system, the main window's result list on it, and where its rows and cells lie.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/core/draw_helpers.h"
#include "ui/text/ui_list_view.h"

namespace lw::test {

class ListViewTest : public HostTest {
 protected:
  static constexpr uint32_t kHostColour = 0x2080C0;  // 0x00BBGGRR
  static constexpr float kLeft = 12, kTop = 30;
  double scale_ = 1;  // the display's

  void SetUp() override {
    HostTest::SetUp();
    if (scale_ != 1) backend_->SetScale(scale_);
    AttachParams p;
    p.frame_flags = 0;
    p.corner_style = 1;
    p.background_color = kHostColour;
    Attach(p);
  }
  void TearDown() override {
    list.Destroy();
    HostTest::TearDown();
  }

  // The result list: 255 × 257 at (12, 30), grid 3, multiple selection, the given options on
  // top; with `columns` the main window's two columns "ID" (45) and "长尾词列表" (196).
  UiListView& Make(ListViewOptions o = {.single_selection = 0}, bool columns = true,
                   float width = 255, float height = 257) {
    EXPECT_NE(list.CreateListView(window_, kLeft, kTop, width, height, o), 0u);
    if (columns) {
      list.AddColumn(0, "ID", 45, 1);
      list.AddColumn(0, Utf8ToGbk("长尾词列表"), 196, 1);
    }
    Pump();
    return list;
  }
  // Appends rows up to `count`, each with its number in column 1 and (with `words`) a word
  // in column 2.
  void Fill(int count, bool words = true) {
    while (list.RowCount() < count) {
      const int row = list.InsertRow();
      list.SetCellText(row, 1, std::to_string(row));
      if (words) list.SetCellText(row, 2, "word " + std::to_string(row));
    }
    Pump();
  }
  // The middle of `column` (1 = the whole row's left part) of `row`, window pixels; the row
  // must be visible.
  ws::PointI At(int row, int column = 2) {
    const ListViewMetrics m = list.Metrics();
    const RectF box = list.RowRect(row);
    float start = 0;
    for (int c = 1; c < column; ++c)
      start += static_cast<float>(list.ColumnWidth(c));
    const float x = kLeft + m.view.left + static_cast<float>(m.horizontal_offset) + start +
                    static_cast<float>(list.ColumnWidth(column)) / 2;
    const float y = kTop + m.view.top + box.top + box.height / 2;
    return {static_cast<int>(x), static_cast<int>(y)};
  }
  // Mouse input as a user makes it, a second apart so that no two presses make a double
  // click.
  void MoveTo(ws::PointI p) {
    ws::headless::MoveMouseIn(window_, p.x, p.y);
    Pump();
  }
  void Press(ws::PointI p, int button = 1) {
    backend_->AdvanceTime(1000);
    MoveTo(p);
    ws::headless::MouseDownIn(window_, p.x, p.y, button);
    Pump();
  }
  void Release(ws::PointI p, int button = 1) {
    ws::headless::MouseUpIn(window_, p.x, p.y, button);
    Pump();
  }
  void Click(ws::PointI p, int button = 1) {
    Press(p, button);
    Release(p, button);
  }
  void ClickWith(int key, ws::PointI p) {
    ws::headless::KeyDown(key);
    Click(p);
    ws::headless::KeyUp(key);
  }
  // Moves the pointer off the list (onto the host's empty part).
  void MoveAway() { MoveTo({380, 310}); }

  // A colour as a bitmap holds it (premultiplied and back).
  static gfx::Argb Stored(gfx::Argb colour) {
    gfx::Bitmap b(1, 1);
    b.SetPixel(0, 0, colour);
    return b.GetPixel(0, 0);
  }
  // Whether a pixel read back holds `colour`, give or take the rounding of premultiplied
  // storage: the alpha within 1, each colour channel within 255 / alpha.
  static bool Near(gfx::Argb pixel, gfx::Argb colour) {
    const int alpha = gfx::AlphaOf(colour);
    if (std::abs(static_cast<int>(gfx::AlphaOf(pixel)) - alpha) > 1) return false;
    const int slack = alpha > 0 ? 255 / alpha + 1 : 255;
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((pixel >> shift) & 0xFF);
      const int b = static_cast<int>((colour >> shift) & 0xFF);
      if (std::abs(a - b) > slack) return false;
    }
    return true;
  }
  // The rows image at (x, y) of `row`'s box.
  gfx::Argb RowPixel(int row, float x, float y) {
    const RectF box = list.RowRect(row);
    return list.RowsImage().GetPixel(static_cast<int>(box.left + x), static_cast<int>(box.top + y));
  }

  Control<UiListView> list;
};

}  // namespace lw::test
