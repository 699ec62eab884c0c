#include "ui/core/host_requests.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>

#include "base/programming_error.h"
#include "ui/core/window/window_system.h"

namespace lw {
namespace {

using Block = std::variant<detail::RedrawRequest, detail::EventRequest>;

// Every block on its way, by a number that is never used twice (so a block that was freed is
// never mistaken for a later one), with the window it was made for.
struct Requests {
  std::mutex mutex;
  std::set<ws::Hwnd> open;
  std::map<uint64_t, std::pair<ws::Hwnd, Block>> blocks;
  std::set<uint64_t> abandoned;  // freed when their host detached; their messages may still come
  uint64_t next = 1;
};
Requests& R() {
  static Requests* r = new Requests();  // lives as long as the process
  return *r;
}

// The number of the block made for `window`, or 0 when no host takes requests there.
ws::LParam Register(ws::Hwnd window, Block block) {
  Requests& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (!r.open.count(window)) return 0;
  uint64_t id = r.next++;
  r.blocks.emplace(id, std::make_pair(window, std::move(block)));
  return static_cast<ws::LParam>(id);
}

// Frees a block its host did not take (the message was not delivered, or not handled).
void Reclaim(ws::LParam id) {
  Requests& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.blocks.erase(static_cast<uint64_t>(id));
}

ws::LResult Send(ws::Hwnd window, ws::Message m, ws::WParam w, Block block) {
  ws::LParam id = Register(window, std::move(block));
  if (!id) return 0;
  ws::LResult result = ws::SendMessage(window, m, w, id);
  Reclaim(id);
  return result;
}

bool Post(ws::Hwnd window, ws::Message m, ws::WParam w, Block block) {
  ws::LParam id = Register(window, std::move(block));
  if (!id) return false;
  if (ws::PostMessage(window, m, w, id)) return true;
  Reclaim(id);
  return false;
}

template <class Kind>
std::optional<Kind> Take(ws::Hwnd window, ws::LParam block, ws::Message message) {
  Requests& r = R();
  std::string wrong;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    const uint64_t id = static_cast<uint64_t>(block);
    auto it = r.blocks.find(id);
    if (it == r.blocks.end()) {
      if (r.abandoned.erase(id)) return std::nullopt;  // its host detached since
      wrong = "was not made by the host requests";
    } else if (it->second.first != window) {
      wrong = "was made for another window";
    } else if (!std::holds_alternative<Kind>(it->second.second)) {
      wrong = "is of the other kind of request";
    } else {
      Kind taken = std::get<Kind>(it->second.second);
      r.blocks.erase(it);
      return taken;
    }
  }
  ReportProgrammingError("host message " + std::to_string(message) + ": its block " + wrong);
  return std::nullopt;
}

}  // namespace

ws::LResult SendHostRedraw(ws::Hwnd window, const RectF& rect, int mode) {
  return Send(window, hm::kQueueRedraw, static_cast<ws::WParam>(mode),
              detail::RedrawRequest{rect, 0, false});
}

bool PostHostRedraw(ws::Hwnd window, const RectF& rect, int mode) {
  return Post(window, hm::kQueueRedraw, static_cast<ws::WParam>(mode),
              detail::RedrawRequest{rect, 0, false});
}

bool PostControlRedraw(ws::Hwnd window, ControlHandle control, std::optional<RectF> part,
                       int mode) {
  if (!control) return false;
  return Post(window, hm::kQueueRedraw, static_cast<ws::WParam>(mode),
              detail::RedrawRequest{part.value_or(RectF{}), control, !part});
}

ws::LResult SendControlEvent(ws::Hwnd window, ControlHandle control, uint32_t code, ws::WParam w,
                             ws::LParam l) {
  return Send(window, hm::kDeliverEvent, control, detail::EventRequest{code, w, l});
}

bool PostControlEvent(ws::Hwnd window, ControlHandle control, uint32_t code, ws::WParam w,
                      ws::LParam l) {
  return Post(window, hm::kDeliverEvent, control, detail::EventRequest{code, w, l});
}

namespace detail {

void OpenRequests(ws::Hwnd window) {
  std::lock_guard<std::mutex> lock(R().mutex);
  R().open.insert(window);
}

void CloseRequests(ws::Hwnd window) {
  Requests& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.open.erase(window);
  for (auto it = r.blocks.begin(); it != r.blocks.end();) {
    if (it->second.first == window) {
      r.abandoned.insert(it->first);
      it = r.blocks.erase(it);
    } else {
      ++it;
    }
  }
}

std::optional<RedrawRequest> TakeRedrawRequest(ws::Hwnd window, ws::LParam block) {
  return Take<RedrawRequest>(window, block, hm::kQueueRedraw);
}

std::optional<EventRequest> TakeEventRequest(ws::Hwnd window, ws::LParam block) {
  return Take<EventRequest>(window, block, hm::kDeliverEvent);
}

size_t PendingRequests(ws::Hwnd window) {
  Requests& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  size_t n = 0;
  for (const auto& [id, entry] : r.blocks)
    n += entry.first == window;
  return n;
}

}  // namespace detail
}  // namespace lw
