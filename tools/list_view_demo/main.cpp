// list_view_demo: the three lists of the main window on the program's background, in a real
// X11 window: the result list with a few thousand rows, scrolled to the middle, with a
// selected row and a hot row under the pointer; the caption strip over the keyword box; the
// status strip. Rows are appended from a worker thread, as the harvest appends them.
//
//   list_view_demo [--rows N] [--seconds N] [--frame OUT.png]
//
// --frame also writes the window's composed frame to a PNG file once everything is drawn.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "base/codepage.h"
#include "tools/main_window_frame.h"
#include "ui/assembly/start_toolkit.h"
#include "ui/controls/ui_label.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/x11_backend.h"
#include "ui/text/ui_list_view.h"

// Last: Xlib defines short macros (None, Status, ...).
#include <X11/Xlib.h>

using namespace lw;

namespace {

constexpr gfx::Argb kSelected = 0x320088FF;

// Words like the harvest's.
std::string Word(int i) {
  static const char* const kStems[] = {"连衣裙夏季新款", "连衣裙女夏", "碎花连衣裙",
                                       "连衣裙长款",     "雪纺连衣裙", "连衣裙小个子"};
  return Utf8ToGbk(kStems[i % 6]) + " " + std::to_string(i * 7919 % 100003);
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 3000, seconds = 0;
  const char* frame_file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rows") && i + 1 < argc) rows = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--frame") && i + 1 < argc) frame_file = argv[++i];
  }
  std::string error;
  if (!ws::UseX11WindowSystem(&error)) {
    std::fprintf(stderr, "list_view_demo: %s\n", error.c_str());
    return 1;
  }
  StartToolkit();
  UiHost host;
  const ws::Hwnd window = demo::OpenMainWindow(
      host, Utf8ToGbk("霁桐软件"), [](ws::Hwnd h, ws::Message m, ws::WParam w, ws::LParam l) {
        if (m == ws::WM_CLOSE) ws::PostQuitMessage(0);
        return ws::DefWindowProc(h, m, w, l);
      });
  host.Show(0);

  const std::string yahei = Utf8ToGbk("微软雅黑");
  Control<UiListView> result, caption, strip;
  Control<UiLabel> status;
  result.CreateListView(
      window, 12, 30, 255, 257,
      {.grid = 3, .single_selection = 0, .selected_background = kSelected, .font_name = yahei});
  result.AddColumn(0, "ID", 45, 1);
  result.AddColumn(0, Utf8ToGbk("长尾词列表"), 196, 1);
  caption.CreateListView(window, 272, 30, 130, 25,
                         {.selected_background = kSelected, .font_name = yahei});
  caption.AddColumn(1, "", 0, 1);
  caption.AddColumn(2, Utf8ToGbk("设置关键词(一行一个)"), 126, 1);
  strip.CreateListView(window, 12, 293, 390, 20,
                       {.header_hidden = 1, .grid = 0, .font_name = yahei});
  strip.AddColumn(1, "", 167, 1);
  status.CreateLabel(window, 16, 293, 385, 20, Utf8ToGbk("运行状态：") + std::to_string(rows),
                     {.text = {.font_name = yahei}});

  // The harvest's way, from a worker: append, number, word, make it visible.
  std::thread worker([&] {
    for (int i = 1; i <= rows; ++i) {
      const int row = result.InsertRow();
      result.SetCellText(row, 1, std::to_string(result.RowCount()));
      result.SetCellText(row, 2, Word(i));
      result.EnsureVisible(result.RowCount());
    }
  });
  while (worker.joinable()) {
    ws::ProcessMessagesUntil(ws::GetTickCount() + 20);
    if (result.RowCount() == rows) worker.join();
  }
  // The middle of the list, a selected row, and the pointer over another row.
  const int middle = rows / 2;
  result.EnsureVisible(1);
  result.EnsureVisible(middle);
  result.FocusedRow(middle - 4);
  const ListViewMetrics m = result.Metrics();
  const RectF hot = result.RowRect(middle - 7);
  // The real pointer goes over that row, so that the window system's own motion and leave
  // tracking agree with what is shown.
  const auto placed = ws::GetWindowRect(window);
  if (Display* display = XOpenDisplay(nullptr)) {
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0,
                 placed.left + 12 + static_cast<int>(m.view.left) + 120,
                 placed.top + 30 + static_cast<int>(m.view.top + hot.top + hot.height / 2));
    XCloseDisplay(display);
  }
  ws::ProcessMessagesUntil(ws::GetTickCount() + 300);
  std::printf("rows %d, visible %d-%d, selected %d, hot %d\n", result.RowCount(), m.first_visible,
              m.last_visible, middle - 4, result.Metrics().hot_row);
  std::fflush(stdout);
  if (frame_file) {
    const gfx::Bitmap& frame = host.FrameBitmap();
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(const_cast<uint8_t*>(frame.Data()), CAIRO_FORMAT_ARGB32,
                                            frame.Width(), frame.Height(), frame.Stride());
    cairo_surface_write_to_png(surface, frame_file);
    cairo_surface_destroy(surface);
  }
  demo::RunMessageLoop(window, seconds);
  return 0;
}
