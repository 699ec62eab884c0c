// The program's one window: the host on a plain form, its controls, the popup menu, and the
// commands the user gives through them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/front/links.h"
#include "app/front/window_view.h"
#include "app/harvest/harvester.h"
#include "ui/controls/ui_button.h"
#include "ui/controls/ui_label.h"
#include "ui/controls/ui_picture.h"
#include "ui/core/ui_host.h"
#include "ui/menus/ui_popup_menu.h"
#include "ui/text/ui_edit.h"
#include "ui/text/ui_list_view.h"

namespace lw {

struct MainWindowSettings {
  HarvestSettings harvest;
  SuggestionFetch fetch;
  AddressOpener opener = OpenWithDesktop;
  // Plain replacements (GBK) of the stored title and link texts; empty: the stored one.
  std::string title;
  std::string link_qq;
  std::string link_wangwang;
  std::string link_guide;
  // Called when the window is asked to close, after the host has hidden it and a running
  // harvest has been stopped and has saved where it stood. The program ends the process there.
  std::function<void()> closing;
};

// The main window's place and size on the screen.
inline constexpr RectI kMainWindowRect{50, 50, 50 + 414, 50 + 326};
// The caption button that opens the popup menu.
inline constexpr int kMenuCaptionButton = 256;

class MainWindow {
 public:
  // Makes the form and composes it; null when the window cannot be made. Call on the thread
  // that is to run the window, after StartToolkit.
  static std::unique_ptr<MainWindow> Open(MainWindowSettings settings);
  // Stops a running harvest and waits (answering the worker) until it has ended, then destroys
  // the window.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The created event of the form: the title, the host, the controls and the menu.
  bool ComposeMainWindow();

  // --- The commands ---
  void ClearKeywords();
  void StartHarvest() { harvester_->StartHarvest(); }
  void StopHarvest() { harvester_->StopHarvest(); }
  void OnCaptionClick(ws::Hwnd window, ControlHandle control, int kind);
  void SetTopmost();
  void ClearTopmost();
  bool Topmost() const { return topmost_; }

  // --- What the window holds ---
  ws::Hwnd Window() const { return window_; }
  UiHost& Host() { return host_; }
  UiLabel& Heading() { return heading_; }
  UiPicture& AppIcon() { return app_icon_; }
  UiListView& Results() { return results_; }
  UiListView& KeywordHeader() { return keyword_header_; }
  UiEdit& Keywords() { return keywords_; }
  UiButton& StartButton() { return start_; }
  UiButton& StopButton() { return stop_; }
  UiLabel& Cover() { return cover_; }
  UiListView& StatusStrip() { return status_strip_; }
  UiLabel& Status() { return status_; }
  UiPopupMenu& Menu() { return menu_; }
  Harvester& Harvest() { return *harvester_; }

 private:
  explicit MainWindow(MainWindowSettings settings) : settings_(std::move(settings)) {}
  bool MakeForm();
  void CreateControls();
  // Clears the menu and adds its seven items, the first as given.
  void RebuildMenu(const std::string& first_text, std::span<const uint8_t> first_icon,
                   MenuAction first_action);
  void WaitForHarvest();
  // Stops the harvest and serves the window until every worker has ended or `limit` passed.
  void StopHarvestAndWait(std::chrono::milliseconds limit);

  MainWindowSettings settings_;
  ws::Hwnd window_ = 0;
  bool topmost_ = false;
  std::string title_;  // GBK

  UiHost host_;
  Control<UiLabel> heading_;
  Control<UiPicture> app_icon_;
  Control<UiListView> results_;
  Control<UiListView> keyword_header_;
  Control<UiEdit> keywords_;
  Control<UiButton> start_;
  Control<UiButton> stop_;
  Control<UiLabel> cover_;
  Control<UiListView> status_strip_;
  Control<UiLabel> status_;
  UiPopupMenu menu_;
  std::unique_ptr<WindowView> view_;
  std::unique_ptr<Harvester> harvester_;
};

}  // namespace lw
