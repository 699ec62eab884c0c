/*
 * Gives each registered X window an input context of the X input method, so key presses can be
 * composed into text near a caret spot. The method is opened lazily, the first time Need runs
 * (from Context or a gained focus); until one exists, a callback waits for it to appear, and when
 * it goes away its contexts are forgotten and the wait starts again. Entries keep each window's
 * event mask, enabled and focused flags and caret spot, so that contexts can be remade for every
 * entry whenever a method opens.
 */
#include "ui/core/window/x11_input_method.h"

#include <cstdlib>

namespace lw::ws {
namespace {

// The styles we can work with, best first: over-the-spot preedit at the caret, then the input
// method's own windows placed where it likes, then no preedit at all.
constexpr XIMStyle kPreferred[] = {
    XIMPreeditPosition | XIMStatusNothing, XIMPreeditPosition | XIMStatusNone,
    XIMPreeditNothing | XIMStatusNothing,  XIMPreeditNothing | XIMStatusNone,
    XIMPreeditNone | XIMStatusNothing,     XIMPreeditNone | XIMStatusNone,
};

}  // namespace

X11InputMethod::X11InputMethod(Display* display) : display_(display) {}

// Runs OpenMethod at most once per object; any later opening comes only from the instantiate
// callback.
void X11InputMethod::Need() {
  if (tried_) return;
  tried_ = true;
  OpenMethod();
}

// Contexts are destroyed before the method they belong to is closed.
X11InputMethod::~X11InputMethod() {
  for (auto& [w, e] : entries_)
    DropContext(e);
  if (xim_) XCloseIM(xim_);
  if (waiting_)
    XUnregisterIMInstantiateCallback(display_, nullptr, nullptr, nullptr, &Instantiated,
                                     reinterpret_cast<XPointer>(this));
  if (fontset_) XFreeFontSet(display_, fontset_);
}

void X11InputMethod::OpenMethod() {
  xim_ = XOpenIM(display_, nullptr, nullptr, nullptr);
  // With no method yet, a single registration is kept, and waiting_ records whether it took.
  if (!xim_) {
    // None yet: open it when one appears.
    if (!waiting_) {
      waiting_ = XRegisterIMInstantiateCallback(display_, nullptr, nullptr, nullptr, &Instantiated,
                                                reinterpret_cast<XPointer>(this));
    }
    return;
  }
  // A method opened while the callback was still registered drops that registration, so the
  // callback cannot open a second one.
  if (waiting_) {
    XUnregisterIMInstantiateCallback(display_, nullptr, nullptr, nullptr, &Instantiated,
                                     reinterpret_cast<XPointer>(this));
    waiting_ = false;
  }
  XIMCallback destroyed{reinterpret_cast<XPointer>(this), &X11InputMethod::Destroyed};
  XSetIMValues(xim_, XNDestroyCallback, &destroyed, nullptr);
  XIMStyles* styles = nullptr;
  style_ = 0;
  if (!XGetIMValues(xim_, XNQueryInputStyle, &styles, nullptr) && styles) {
    // The preferred list decides the order: the first of its styles that the method supports wins,
    // whatever order the method lists them in.
    for (XIMStyle want : kPreferred) {
      for (unsigned short i = 0; i < styles->count_styles && !style_; ++i) {
        if (styles->supported_styles[i] == want) style_ = want;
      }
      if (style_) break;
    }
    XFree(styles);
  }
  // When the query fails or nothing matches, the style every method takes is used.
  if (!style_) style_ = XIMPreeditNothing | XIMStatusNothing;
  for (auto& [w, e] : entries_)
    MakeContext(w, e);
}

void X11InputMethod::Instantiated(Display*, XPointer self, XPointer) {
  auto* me = reinterpret_cast<X11InputMethod*>(self);
  // The guard keeps an open method from being replaced.
  if (!me->xim_) me->OpenMethod();
}

void X11InputMethod::Destroyed(XIM, XPointer self, XPointer) {
  // The input method went away; its contexts went with it.
  auto* me = reinterpret_cast<X11InputMethod*>(self);
  // Only the pointers are cleared: the contexts went with the method, so DropContext must not see
  // them later.
  for (auto& [w, e] : me->entries_)
    e.xic = nullptr;
  me->xim_ = nullptr;
  me->style_ = 0;
  me->waiting_ =
      XRegisterIMInstantiateCallback(me->display_, nullptr, nullptr, nullptr, &Instantiated, self);
}

void X11InputMethod::MakeContext(Window w, Entry& e) {
  if (!xim_ || e.xic) return;
  if (style_ & XIMPreeditPosition) {
    if (!fontset_) {
      char** missing = nullptr;
      int missing_count = 0;
      char* fallback = nullptr;
      // The font set is made once and shared by every context; missing charsets are tolerated and
      // only their list is freed.
      fontset_ = XCreateFontSet(display_, "-*-*-medium-r-normal--14-*-*-*-*-*-*-*,*", &missing,
                                &missing_count, &fallback);
      if (missing) XFreeStringList(missing);
    }
    XVaNestedList preedit =
        fontset_ ? XVaCreateNestedList(0, XNSpotLocation, &e.spot, XNFontSet, fontset_, nullptr)
                 : XVaCreateNestedList(0, XNSpotLocation, &e.spot, nullptr);
    e.xic = XCreateIC(xim_, XNInputStyle, style_, XNClientWindow, w, XNFocusWindow, w,
                      XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
    // A failed over-the-spot context lowers style_ for this and every later context, and ApplySpot
    // stops sending spots from then on.
    if (!e.xic) style_ = XIMPreeditNothing | XIMStatusNothing;  // what every method takes
  }
  if (!e.xic) {
    e.xic = XCreateIC(xim_, XNInputStyle, style_, XNClientWindow, w, XNFocusWindow, w, nullptr);
  }
  if (!e.xic) return;
  long filter = 0;
  XGetICValues(e.xic, XNFilterEvents, &filter, nullptr);
  // XSelectInput replaces the window's whole mask, so the mask stored by Add is kept and the
  // events the method asks to filter are added to it.
  XSelectInput(display_, w, e.event_mask | filter);
  if (e.enabled && e.focused) XSetICFocus(e.xic);
}

void X11InputMethod::DropContext(Entry& e) {
  if (e.xic) XDestroyIC(e.xic);
  e.xic = nullptr;
}

void X11InputMethod::Add(Window w, long event_mask) {
  Entry& e = entries_[w];
  e.event_mask = event_mask;
  MakeContext(w, e);
}

void X11InputMethod::Remove(Window w) {
  auto it = entries_.find(w);
  if (it == entries_.end()) return;
  DropContext(it->second);
  entries_.erase(it);
}

XIC X11InputMethod::Context(Window w) {
  auto it = entries_.find(w);
  if (it == entries_.end()) return nullptr;
  Need();
  // A disabled window gets no context, so OnKey falls back to XLookupString and keeps only its
  // ASCII.
  return it->second.enabled ? it->second.xic : nullptr;
}

void X11InputMethod::SetEnabled(Window w, bool on) {
  auto it = entries_.find(w);
  if (it == entries_.end() || it->second.enabled == on) return;
  Entry& e = it->second;
  e.enabled = on;
  if (!e.xic) return;
  if (on) {
    if (e.focused) XSetICFocus(e.xic);
    ApplySpot(e);
  } else {
    // The input method hides its windows for this one and drops what was being composed.
    // (Resetting the context would wait for an answer some input methods never give.)
    XUnsetICFocus(e.xic);
  }
}

void X11InputMethod::SetSpot(Window w, int x, int y) {
  auto it = entries_.find(w);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  // Coordinates are cut to short, the width of XPoint's fields; an unchanged spot sends nothing to
  // the method.
  XPoint spot{static_cast<short>(x), static_cast<short>(y)};
  if (spot.x == e.spot.x && spot.y == e.spot.y) return;
  e.spot = spot;
  ApplySpot(e);
}

void X11InputMethod::ApplySpot(Entry& e) {
  // Only the over-the-spot style places preedit at a spot; otherwise the spot is just stored in
  // the entry for any later context.
  if (!e.xic || !e.enabled || !(style_ & XIMPreeditPosition)) return;
  XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &e.spot, nullptr);
  XSetICValues(e.xic, XNPreeditAttributes, preedit, nullptr);
  XFree(preedit);
}

void X11InputMethod::SetFocus(Window w, bool focused) {
  auto it = entries_.find(w);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  e.focused = focused;
  if (focused) Need();  // its contexts are made, this one focused
  if (!e.xic || !e.enabled) return;
  if (focused) {
    XSetICFocus(e.xic);
    ApplySpot(e);
  } else {
    XUnsetICFocus(e.xic);
  }
}

}  // namespace lw::ws
