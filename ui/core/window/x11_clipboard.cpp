/*
 * Owns the CLIPBOARD selection for the program and reads it from other owners, through a hidden
 * 1×1 window. Set takes ownership and keeps the text as UTF-8; a Latin-1 copy is made only when
 * STRING is first asked for. Handle is fed events by the caller: it answers requests through
 * Answer and Store, and moves large transfers to other programs forward through Step each time
 * they delete a piece. Get returns our own text when we own the selection; otherwise Read converts
 * into LW_CLIPBOARD and waits in WaitFor, which pumps the event queue and passes events not meant
 * for the clipboard to the caller. Data larger than kChunk travels in INCR pieces in both
 * directions.
 */
#include "ui/core/window/x11_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace lw::ws {
namespace {

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// An outgoing transfer whose requestor has not asked for the next piece for this long is
// abandoned (the requestor went away or gave up).
constexpr uint64_t kAbandonMs = 10000;

// Each byte of 0x80 or more becomes two bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
// The output is therefore at most twice the input size.
std::string Latin1ToUtf8(const std::string& bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// Characters beyond Latin-1 become '?'.
std::string Utf8ToLatin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Only two-byte sequences can hold Latin-1: C3 A9 decodes to 0xE9 and is kept, while anything
  // above 0xFF becomes '?'. Three- and four-byte sequences, stray bytes from 0x80 to 0xBF, and a
  // two-byte lead at the very end each give one '?'.
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (length == 2 && i + 1 < utf8.size()) {
      unsigned cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    } else {
      out += length == 1 && b < 0x80 ? static_cast<char>(b) : '?';
    }
    i += length;
  }
  return out;
}

}  // namespace

X11Clipboard::X11Clipboard(Display* display, Window root) : display_(display) {
  // The window sits off-screen and is never mapped. PropertyChangeMask lets Read see each INCR
  // piece that arrives on LW_CLIPBOARD.
  window_ = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display, window_, PropertyChangeMask);
  clipboard_ = A("CLIPBOARD");
  property_ = A("LW_CLIPBOARD");
  utf8_ = A("UTF8_STRING");
  targets_ = A("TARGETS");
  incr_ = A("INCR");
  text_ = A("TEXT");
  timestamp_ = A("TIMESTAMP");
  mime_utf8_ = A("text/plain;charset=utf-8");
}

X11Clipboard::~X11Clipboard() {
  // Requestors still in a transfer are deselected, so the server stops sending their property
  // events to this connection.
  for (auto& [requestor, t] : outgoing_)
    XSelectInput(display_, requestor, NoEventMask);
  XDestroyWindow(display_, window_);
}

bool X11Clipboard::Set(const std::string& utf8, Time time) {
  text_utf8_ = std::make_shared<const std::string>(utf8);
  text_latin1_.reset();
  // XSetSelectionOwner reports no failure, for instance for a time older than the current owner's,
  // so ownership is confirmed by asking the server. text_latin1_ is cleared so that STRING is
  // rebuilt from the new text. owned_since_ is the time given for TIMESTAMP requests.
  XSetSelectionOwner(display_, clipboard_, window_, time);
  owned_ = XGetSelectionOwner(display_, clipboard_) == window_;
  owned_since_ = time;
  XFlush(display_);
  return owned_;
}

bool X11Clipboard::Handle(XEvent& e) {
  switch (e.type) {
    case SelectionRequest:
      if (e.xselectionrequest.owner != window_) return false;
      Answer(e.xselectionrequest);
      return true;
    case SelectionClear:
      if (e.xselectionclear.window != window_) return false;
      if (e.xselectionclear.selection == clipboard_) owned_ = false;
      return true;
    case PropertyNotify: {
      if (e.xproperty.window == window_) return true;  // what a read did not wait for
      // A property change that is not a delete, on a requestor with a transfer under way, is
      // swallowed as ours. A delete of one of that requestor's transfer properties sends its next
      // piece. The multimap lets one requestor hold several transfers on different properties.
      if (e.xproperty.state != PropertyDelete) return outgoing_.count(e.xproperty.window) > 0;
      auto range = outgoing_.equal_range(e.xproperty.window);
      for (auto it = range.first; it != range.second; ++it) {
        if (it->second.property == e.xproperty.atom) {
          Step(it->second);
          return true;
        }
      }
      return range.first != range.second;
    }
    default:
      return false;
  }
}

