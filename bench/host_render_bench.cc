// The renderer's diff and the key decoder, without a terminal.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/terminal/cell_screen.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_output.h"

namespace {

// Fills the whole screen with character and attribute byte pairs. Two screens built with different
// centre values differ in exactly one cell, zero-based row 12, column 40, which the one-cell
// benchmark relies on.
host::CellScreen FullScreen(uint8_t centre) {
  host::CellScreen s;
  std::vector<uint8_t> cells;
  for (int row = 0; row < host::kScreenRows; ++row) {
    for (int col = 0; col < host::kScreenCols; ++col) {
      // Neighbours along a row always differ: row 12, column 39 gives 51 % 16 = 3, so 0xB3.
      cells.push_back(row == 12 && col == 40 ? centre
                                             : static_cast<uint8_t>(0xB0 + (row + col) % 16));
      // The background changes from row to row, and bit 7 stays clear: row 9 gives 0x17, and the
      // highest value is 0x77.
      cells.push_back(static_cast<uint8_t>(0x07 + 0x10 * (row % 8)));
    }
  }
  host::PokeVideo(s, 0, cells.data(), static_cast<int>(cells.size()));
  return s;
}

void BM_RenderFullScreen(benchmark::State& state) {
  const host::CellScreen blank, full = FullScreen('*');
  const host::TermCaps caps;
  size_t bytes = 0;
  for (auto _ : state) {
    // A new view for each pass, so that none starts from state an earlier one left.
    host::TermView view;
    std::string out = host::RenderFrame(blank, full, caps, view);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderFullScreen);

void BM_RenderOneChangedCell(benchmark::State& state) {
  const host::CellScreen before = FullScreen('*'), after = FullScreen('#');
  const host::TermCaps caps;
  size_t bytes = 0;
  for (auto _ : state) {
    host::TermView view;
    view.cursor_col = 1;
    view.cursor_row = 1;
    std::string out = host::RenderFrame(before, after, caps, view);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderOneChangedCell);

void BM_RenderUnchanged(benchmark::State& state) {
  const host::CellScreen full = FullScreen('*');
  const host::TermCaps caps;
  for (auto _ : state) {
    host::TermView view;
    view.cursor_col = 1;
    view.cursor_row = 1;
    benchmark::DoNotOptimize(host::RenderFrame(full, full, caps, view));
  }
}
BENCHMARK(BM_RenderUnchanged);

void BM_DecodeTypedKeys(benchmark::State& state) {
  std::string typed;
  // Each repeat is 18 bytes: three letters, Up, Ctrl-Left, Delete and a two-byte UTF-8 letter,
  // 1800 bytes in all.
  for (int i = 0; i < 100; ++i) typed += "abc\x1b[A\x1b[1;5D\x1b[3~\xc3\xa9";
  std::vector<int> keys;
  for (auto _ : state) {
    host::KeyDecoder d = host::MakeKeyDecoder(false, true);
    // Clearing keeps the capacity, so later passes needn't pay for growing the vector.
    keys.clear();
    host::FeedKeys(d, typed, 0, keys);
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * typed.size()));
}
BENCHMARK(BM_DecodeTypedKeys);

}  // namespace

BENCHMARK_MAIN();
