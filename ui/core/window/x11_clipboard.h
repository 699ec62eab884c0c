// The CLIPBOARD selection shared with other X clients: offering the program's text (UTF-8,
// with TARGETS, TIMESTAMP, TEXT and Latin-1 STRING) and reading theirs, whole texts of any
// size through the INCR protocol in both directions.
//
// Reading waits for the other program, but never for long: it gives up when the owner does
// not answer within kAnswerMs, or an incremental transfer stalls for kStallMs, or the whole
// transfer takes longer than kTransferMs. While it waits it answers the selection requests of
// other programs (two programs pasting from each other must not wait on each other) and hands
// every other event to the caller, who keeps it for later.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lw::ws {

class X11Clipboard {
 public:
  static constexpr uint64_t kAnswerMs = 2000, kStallMs = 2000, kTransferMs = 30000;
  // Texts larger than this go to other programs in pieces of this size.
  static constexpr size_t kChunk = 256 * 1024;
  // A text larger than this from another program is refused.
  static constexpr size_t kLargest = 256u * 1024 * 1024;

  X11Clipboard(Display* display, Window root);
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // Takes the selection with `utf8` (LF line ends); `time` is the event that asked for it.
  bool Set(const std::string& utf8, Time time);
  // The clipboard's text as UTF-8, nullopt when there is none or the owner failed. Events
  // that are no part of the transfer go to `other`.
  std::optional<std::string> Get(const std::function<void(XEvent&)>& other);

  // Handles what belongs to the selection traffic: requests from other programs, losing the
  // selection, and the steps of incremental transfers to them. True when `e` was that.
  bool Handle(XEvent& e);

  // How many incremental transfers to other programs are under way.
  size_t TransfersUnderWay() const { return outgoing_.size(); }

 private:
  struct Outgoing {
    Window requestor;
    Atom property, type;
    std::shared_ptr<const std::string> data;
    size_t sent = 0;
    uint64_t last_step = 0;
  };
  void Answer(XSelectionRequestEvent& r);
  bool Store(Window requestor, Atom property, Atom target, Atom* type_out);
  void Step(Outgoing& t);
  void DropStale();
  bool WaitFor(const std::function<bool(XEvent&)>& match, uint64_t deadline, XEvent& out,
               const std::function<void(XEvent&)>& other);
  // One request for `target`; `refused` tells an owner that has no such form from one that
  // failed to answer.
  std::optional<std::string> Read(Atom target, const std::function<void(XEvent&)>& other,
                                  bool& refused);
  // Takes (and deletes) the property a transfer left on our window.
  bool Take(Atom& type, std::string& bytes);
  Atom A(const char* name) { return XInternAtom(display_, name, False); }

  Display* display_;
  Window window_;  // ours, unmapped: owns the selection and receives what others send
  Atom clipboard_, property_, utf8_, targets_, incr_, text_, timestamp_, mime_utf8_;
  std::shared_ptr<const std::string> text_utf8_, text_latin1_;
  Time owned_since_ = CurrentTime;
  bool owned_ = false;
  bool reading_ = false;
  std::multimap<Window, Outgoing> outgoing_;
};

}  // namespace lw::ws
