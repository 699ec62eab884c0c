#include "base/codepage.h"

#include <unicode/ucnv.h>

#include <memory>

namespace lw {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

const char* ConverterName(int code_page) {
  switch (code_page) {
    case kCodePageBig5:
      return "windows-950-2000";
    case kCodePageUtf8:
      return "UTF-8";
    default:
      return "windows-936-2000";
  }
}

ConverterPtr OpenConverter(int code_page) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr c(ucnv_open(ConverterName(code_page), &status));
  if (U_FAILURE(status)) return nullptr;
  // Like the system's own conversions: what the code page cannot hold becomes '?'.
  ucnv_setSubstChars(c.get(), "?", 1, &status);
  return c;
}

// One converter per code page, thread and role: converters keep state and are not thread-safe,
// and a conversion between two code pages needs a decoding and an encoding one at once.
UConverter* Converter(int code_page, int role = 0) {
  thread_local ConverterPtr slots[2][3];
  int index = code_page == kCodePageBig5 ? 1 : code_page == kCodePageUtf8 ? 2 : 0;
  ConverterPtr& slot = slots[role][index];
  if (!slot) slot = OpenConverter(code_page);
  if (slot) ucnv_reset(slot.get());
  return slot.get();
}

std::string_view UpToNul(std::string_view s) {
  return s.substr(0, s.find('\0'));
}
std::u16string_view UpToNul(std::u16string_view s) {
  return s.substr(0, s.find(u'\0'));
}

// Every conversion runs through a small scratch buffer, piece by piece: nothing in between is
// ever as large as the text, and no length has to fit ICU's 32-bit counts. A conversion runs
// twice, once to count what it gives and once to fill a result of exactly that size, so a
// result never keeps more room than it holds.
constexpr size_t kPiece = 4096;

// Runs `step` until it has consumed its input, handing each filled piece of the scratch buffer
// to `sink`. `step` converts into [target, limit) and answers ICU's status. False on a failure.
template <typename Unit, typename Step, typename Sink>
bool InPieces(Step step, Sink sink) {
  Unit buffer[kPiece];
  while (true) {
    Unit* target = buffer;
    UErrorCode status = U_ZERO_ERROR;
    step(target, buffer + kPiece, status);
    sink(buffer, static_cast<size_t>(target - buffer));
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    return U_SUCCESS(status);
  }
}

// Counts the output of a conversion, then makes it into a result of exactly that size. The
// conversion (`run`, with a sink) must give the same output both times.
template <typename Result, typename Run>
Result TwoPasses(Run run) {
  using Unit = typename Result::value_type;
  size_t size = 0;
  if (!run([&](const Unit*, size_t n) { size += n; })) return {};
  Result out;
  out.reserve(size);
  if (!run([&](const Unit* p, size_t n) { out.append(p, n); })) return {};
  return out;
}

// Encodes `wide` with `c`, stopping where `c`'s callback stops it. False when it stopped early
// (with what came before handed to `sink`).
template <typename Sink>
bool Encode(UConverter* c, std::u16string_view wide, Sink sink) {
  ucnv_resetFromUnicode(c);
  const UChar* source = wide.data();
  const UChar* const end = wide.data() + wide.size();
  return InPieces<char>(
      [&](char*& target, char* limit, UErrorCode& status) {
        ucnv_fromUnicode(c, &target, limit, &source, end, nullptr, true, &status);
      },
      sink);
}

}  // namespace

std::u16string ToWide(std::string_view text, int code_page) {
  text = UpToNul(text);
  if (text.empty()) return {};
  UConverter* c = Converter(code_page);
  if (!c) return {};
  return TwoPasses<std::u16string>([&](auto sink) {
    ucnv_resetToUnicode(c);
    const char* source = text.data();
    const char* const end = text.data() + text.size();
    return InPieces<char16_t>(
        [&](char16_t*& target, char16_t* limit, UErrorCode& status) {
          UChar* t = target;
          ucnv_toUnicode(c, &t, limit, &source, end, nullptr, true, &status);
          target = t;
        },
        sink);
  });
}

std::string FromWide(std::u16string_view wide, int code_page) {
  wide = UpToNul(wide);
  if (wide.empty()) return {};
  UConverter* c = Converter(code_page);
  if (!c) return {};
  return TwoPasses<std::string>([&](auto sink) { return Encode(c, wide, sink); });
}

std::string FromWideUntilUnmappable(std::u16string_view wide, int code_page) {
  wide = UpToNul(wide);
  if (wide.empty()) return {};
  ConverterPtr c = OpenConverter(code_page);
  if (!c) return {};
  // Stop at the first character the code page cannot hold; what came before is kept.
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return TwoPasses<std::string>([&](auto sink) {
    Encode(c.get(), wide, sink);
    return true;
  });
}

std::string ConvertCodePage(std::string_view text, int from_code_page, int to_code_page) {
  text = UpToNul(text);
  if (text.empty()) return {};
  UConverter* from = Converter(from_code_page, 0);
  UConverter* to = Converter(to_code_page, 1);
  if (!from || !to) return {};
  return TwoPasses<std::string>([&](auto sink) {
    UChar pivot[kPiece];
    UChar* pivot_source = pivot;
    UChar* pivot_target = pivot;
    const char* source = text.data();
    const char* const end = text.data() + text.size();
    bool reset = true;
    return InPieces<char>(
        [&](char*& target, char* limit, UErrorCode& status) {
          ucnv_convertEx(to, from, &target, limit, &source, end, pivot, &pivot_source,
                         &pivot_target, pivot + kPiece, reset, true, &status);
          reset = false;
        },
        sink);
  });
}

}  // namespace lw