void X11Clipboard::Answer(XSelectionRequestEvent& r) {
  // Abandoned transfers are dropped only here, when the next request comes. An answer left at None
  // is a refusal: the selection is not ours, it is another selection, or the target is unknown.
  DropStale();
  XSelectionEvent answer{};
  answer.type = SelectionNotify;
  answer.requestor = r.requestor;
  answer.selection = r.selection;
  answer.target = r.target;
  answer.time = r.time;
  answer.property = None;
  // Old clients name no property: the target is the property then.
  Atom property = r.property == None ? r.target : r.property;
  bool ours = owned_ && r.selection == clipboard_ && text_utf8_;
  if (ours && r.target == targets_) {
    Atom list[] = {targets_, timestamp_, utf8_, mime_utf8_, text_, XA_STRING};
    XChangeProperty(display_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(list), 6);
    answer.property = property;
  } else if (ours && r.target == timestamp_) {
    long time = static_cast<long>(owned_since_);
    XChangeProperty(display_, r.requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&time), 1);
    answer.property = property;
  } else if (ours && Store(r.requestor, property, r.target, nullptr)) {
    answer.property = property;
  }
  XSendEvent(display_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
  XFlush(display_);
}

// TEXT is answered with type UTF8_STRING, and the MIME target with the MIME type. The text is held
// through shared_ptr, so a running INCR transfer keeps its old text even if Set replaces it.
bool X11Clipboard::Store(Window requestor, Atom property, Atom target, Atom* type_out) {
  std::shared_ptr<const std::string> data;
  Atom type;
  if (target == utf8_ || target == text_ || target == mime_utf8_) {
    data = text_utf8_;
    type = target == mime_utf8_ ? mime_utf8_ : utf8_;
  } else if (target == XA_STRING) {
    if (!text_latin1_)
      text_latin1_ = std::make_shared<const std::string>(Utf8ToLatin1(*text_utf8_));
    data = text_latin1_;
    type = XA_STRING;
  } else {
    return false;
  }
  if (type_out) *type_out = type;
  if (data->size() <= kChunk) {
    XChangeProperty(display_, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()),
                    static_cast<int>(data->size()));
    return true;
  }
  // Too large for one request: say how much will come, then hand it over piece by piece,
  // each time the requestor has taken (deleted) the previous one.
  if (!outgoing_.count(requestor)) XSelectInput(display_, requestor, PropertyChangeMask);
  long size = static_cast<long>(data->size());
  XChangeProperty(display_, requestor, property, incr_, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&size), 1);
  outgoing_.emplace(requestor, Outgoing{requestor, property, type, data, 0, NowMs()});
  return true;
}

void X11Clipboard::Step(Outgoing& t) {
  // With data of 2.5 × kChunk, the pieces are kChunk, kChunk and 0.5 × kChunk, then 0 on the next
  // delete. The empty piece ends the transfer.
  size_t piece = std::min(kChunk, t.data->size() - t.sent);
  XChangeProperty(display_, t.requestor, t.property, t.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(t.data->data() + t.sent),
                  static_cast<int>(piece));
  t.sent += piece;
  t.last_step = NowMs();
  if (piece == 0) {
    // The empty piece ends the transfer.
    Window requestor = t.requestor;
    auto range = outgoing_.equal_range(requestor);
    for (auto it = range.first; it != range.second; ++it) {
      if (&it->second == &t) {
        outgoing_.erase(it);
        break;
      }
    }
    if (!outgoing_.count(requestor)) XSelectInput(display_, requestor, NoEventMask);
  }
  XFlush(display_);
}

void X11Clipboard::DropStale() {
  uint64_t now = NowMs();
  for (auto it = outgoing_.begin(); it != outgoing_.end();) {
    // A transfer counts as abandoned after more than kAbandonMs with no step. The steady clock
    // never goes back, so the unsigned subtraction cannot wrap.
    if (now - it->second.last_step > kAbandonMs) {
      Window requestor = it->first;
      it = outgoing_.erase(it);
      if (!outgoing_.count(requestor)) XSelectInput(display_, requestor, NoEventMask);
    } else {
      ++it;
    }
  }
}

