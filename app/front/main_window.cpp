#include "app/front/main_window.h"

#include <chrono>
#include <thread>

#include "app/setup/stored_texts.h"
#include "assets/embedded.h"
#include "base/codepage.h"
#include "ui/controls/text_effects.h"
#include "ui/core/toolkit.h"

namespace lw {
namespace {

constexpr const char* kCaption = "霁桐软件";
constexpr const char* kFontFamily = "微软雅黑";
// The harvest's selected rows: Argb(0xFF8800, 50).
constexpr gfx::Argb kSelectedBackground = 0x320088FF;
// How long closing waits for a stopped worker to end; a stopped request ends within moments.
constexpr auto kWorkerEndLimit = std::chrono::seconds(10);
// How long closing waits for the stopped worker to save where it stood: moments, unless its
// output file blocks it (a pipe nobody reads); then the process ends without that save.
constexpr auto kCloseSaveLimit = std::chrono::seconds(3);

std::string Gbk(const char* utf8) {
  return Utf8ToGbk(utf8);
}

std::string Font() {
  return Gbk(kFontFamily);
}

}  // namespace

std::unique_ptr<MainWindow> MainWindow::Open(MainWindowSettings settings) {
  std::unique_ptr<MainWindow> w(new MainWindow(std::move(settings)));
  if (!w->MakeForm() || !w->ComposeMainWindow()) return nullptr;
  return w;
}

bool MainWindow::MakeForm() {
  ws::CreateParams p;
  p.class_name = "Lw_Ui";
  p.title = Gbk(kCaption);
  p.style = ws::WS_POPUP | ws::WS_SYSMENU | ws::WS_MINIMIZEBOX;
  p.rect = kMainWindowRect;
  window_ = ws::CreateWindow(p);
  if (!window_) return false;
  // The form's own procedure, under the host's: the worker's actions, and closing. The host
  // plays the close effect and hides the window before the message reaches it here.
  ws::SetWindowProc(window_,
                    [this](ws::Hwnd h, ws::Message m, ws::WParam w, ws::LParam l) -> ws::LResult {
                      if (m == WindowView::kRunAction) return WindowView::RunAction(w);
                      if (m == ws::WM_CLOSE && settings_.closing) {
                        StopHarvestAndWait(kCloseSaveLimit);
                        settings_.closing();
                        return 0;
                      }
                      return ws::DefWindowProc(h, m, w, l);
                    });
  return true;
}

bool MainWindow::ComposeMainWindow() {
  title_ = settings_.title.empty() ? DecodeTitle() : settings_.title;

  AttachParams a;
  a.window = window_;
  a.image.assign(assets::WindowBackground().begin(), assets::WindowBackground().end());
  a.frame_flags = frame::kClose | frame::kMinimize | kMenuCaptionButton;  // 0x114
  a.opacity = 255;
  a.blur_behind = true;
  a.nine_grid = {};
  if (!host_.Attach(a)) return false;
  host_.Show(5);
  host_.CloseEffect(2);
  host_.SetClickRoutine([this](ws::Hwnd window, ControlHandle control, ws::WParam, ws::LParam,
                               int kind) { OnCaptionClick(window, control, kind); });

  CreateControls();
  view_ = std::make_unique<WindowView>(window_, keywords_, results_, status_, start_);
  harvester_ = std::make_unique<Harvester>(*view_, settings_.fetch, settings_.harvest);
  ClearTopmost();  // the menu with its first entry "窗口置顶"; the window is not top-most
  return true;
}

void MainWindow::CreateControls() {
  const uintptr_t parent = window_;
  LabelOptions heading;
  heading.text.font_name = Font();
  heading.alignment = gfx::StringAlignment::kNear;
  heading.text.text_effect = effect::kGlow;
  heading_.CreateLabel(parent, 30, 8, 270, 20, title_, heading);

  app_icon_.CreatePicture(parent, 12, 9, 20, 20, assets::ProgramIcon20(), 0, 0, 0);

  results_.CreateListView(parent, 12, 30, 255, 257,
                          {.view_type = 0,
                           .grid = 3,
                           .single_selection = 0,
                           .selected_background = kSelectedBackground,
                           .font_name = Font(),
                           .copy_column = 2,
                           .context_menu = 1});
  results_.AddColumn(0, "ID", 45, 1);
  results_.AddColumn(0, Gbk("长尾词列表"), 196, 1);

  keyword_header_.CreateListView(parent, 272, 30, 130, 25,
                                 {.view_type = 0,
                                  .single_selection = 1,
                                  .selected_background = kSelectedBackground,
                                  .font_name = Font()});
  keyword_header_.AddColumn(1, "", 0, 1);
  keyword_header_.AddColumn(2, Gbk("设置关键词(一行一个)"), 126, 1);

  keywords_.Create(parent, 272, 54, 130, 108,
                   {.text = "", .font_name = Font(), .multi_line = 1, .scroll_mode = 2});
  keywords_.BindEvent(ev::kDoubleClickBinding, [this](ControlHandle, ControlHandle, uint32_t,
                                                      ws::WParam, ws::LParam) { ClearKeywords(); });

  ButtonOptions button;
  button.text.font_name = Font();
  start_.CreateButton(parent, 272, 168, 130, 58, Gbk("开始采集"), button);
  start_.BindEvent(ev::kClick, [this](ControlHandle, ControlHandle, uint32_t, ws::WParam,
                                      ws::LParam) { StartHarvest(); });
  stop_.CreateButton(parent, 272, 230, 130, 58, Gbk("停止采集"), button);
  stop_.BindEvent(ev::kClick, [this](ControlHandle, ControlHandle, uint32_t, ws::WParam,
                                     ws::LParam) { StopHarvest(); });

  // Above the whole result list, drawing nothing: it lets the pointer through, so that clicks,
  // hovering and the wheel over the list reach the list and its scroll bar.
  cover_.CreateLabel(parent, 10, 30, 259, 259, "");
  cover_.PassesPointer(true);

  status_strip_.CreateListView(
      parent, 12, 293, 390, 20,
      {.view_type = 0, .header_hidden = 1, .grid = 0, .single_selection = 1, .font_name = Font()});
  status_strip_.AddColumn(1, "", 167, 1);

  LabelOptions status;
  status.text.font_name = Font();
  status_.CreateLabel(parent, 16, 293, 385, 20, Gbk("运行状态："), status);
}

void MainWindow::ClearKeywords() {
  keywords_.Text(std::string());
}

void MainWindow::OnCaptionClick(ws::Hwnd window, ControlHandle control, int kind) {
  if (kind != 1) return;
  UiControl* button = UiControl::FromHandle(control);
  if (!button || button->Kind() != kMenuCaptionButton) return;
  menu_.Popup(window);
}

void MainWindow::SetTopmost() {
  ws::SetTopmost(window_, true);
  topmost_ = true;
  RebuildMenu(Gbk("取消置顶"), assets::IconLeaveTop(), [this] { ClearTopmost(); });
}

void MainWindow::ClearTopmost() {
  ws::SetTopmost(window_, false);
  topmost_ = false;
  RebuildMenu(Gbk("窗口置顶"), assets::IconTopmost(), [this] { SetTopmost(); });
}

void MainWindow::RebuildMenu(const std::string& first_text, std::span<const uint8_t> first_icon,
                             MenuAction first_action) {
  const AddressOpener opener = settings_.opener;
  // A link decodes its address when it is chosen, unless the settings give it plain.
  auto link = [opener](std::string_view stored, const std::string& plain) {
    return MenuAction([opener, stored, plain] {
      if (plain.empty()) {
        OpenLink(stored, opener);
      } else {
        OpenAddress(plain, opener);
      }
    });
  };
  menu_.Clear();
  menu_.AddItem(first_text, first_icon, 0, menu_item::kCommand, false, std::move(first_action));
  menu_.AddItem("", {}, 0, menu_item::kSeparator);
  menu_.AddItem(Gbk("联系QQ"), assets::IconQq(), 0, menu_item::kCommand, false,
                link(kLinkQq, settings_.link_qq));
  menu_.AddItem("", {}, 0, menu_item::kSeparator);
  menu_.AddItem(Gbk("联系旺旺"), assets::IconWangwang(), 0, menu_item::kCommand, false,
                link(kLinkWangwang, settings_.link_wangwang));
  menu_.AddItem("", {}, 0, menu_item::kSeparator);
  menu_.AddItem(Gbk("打开官网"), assets::IconHome(), 0, menu_item::kCommand, false,
                link(kLinkGuide, settings_.link_guide));
}

void MainWindow::StopHarvestAndWait(std::chrono::milliseconds limit) {
  if (!harvester_) return;
  harvester_->StopHarvest();
  // Every worker, stopped earlier ones too, may be waiting for this thread to run its last
  // action: answer them meanwhile, until all have ended.
  // A worker's end posts nothing, so look every few milliseconds (on a real clock, whatever
  // clock the window system keeps).
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!harvester_->AllWorkersFinished() && std::chrono::steady_clock::now() < end) {
    ws::ProcessPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void MainWindow::WaitForHarvest() {
  if (!harvester_) return;
  StopHarvestAndWait(kWorkerEndLimit);
  view_->Detach();
  harvester_.reset();
}

MainWindow::~MainWindow() {
  WaitForHarvest();
  host_.Detach(window_);
  if (window_) ws::DestroyWindow(window_);
}

}  // namespace lw
