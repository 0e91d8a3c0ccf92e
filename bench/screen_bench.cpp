// In-process figures with Google Benchmark: label text for each size, a pop-up opened and closed
// over the whole screen, a pick-menu key, a typed key through the field editor, and the terminal
// output for one changed cell and for the whole screen. Beside each, a memcpy of as many bytes
// as it makes or moves: the limit no implementation goes below. All run on the test front end,
// so no terminal time is included.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/video_bios.h"
#include "devices/cell_grid.h"
#include "entry/field_editor.h"
#include "labels/label_layout.h"
#include "screen/menu.h"
#include "screen/popup.h"
#include "support/fake_devices.h"
#include "support/key_script.h"
#include "terminal/glyph_table.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_caps.h"

namespace {

using namespace torven;

constexpr int kLabelSizes = 6;
constexpr std::uint8_t kMenuMask = 0x7F;
const LabelContent kContent{"DL2XYZ", "12-03-26", "1200",   "14",  "SSB",
                            "59",     "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};

// The console on the test front end, as every figure below needs it.
struct Console {
  Console() {
    ResetVideo();
    InitConsole();
  }
  testing::FakeDevices devices;
};

// Copies bytes bytes per iteration: the limit beside a figure that makes or moves as many.
void Memcpy(benchmark::State& state, std::size_t bytes) {
  std::vector<char> from(bytes, 'x');
  std::vector<char> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_WriteLabel(benchmark::State& state) {
  auto size = static_cast<std::uint8_t>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string label = WriteLabel(kContent, {size, 8});
    bytes = label.size();
    benchmark::DoNotOptimize(label);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteLabel)->DenseRange(0, kLabelSizes - 1);

void BM_WriteLabelMemcpy(benchmark::State& state) {
  Memcpy(state, WriteLabel(kContent, {static_cast<std::uint8_t>(state.range(0)), 8}).size());
}
BENCHMARK(BM_WriteLabelMemcpy)->DenseRange(0, kLabelSizes - 1);

void BM_PopupWholeScreen(benchmark::State& state) {
  Console console;
  for (auto _ : state) {
    OpenPopup(1, 1, 80, 25, " BENCH ", 14, 13);
    ClosePopup();
  }
}
BENCHMARK(BM_PopupWholeScreen);

// The cells a whole-screen pop-up saves and puts back.
void BM_PopupWholeScreenMemcpy(benchmark::State& state) {
  Memcpy(state, 2 * sizeof(CellGrid));
}
BENCHMARK(BM_PopupWholeScreenMemcpy);

// One key in a pick menu, and the Enter that returns from it.
void BM_PickMenuKey(benchmark::State& state) {
  Console console;
  for (auto _ : state) {
    console.devices.Press(testing::Keys(testing::kDown, testing::kEnter));
    benchmark::DoNotOptimize(PickMenu(2, 2, 20, 7, 0, kMenuMask, "ABCDEF"));
  }
}
BENCHMARK(BM_PickMenuKey);

// The cells a menu key changes: the bar off one item and onto the next.
void BM_PickMenuKeyMemcpy(benchmark::State& state) {
  Memcpy(state, 2 * 18 * sizeof(Cell));
}
BENCHMARK(BM_PickMenuKeyMemcpy);

// One typed character through the field editor, and the Enter that returns from it.
void BM_FieldEditorKey(benchmark::State& state) {
  Console console;
  EditorState editor;
  std::string field;
  for (auto _ : state) {
    field.clear();
    editor.FieldColumn = 1;
    console.devices.Press(testing::Keys("Q", testing::kEnter));
    benchmark::DoNotOptimize(EditField(10, 5, 13, field, editor, {}));
  }
  if (field != "Q") state.SkipWithError("the editor did not take the key");
}
BENCHMARK(BM_FieldEditorKey);

void BM_FieldEditorKeyMemcpy(benchmark::State& state) {
  Memcpy(state, sizeof(Cell));
}
BENCHMARK(BM_FieldEditorKeyMemcpy);

// A screen in many colours, as the main screen is.
CellGrid ColourfulScreen() {
  CellGrid grid;
  for (int row = 0; row < CellGrid::kRows; ++row)
    for (int column = 0; column < CellGrid::kColumns; ++column)
      grid.At(column, row) = Cell{static_cast<std::uint8_t>(0xB0 + (column + row) % 16),
                                  static_cast<std::uint8_t>((column / 10 + row) % 128)};
  return grid;
}

// The terminal's output, into memory, for xterm-256color in UTF-8.
struct Painter {
  Painter() : caps(TerminalCapsFor("xterm-256color")), glyphs(Glyphs(caps)) {}
  static GlyphTable Glyphs(const TerminalCaps& caps) {
    static_cast<void>(std::setlocale(LC_CTYPE, "C.UTF-8"));
    return ChooseGlyphs(caps);
  }
  TerminalCaps caps;
  GlyphTable glyphs;
  ScreenPainter painter{caps, glyphs, CellGrid::kRows, CellGrid::kColumns};
};

std::size_t oneCellBytes = 0;
std::size_t wholeScreenBytes = 0;

void BM_TerminalOneCell(benchmark::State& state) {
  Painter p;
  CellGrid grid = ColourfulScreen();
  std::string out;
  p.painter.Paint(grid, 0, 0, out);
  int turn = 0;
  for (auto _ : state) {
    out.clear();
    grid.At(40, 12).ch = (++turn & 1) ? 'Q' : 'R';
    p.painter.Paint(grid, 41, 12, out);
    benchmark::DoNotOptimize(out.data());
  }
  oneCellBytes = out.size();
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TerminalOneCell);

void BM_TerminalOneCellMemcpy(benchmark::State& state) {
  Memcpy(state, oneCellBytes);
}
BENCHMARK(BM_TerminalOneCellMemcpy);

void BM_TerminalWholeScreen(benchmark::State& state) {
  Painter p;
  CellGrid grid = ColourfulScreen();
  std::string out;
  for (auto _ : state) {
    out.clear();
    p.painter.Forget(CellGrid::kRows, CellGrid::kColumns);
    p.painter.Paint(grid, 0, 0, out);
    benchmark::DoNotOptimize(out.data());
  }
  wholeScreenBytes = out.size();
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TerminalWholeScreen);

void BM_TerminalWholeScreenMemcpy(benchmark::State& state) {
  Memcpy(state, wholeScreenBytes);
}
BENCHMARK(BM_TerminalWholeScreenMemcpy);

}  // namespace

BENCHMARK_MAIN();
