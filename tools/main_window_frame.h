// The main window's frame as the demos and benchmarks open it: a 414 × 326 popup at (50, 50)
// with the program's background picture and the caption buttons 0x114 (close, minimize, menu),
// on whichever window system is in use; and the message loop the demos run.
#pragma once

#include <cstdint>
#include <string>

#include "assets/embedded.h"
#include "base/codepage.h"
#include "ui/core/ui_host.h"
#include "ui/core/window/window_system.h"
#include "ui/text/ui_list_view.h"

namespace lw::demo {

// Creates the window (with `proc` as its own procedure, when given: it must be in place
// before the host attaches) and attaches `host` to it.
inline ws::Hwnd OpenMainWindow(UiHost& host, const std::string& title = "",
                               ws::WindowProc proc = nullptr) {
  ws::CreateParams p;
  p.class_name = "Lw_Ui";
  p.title = title;
  p.style = ws::WS_POPUP;
  p.rect = {50, 50, 50 + 414, 50 + 326};
  const ws::Hwnd window = ws::CreateWindow(p);
  if (proc) ws::SetWindowProc(window, std::move(proc));
  AttachParams a;
  a.window = window;
  const auto png = assets::WindowBackground();
  a.image.assign(png.begin(), png.end());
  a.frame_flags = 0x114;
  a.opacity = 255;
  host.Attach(a);
  return window;
}

// The window's result list as the program makes it: 255 × 257 at (12, 30), grid 3, multiple
// selection, with the columns "ID" (45) and "长尾词列表" (196). False when it was not made.
inline bool AddResultList(UiListView& list, ws::Hwnd window) {
  if (!list.CreateListView(window, 12, 30, 255, 257,
                           {.grid = 3,
                            .single_selection = 0,
                            .selected_background = 0x320088FF,
                            .font_name = Utf8ToGbk("微软雅黑")})) {
    return false;
  }
  list.AddColumn(0, "ID", 45, 1);
  list.AddColumn(0, Utf8ToGbk("长尾词列表"), 196, 1);
  return true;
}

// Runs this thread's message loop until it is told to quit; with `seconds` above 0 the window
// is sent WM_CLOSE after that long.
inline void RunMessageLoop(ws::Hwnd window, int seconds) {
  if (seconds > 0) {
    ws::SetTimer(window, 1, static_cast<uint32_t>(seconds) * 1000,
                 [](ws::Hwnd h, ws::Message, uintptr_t, uint32_t) {
                   ws::PostMessage(h, ws::WM_CLOSE, 0, 0);
                 });
  }
  ws::Msg msg;
  while (ws::GetMessage(msg)) {
    ws::TranslateMessage(msg);
    ws::DispatchMessage(msg);
  }
}

}  // namespace lw::demo
