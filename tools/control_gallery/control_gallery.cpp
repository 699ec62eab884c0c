#include "tools/control_gallery/control_gallery.h"

#include <algorithm>

#include "assets/embedded.h"
#include "base/codepage.h"
#include "tools/control_gallery/gallery_pictures.h"
#include "ui/controls/text_effects.h"
#include "ui/core/toolkit.h"

namespace lw::gallery {
namespace {

constexpr const char* kClassName = "Lw_Gallery";
constexpr const char* kTitle = "控件一览 · 霁桐软件";

// The dark band of the background, under the label whose automatic contrast turns it white.
constexpr RectF kDarkBand{24, 346, 196, 36};

// Section frames (window pixels): the gallery's top-level panels.
constexpr RectF kButtonsArea{16, 44, 410, 200};
constexpr RectF kLabelsArea{16, 252, 410, 236};
constexpr RectF kBarsArea{436, 44, 408, 200};
constexpr RectF kPicturesArea{436, 252, 408, 236};
constexpr RectF kPanelsArea{16, 496, 828, 154};

// Dark text and a quieter grey for the notes under the samples.
constexpr gfx::Argb kInk = 0xE6000000;
constexpr gfx::Argb kNote = 0xFF4A5562;
constexpr gfx::Argb kBlue = 0xFF2F7FD8;
constexpr gfx::Argb kDeepBlue = 0xFF1B4F8A;
// An outline colour that keeps white text legible on the pale background.
constexpr gfx::Argb kOutlineInk = 0xE01B3A5C;

// A button that keeps one look whatever the mouse and the focus do: the state samples. It
// paints that look with the button's own Paint; hovering, pressing and focus changes are kept
// from it, clicks still reach its routine.
class StateSample : public UiButton {
 public:
  explicit StateSample(int state) : state_(state) {}
  void ShowState() { Paint(state_); }

 protected:
  ~StateSample() override = default;
  ws::LResult PreviewEvent(uint32_t code, ws::WParam, ws::LParam) override {
    switch (code) {
      case ev::kMouseEnter:
      case ev::kMouseLeave:
      case ev::kFocusGained:
      case ev::kFocusLost:
      case ws::WM_LBUTTONDOWN:
      case ws::WM_LBUTTONUP:
        return 0;
      default:
        return -1;
    }
  }

 private:
  int state_;
};

// Bold text of `size` in `color`, with a text effect and its colour when given.
TextOptions BoldText(gfx::Argb color, float size, int text_effect = 0, gfx::Argb glow = 0) {
  return {.text_color = color,
          .font_size = size,
          .font_style = gfx::kBold,
          .text_effect = text_effect,
          .glow_color = glow};
}

std::u16string Wide(const char* utf8) {
  return ToWide(utf8, kCodePageUtf8);
}

}  // namespace

// Makes the window, its host and every control, section by section.
class GalleryBuilder {
 public:
  GalleryBuilder(ControlGallery& gallery, std::shared_ptr<GalleryHooks> hooks)
      : g_(gallery), hooks_(std::move(hooks)) {}

  static std::unique_ptr<ControlGallery> NewGallery() {
    return std::unique_ptr<ControlGallery>(new ControlGallery());
  }
  bool MakeWindow(int left, int top);
  void Buttons();
  void Labels();
  void ScrollBars();
  void Pictures();
  void Panels();

 private:
  template <class Class, class... Args>
  Class& Add(std::string_view name, Args&&... args) {
    auto control = std::make_unique<Control<Class>>(std::forward<Args>(args)...);
    Class& made = *control;
    g_.controls_.push_back(std::move(control));
    if (!name.empty()) g_.names_.emplace_back(std::string(name), &made);
    return made;
  }