bool X11Clipboard::WaitFor(const std::function<bool(XEvent&)>& match, uint64_t deadline,
                           XEvent& out, const std::function<void(XEvent&)>& other) {
  while (true) {
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      // The first matching event is returned without passing through Handle. The rest go to
      // Handle, and those it does not take go to `other`; with no callback they are dropped.
      if (match(e)) {
        out = e;
        return true;
      }
      if (!Handle(e) && other) other(e);
    }
    uint64_t now = NowMs();
    if (now >= deadline) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    // Each sleep lasts at most 100 ms, so the deadline is checked at least that often even when no
    // events come.
    poll(&fd, 1, static_cast<int>(std::min<uint64_t>(deadline - now, 100)));
  }
}

std::optional<std::string> X11Clipboard::Get(const std::function<void(XEvent&)>& other) {
  // Another program may have taken the selection a moment ago: ask the server.
  if (owned_ && XGetSelectionOwner(display_, clipboard_) != window_) owned_ = false;
  if (owned_ && text_utf8_) return *text_utf8_;
  // A call made from inside WaitFor's event pumping lands here and returns nothing, rather than
  // starting a second conversion on the same property.
  if (reading_) return std::nullopt;  // asked again while waiting for the owner
  reading_ = true;
  std::optional<std::string> text;
  for (Atom target : {utf8_, static_cast<Atom>(XA_STRING)}) {
    bool refused = false;
    text = Read(target, other, refused);
    // STRING is tried only when the owner refused UTF8_STRING outright. A timeout or unreadable
    // data on the first try ends the read.
    if (text || !refused) break;
  }
  reading_ = false;
  return text;
}

bool X11Clipboard::Take(Atom& type, std::string& bytes) {
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  type = None;
  // The whole property is read and deleted (True) in one request. The delete is what tells an INCR
  // owner to send the next piece. Format-32 items come back as longs, so their byte count is count
  // × sizeof(long). A missing property gives ok with type None.
  bool ok = XGetWindowProperty(display_, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success;
  if (ok && data) {
    size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    bytes.assign(reinterpret_cast<char*>(data), count * unit);
  } else {
    bytes.clear();
  }
  if (data) XFree(data);
  return ok;
}

std::optional<std::string> X11Clipboard::Read(Atom target,
                                              const std::function<void(XEvent&)>& other,
                                              bool& refused) {
  refused = false;
  // Any old value is deleted first, so a leftover from an earlier read cannot pass for the new
  // answer.
  XDeleteProperty(display_, window_, property_);
  XConvertSelection(display_, clipboard_, target, property_, window_, CurrentTime);
  XFlush(display_);
  XEvent e;
  auto answered = [&](XEvent& x) {
    return x.type == SelectionNotify && x.xselection.requestor == window_ &&
           x.xselection.selection == clipboard_ && x.xselection.target == target;
  };
  // No answer within kAnswerMs gives nothing, and no STRING retry follows since refused stays
  // false.
  if (!WaitFor(answered, NowMs() + kAnswerMs, e, other)) return std::nullopt;
  if (e.xselection.property == None) {
    refused = true;
    return std::nullopt;
  }
  Atom type;
  std::string bytes;
  if (!Take(type, bytes) || type == None) return std::nullopt;
  if (type == incr_) {
    // Deleting the INCR property asked for the first piece; each piece is taken the same way
    // until an empty one ends the transfer.
    bytes.clear();
    uint64_t end = NowMs() + kTransferMs;
    auto piece = [&](XEvent& x) {
      return x.type == PropertyNotify && x.xproperty.window == window_ &&
             x.xproperty.atom == property_ && x.xproperty.state == PropertyNewValue;
    };
    while (true) {
      // Each piece must come within kStallMs of the one before, and the whole transfer within
      // kTransferMs, whichever ends sooner.
      if (!WaitFor(piece, std::min(end, NowMs() + kStallMs), e, other)) return std::nullopt;
      std::string part;
      Atom part_type;
      if (!Take(part_type, part)) return std::nullopt;
      if (part_type == None) continue;  // an announcement of a piece taken already
      if (part.empty()) break;
      type = part_type;
      bytes += part;
      // A transfer that grows past kLargest is abandoned, and nothing is returned.
      if (bytes.size() > kLargest) return std::nullopt;
    }
  }
  // Only STRING data is converted; every other type is returned as the bytes received.
  if (type == XA_STRING) return Latin1ToUtf8(bytes);
  return bytes;
}

}  // namespace lw::ws
