// The edit box's text store on long texts: one typed character and one Enter in a text of
// 10^2 to 10^5 lines, and pasting 10^4 lines, each followed by the Layout the edit box makes
// after every change. "Whole" runs do what a store that recomposes, re-splits and re-measures
// the whole text on every change does (SetText of the new text, then Layout of every line), so
// the two can be set side by side.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "tests/ui/text/text_model_kit.h"
#include "ui/text/ui_text_model.h"

namespace lw {
namespace {

// The keyword box: multi-line, wrapping at its text width.
constexpr int kScrollMode = UiTextModel::kWrapScrollMode;
constexpr float kWidth = 200;

test::EditMeasuring& Kit() {
  static test::EditMeasuring kit;
  return kit;
}

void Layout(UiTextModel& m) {
  Kit().Layout(m, kScrollMode, kWidth);
}

// Seed keywords, one per line, some long enough to wrap.
std::string Seeds(int lines) {
  static const std::string kWords[] = {
      "\xC1\xAC\xD2\xC2\xC8\xB9",                                            // 连衣裙
      "\xCF\xC4\xBC\xBE\xD0\xC2\xBF\xEE \xC1\xAC\xD2\xC2\xC8\xB9 \xC5\xAE",  // 夏季新款 连衣裙 女
      "phone case",
      "\xC4\xD0\xD7\xB0 \xCF\xC4\xBC\xBE \xB6\xCC\xD0\xE4 \xB4\xBF\xC3\xDE "
      "\xBF\xED\xCB\xC9 \xB4\xF3\xC2\xEB \xD0\xDD\xCF\xD0 t\xD0\xF4",  // a wrapping line
  };
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i) text += "\r\n";
    text += kWords[i % 4] + " " + std::to_string(i);
  }
  return text;
}

// A laid-out store of that many lines, made once and copied for every run.
UiTextModel Prepared(int lines) {
  static std::map<int, UiTextModel> made;
  auto [it, fresh] = made.try_emplace(lines);
  if (fresh) {
    it->second.SetText(Seeds(lines), true, 0, "*");
    Layout(it->second);
  }
  return it->second;
}

// The change the way a whole-text store makes it.
void InsertWhole(UiTextModel& m, int position, std::string_view text) {
  std::string all = m.Text();
  all.insert(static_cast<size_t>(position - 1), text);
  m.SetText(all, true, m.Mode(), m.MaskText());
}

// Types `typed` at the middle of the text again and again, taking the typing back (untimed)
// every 32 times so the line does not grow without end.
void Typing(benchmark::State& state, std::string_view typed, bool whole) {
  const int lines = static_cast<int>(state.range(0));
  UiTextModel m = Prepared(lines);
  // A line near the middle, always one of the same words.
  const int position = m.LineStart(lines / 2 / 4 * 4 + 2) + 3;
  int pending = 0;
  for (auto _ : state) {
    if (whole)
      InsertWhole(m, position, typed);
    else
      m.InsertText(position, typed, true);
    Layout(m);
    if (++pending == 32) {
      state.PauseTiming();
      m.DeleteRange(position, position + pending * static_cast<int>(typed.size()), true);
      Layout(m);
      pending = 0;
      state.ResumeTiming();
    }
  }
  state.counters["lines"] = lines;
}

void BM_TypeCharacter(benchmark::State& state) {
  Typing(state, "x", false);
}
void BM_TypeCharacterWhole(benchmark::State& state) {
  Typing(state, "x", true);
}
void BM_Enter(benchmark::State& state) {
  Typing(state, "\r\n", false);
}
void BM_EnterWhole(benchmark::State& state) {
  Typing(state, "\r\n", true);
}

// Pastes 10^4 lines into the middle of a text of range(0) lines.
void Paste(benchmark::State& state, bool whole) {
  const int lines = static_cast<int>(state.range(0));
  const std::string pasted = Seeds(10000) + "\r\n";
  for (auto _ : state) {
    state.PauseTiming();
    UiTextModel m = Prepared(lines);
    const int position = m.LineStart((lines + 1) / 2);
    state.ResumeTiming();
    if (whole)
      InsertWhole(m, position, pasted);
    else
      m.InsertText(position, pasted, true);
    Layout(m);
    benchmark::DoNotOptimize(m.TotalHeight());
  }
  state.counters["lines"] = lines;
}

void BM_Paste10000Lines(benchmark::State& state) {
  Paste(state, false);
}
void BM_Paste10000LinesWhole(benchmark::State& state) {
  Paste(state, true);
}

BENCHMARK(BM_TypeCharacter)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeCharacterWhole)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enter)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnterWhole)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paste10000Lines)->Arg(1)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste10000LinesWhole)->Arg(1)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lw