  UiPanel& Section(std::string_view name, const RectF& at, const char* caption, int alignment,
                   std::optional<int> rounded, std::optional<uint32_t> border);
  template <class Class = UiButton, class... Args>
  Class& AddButton(std::string_view name, uintptr_t parent, const RectF& at, const char* caption,
                   ButtonOptions o, Args&&... args);
  UiLabel& AddLabel(std::string_view name, uintptr_t parent, const RectF& at, const char* text,
                    const LabelOptions& o);
  // A small grey note under or beside a sample.
  void Note(uintptr_t parent, const RectF& at, const char* text,
            gfx::StringAlignment alignment = gfx::StringAlignment::kCenter);
  UiScrollBar& AddBar(std::string_view name, const char* title, uintptr_t parent, const RectF& at,
                      int orientation, int auto_hide, int position);

  ControlGallery& g_;
  std::shared_ptr<GalleryHooks> hooks_;
  UiLabel* readout_ = nullptr;
};

bool GalleryBuilder::MakeWindow(int left, int top) {
  if (!ws::IsClassRegistered(kClassName)) RegisterToolkitClass(kClassName);
  ws::CreateParams p;
  p.class_name = kClassName;
  p.title = Utf8ToGbk(kTitle);
  p.style = ws::WS_POPUP;
  p.rect = {left, top, left + kGalleryWidth, top + kGalleryHeight};
  g_.window_ = ws::CreateWindow(p);
  if (!g_.window_) return false;
  // Closing: the host animates and hides the window, then this tells the user and lets the
  // default handling destroy it.
  std::shared_ptr<GalleryHooks> hooks = hooks_;
  ws::SetWindowProc(g_.window_,
                    [hooks](ws::Hwnd h, ws::Message m, ws::WParam w, ws::LParam l) -> ws::LResult {
                      if (m == ws::WM_CLOSE && hooks->closing) hooks->closing();
                      return ws::DefWindowProc(h, m, w, l);
                    });
  g_.host_ = std::make_unique<UiHost>();
  AttachParams a;
  a.window = g_.window_;
  a.image = PngFile(GalleryBackground(kGalleryWidth, kGalleryHeight, kDarkBand));
  a.placement = 1;  // stretched over the inside, so picture and window pixels line up
  // Icon, title, close, maximize, minimize and the further button 256.
  a.frame_flags =
      frame::kIcon | frame::kTitle | frame::kClose | frame::kMaximize | frame::kMinimize | 256;
  a.opacity = 255;
  // The theme colour the buttons' gradients take: the program's blue, rather than the average
  // of the pale background, so that their looks stand apart.
  a.background_color = 0xD87F2F;
  if (!g_.host_->Attach(a)) {
    ws::DestroyWindow(g_.window_);
    g_.window_ = 0;
    return false;
  }
  return true;
}

UiPanel& GalleryBuilder::Section(std::string_view name, const RectF& at, const char* caption,
                                 int alignment, std::optional<int> rounded,
                                 std::optional<uint32_t> border) {
  UiPanel& panel = Add<UiPanel>(name);
  PanelOptions o;
  o.text = BoldText(kInk, 14);
  o.caption_alignment = alignment;
  o.rounded = rounded;
  o.border_color = border;
  panel.CreatePanel(g_.window_, int(at.left), int(at.top), int(at.width), int(at.height),
                    Utf8ToGbk(caption), o);
  return panel;
}

template <class Class, class... Args>
Class& GalleryBuilder::AddButton(std::string_view name, uintptr_t parent, const RectF& at,
                                 const char* caption, ButtonOptions o, Args&&... args) {
  Class& button = Add<Class>(name, std::forward<Args>(args)...);
  // Rounded as on a host window, where the program's buttons are, unless told otherwise: in
  // a panel a button would be square.
  if (!o.rounded) o.rounded = 1;
  button.CreateButton(parent, int(at.left), int(at.top), int(at.width), int(at.height),
                      Utf8ToGbk(caption), o);
  std::shared_ptr<GalleryHooks> hooks = hooks_;
  button.BindEvent(ev::kClick, [hooks, id = std::string(name)](ControlHandle, ControlHandle,
                                                               uint32_t, ws::WParam, ws::LParam) {
    if (hooks->clicked) hooks->clicked(id);
  });
  return button;
}

UiLabel& GalleryBuilder::AddLabel(std::string_view name, uintptr_t parent, const RectF& at,
                                  const char* text, const LabelOptions& o) {
  UiLabel& label = Add<UiLabel>(name);
  label.CreateLabel(parent, int(at.left), int(at.top), int(at.width), int(at.height),
                    Utf8ToGbk(text), o);
  return label;
}

void GalleryBuilder::Note(uintptr_t parent, const RectF& at, const char* text,
                          gfx::StringAlignment alignment) {
  LabelOptions o;
  o.text.text_color = kNote;
  o.alignment = alignment;
  AddLabel("", parent, at, text, o);
}

void GalleryBuilder::Buttons() {
  const uintptr_t panel =
      Section("buttons", kButtonsArea, "按钮", 0, std::nullopt, std::nullopt).Handle();
  // The four looks of a button, each kept for show, and a disabled one the host composes at
  // half opacity and passes over when hit-testing.
  struct Sample {
    const char* name;
    const char* caption;
    int state;
  };
  static constexpr Sample kSamples[] = {
      {"normal", "普通", 0}, {"hot", "悬停", 1}, {"pressed", "按下", 2}, {"focused", "焦点", 3}};
  float x = 30;
  for (const Sample& s : kSamples) {
    StateSample& sample =
        AddButton<StateSample>(s.name, panel, {x, 72, 70, 30}, s.caption, {}, s.state);
    if (s.state == 3) g_.host_->FocusControl(sample.Handle(), true);
    sample.ShowState();
    x += 78;
  }
  AddButton("disabled", panel, {x, 72, 70, 30}, "禁用", {}).Disabled(1);

  // Buttons to use: an access key (Alt+S), images beside and above the caption, square corners
  // with outlined white text, a glowing caption.
  AddButton("start", panel, {30, 116, 118, 32}, "开始采集(&S)", {});
  UiButton& qq = AddButton("qq", panel, {156, 116, 118, 32}, "联系QQ", {});
  auto qq_icon = assets::IconQq();
  qq.ImageBytes(std::vector<uint8_t>(qq_icon.begin(), qq_icon.end()));
  qq.ImageGap(6);
  // Resting the pointer on it shows its tooltip.
  qq.Tooltip(Utf8ToGbk("在 QQ 上联系我们"));
  ButtonOptions square;
  square.rounded = 0;
  square.text = BoldText(0xFAFFFFFF, 14, effect::kOutline, kOutlineInk);
  AddButton("square", panel, {282, 116, 130, 32}, "直角 · 描边字", square);
  UiButton& home = AddButton("home", panel, {30, 158, 80, 70}, "打开官网", {});
  auto home_icon = assets::IconHome();
  home.ImageBytes(std::vector<uint8_t>(home_icon.begin(), home_icon.end()));
  home.ImagePosition(2);  // the image above the caption
  home.ImageGap(4);
  ButtonOptions glow;
  glow.text = BoldText(kDeepBlue, 14, effect::kGlow, 0xC0FFFFFF);
  AddButton("glow", panel, {118, 158, 156, 32}, "发光文字", glow);
  Note(panel, {118, 196, 156, 18}, "按 Alt+S 即点“开始采集”");
  // A button that opens the popup menu under itself.
  std::shared_ptr<GalleryHooks> hooks = hooks_;
  g_.menus_ = MakeGalleryMenus([hooks](std::string_view entry) {
    if (hooks->chosen) hooks->chosen(entry);
  });
  UiButton& menu = AddButton("menu", panel, {282, 158, 130, 32}, "弹出菜单(&P)", {});
  ControlGallery* gallery = &g_;
  menu.BindEvent(ev::kClick,
                 [hooks, gallery](ControlHandle, ControlHandle, uint32_t, ws::WParam, ws::LParam) {
                   if (hooks->clicked) hooks->clicked("menu");
                   gallery->OpenMenu();
                 });
}

void GalleryBuilder::Labels() {
  const uintptr_t panel =
      Section("labels", kLabelsArea, "标签", 1, std::nullopt, std::nullopt).Handle();
  // The text effects: none, a glow in a colour of its own, the glow white text gets by itself
  // (dark), and an outline.
  struct Effect {
    const char* name;
    const char* text;
    gfx::Argb color;
    int effect;
    gfx::Argb glow;
  };
  static constexpr Effect kEffects[] = {
      {"plain", "无效果", kInk, 0, 0},
      {"glow", "彩色发光", kDeepBlue, effect::kGlow, 0xFF4FB4FF},
      {"glow_white", "白字发光", 0xFAFFFFFF, effect::kGlow, 0},
      {"outline", "白字描边", 0xFAFFFFFF, effect::kOutline, kOutlineInk}};
  float x = 28;
  for (const Effect& e : kEffects) {
    LabelOptions o;
    o.text = BoldText(e.color, 16, e.effect, e.glow);
    o.alignment = gfx::StringAlignment::kCenter;
    AddLabel(e.name, panel, {x, 278, 94, 28}, e.text, o);
    x += 98;
  }
  // Alignment, in sunken frames.
  struct Aligned {
    const char* name;
    const char* text;
    gfx::StringAlignment alignment;
  };
  static constexpr Aligned kAligned[] = {{"near", "靠左对齐", gfx::StringAlignment::kNear},
                                         {"centre", "居中对齐", gfx::StringAlignment::kCenter},
                                         {"far", "靠右对齐", gfx::StringAlignment::kFar}};
  x = 28;
  for (const Aligned& a : kAligned) {
    LabelOptions o;
    o.text.text_color = kInk;
    o.alignment = a.alignment;
    o.frame_style = 1;
    AddLabel(a.name, panel, {x, 314, 124, 26}, a.text, o);
    x += 130;
  }
  // Automatic contrast: the same grey text turns white over the dark band, black over the
  // light background.
  LabelOptions contrast;
  contrast.text.text_color = 0xE6808080;
  contrast.auto_contrast = 1;
  contrast.alignment = gfx::StringAlignment::kCenter;
  contrast.text.font_size = 14;
  AddLabel("contrast_dark", panel, {kDarkBand.left + 4, kDarkBand.top + 4, 188, 28},
           "自动对比 · 深色背景", contrast);
  AddLabel("contrast_light", panel, {224, 350, 188, 28}, "自动对比 · 浅色背景", contrast);
  // A gradient background and a coloured frame with the text at the top.
  LabelOptions gradient;
  gradient.text.text_color = 0xFAFFFFFF;
  gradient.gradient_mode = 0;
  gradient.gradient_color1 = 0xF02F7FD8;
  gradient.gradient_color2 = 0x302F7FD8;
  gradient.text.text_effect = effect::kGlow;
  AddLabel("gradient", panel, {28, 392, 184, 30}, "  渐变背景 · 白字发光", gradient);
  LabelOptions top;
  top.text.text_color = kInk;
  top.frame_style = kBlue;
  UiLabel& top_label = AddLabel("top", panel, {224, 392, 188, 30}, "蓝色边框 · 文字靠上", top);
  top_label.VerticalAlignment(0);
  // Word wrap.
  LabelOptions wrap;
  wrap.text.text_color = kInk;
  wrap.word_wrap = 1;
  wrap.frame_style = 3;
  AddLabel("wrap", panel, {28, 432, 384, 46},
           "自动换行：较长的文字在标签的宽度内折成多行显示，中文与 English 混排也一样。", wrap);
}

UiScrollBar& GalleryBuilder::AddBar(std::string_view name, const char* title, uintptr_t parent,
                                    const RectF& at, int orientation, int auto_hide, int position) {
  UiScrollBar& bar = Add<UiScrollBar>(name);
  bar.CreateScrollBar(parent, at.left, at.top, at.width, at.height, std::nullopt, 0, 100, 10, 1, 1,
                      orientation, auto_hide, 1);
  bar.Position(position);
  std::shared_ptr<GalleryHooks> hooks = hooks_;
  bar.SetNotifyRoutine([readout = readout_, hooks, id = std::string(name), title = Wide(title)](
                           ControlHandle, int at_position) {
    if (readout) readout->SetTextWide(title + u"：" + ToWide(std::to_string(at_position)));
    if (hooks->scrolled) hooks->scrolled(id, at_position);
  });
  return bar;
}

void GalleryBuilder::ScrollBars() {
  // Square corners and the raised frame style.
  const uintptr_t panel = Section("bars", kBarsArea, "滚动条", 2, 0, 2).Handle();
  // Where the bars tell their positions.
  LabelOptions o;
  o.text.text_color = kBlue;
  o.frame_style = 3;
  readout_ = &AddLabel("readout", panel, {452, 172, 220, 26}, "拖动滑块，位置显示在这里", o);
  Note(panel, {452, 72, 220, 18}, "水平 · 自动隐藏（鼠标移入显示）", gfx::StringAlignment::kNear);
  AddBar("wide_idle", "水平 · 自动隐藏", panel, {452, 94, 220, 10}, 1, 1, 60);
  Note(panel, {452, 114, 220, 18}, "水平 · 始终完整", gfx::StringAlignment::kNear);
  AddBar("wide_full", "水平 · 始终完整", panel, {452, 136, 220, 10}, 1, 0, 30);
  Note(panel, {696, 68, 136, 18}, "垂直：自动隐藏 / 完整");
  AddBar("tall_idle", "垂直 · 自动隐藏", panel, {730, 92, 10, 136}, 2, 1, 20);
  AddBar("tall_full", "垂直 · 始终完整", panel, {786, 92, 10, 136}, 2, 0, 50);
  Note(panel, {452, 204, 220, 18}, "按住箭头连续滚动", gfx::StringAlignment::kNear);
}

void GalleryBuilder::Pictures() {
  // Square corners and the sunken frame style.
  const uintptr_t panel = Section("pictures", kPicturesArea, "图片", 1, 0, 1).Handle();
  UiPicture& spinner = Add<UiPicture>("spinner");
  spinner.CreatePicture(panel, 460, 282, 52, 52, assets::LoadingSpinner(), 1, 0, 1,
                        UiPicture::kCentre, {}, 3);
  Note(panel, {446, 338, 80, 18}, "动画 GIF");
  UiPicture& still = Add<UiPicture>("still");
  still.CreatePicture(panel, 546, 284, 48, 48, assets::ProgramIcon48(), 0, 0, 0,
                      UiPicture::kNatural);
  Note(panel, {530, 338, 80, 18}, "静态图片");
  std::unique_ptr<gfx::Image> icon = LoadImageFromBytes(assets::ProgramIcon32(), false, false);
  const gfx::Bitmap icon_pixels = icon ? icon->Frame() : gfx::Bitmap();
  UiPicture& soft = Add<UiPicture>("icon_alpha");
  soft.CreateIconPicture(panel, 636, 292, 32, 32, gfx::Icon::FromBitmap(icon_pixels), 0,
                         UiPicture::kNatural);
  Note(panel, {614, 338, 76, 18}, "图标·透明度");
  UiPicture& masked = Add<UiPicture>("icon_mask");
  masked.CreateIconPicture(panel, 722, 292, 32, 32, MaskedIcon(icon_pixels), 0,
                           UiPicture::kNatural);
  Note(panel, {700, 338, 76, 18}, "图标·掩码");
  // The same card cut by a nine-grid and plainly stretched.
  const std::vector<uint8_t> card = PngFile(NineGridCard());
  UiPicture& grid = Add<UiPicture>("nine_grid");
  grid.CreatePicture(panel, 456, 366, 180, 84, card, 0, 0, 0, UiPicture::kNineGrid, kCardGrid);
  Note(panel, {456, 454, 180, 18}, "九宫格：四角不变形");
  UiPicture& stretched = Add<UiPicture>("stretched");
  stretched.CreatePicture(panel, 652, 366, 176, 84, card, 0, 0, 0, UiPicture::kStretch);
  Note(panel, {652, 454, 176, 18}, "直接拉伸：四角变形");
}

void GalleryBuilder::Panels() {
  const uintptr_t area =
      Section("panels", kPanelsArea, "面板", 0, std::nullopt, std::nullopt).Handle();
  struct Sample {
    const char* name;
    const char* caption;
    int alignment;
    std::optional<int> rounded;
    std::optional<uint32_t> border;
    gfx::Argb fill;
    int effect;
    const char* note;
  };
  static const Sample kSamples[] = {
      {"left", "靠左标题", 0, 1, std::nullopt, 0x60FFFFFF, 0, "圆角 · 半透明底色"},
      {"centred", "居中标题", 1, 0, 2, 0, 0, "直角 · 凸起边框"},
      {"right", "靠右标题", 2, 0, 1, 0, 0, "直角 · 凹陷边框"},
      {"glowing", "发光标题", 1, 1, 0xC02F7FD8, 0x202F7FD8, effect::kGlow, "圆角 · 彩色边框"}};
  float x = 32;
  for (const Sample& s : kSamples) {
    UiPanel& panel = Add<UiPanel>(s.name);
    PanelOptions o;
    o.caption_alignment = s.alignment;
    o.rounded = s.rounded;
    o.border_color = s.border;
    o.background_color = s.fill;
    o.text.text_effect = s.effect;
    o.text.text_color = s.effect ? kDeepBlue : kInk;
    panel.CreatePanel(area, int(x), 524, 190, 112, Utf8ToGbk(s.caption), o);
    Note(panel.Handle(), {x + 10, 566, 170, 20}, s.note);
    x += 204;
  }
}

ControlGallery::~ControlGallery() {
  // Destroying the window has its host destroy the controls; each then lets go of its object.
  if (window_ && ws::IsWindow(window_)) ws::DestroyWindow(window_);
  while (!controls_.empty())
    controls_.pop_back();
  host_.reset();
}

namespace {

template <class Class>
Class* Named(const std::vector<std::pair<std::string, UiControl*>>& names, std::string_view name) {
  for (const auto& [n, control] : names) {
    if (n == name) return dynamic_cast<Class*>(control);
  }
  return nullptr;
}

}  // namespace

UiControl* ControlGallery::Find(std::string_view name) const {
  return Named<UiControl>(names_, name);
}
UiButton* ControlGallery::Button(std::string_view name) const {
  return Named<UiButton>(names_, name);
}
UiLabel* ControlGallery::Label(std::string_view name) const {
  return Named<UiLabel>(names_, name);
}
UiScrollBar* ControlGallery::ScrollBar(std::string_view name) const {
  return Named<UiScrollBar>(names_, name);
}
UiPicture* ControlGallery::Picture(std::string_view name) const {
  return Named<UiPicture>(names_, name);
}
UiPanel* ControlGallery::Panel(std::string_view name) const {
  return Named<UiPanel>(names_, name);
}

void ControlGallery::OpenMenu(bool open_submenu) {
  UiControl* button = Find("menu");
  if (!button || !menus_) return;
  const RectI w = ws::GetWindowRect(window_);
  const RectF r = button->Rect();
  OpenGalleryMenu(*menus_, window_, w.left + int(r.left), w.top + int(r.top + r.height) + 2,
                  open_submenu);
}

std::vector<std::string> ControlGallery::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, control] : names_)
    out.push_back(name);
  return out;
}

std::unique_ptr<ControlGallery> BuildGallery(int left, int top, GalleryHooks hooks) {
  std::unique_ptr<ControlGallery> gallery = GalleryBuilder::NewGallery();
  GalleryBuilder builder(*gallery, std::make_shared<GalleryHooks>(std::move(hooks)));
  if (!builder.MakeWindow(left, top)) return nullptr;
  builder.Buttons();
  builder.Labels();
  builder.ScrollBars();
  builder.Pictures();
  builder.Panels();
  gallery->Host().Show(5);
  return gallery;
}

}  // namespace lw::gallery
