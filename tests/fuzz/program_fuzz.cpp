// Drives the whole program from start-up on the test front end with arbitrary keys (a zero byte
// and the next one make an extended key): it must never crash, hang, write outside the screen or
// past a field or list, or end with a run-time error.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "app/state.h"
#include "binding/port_bindings.h"
#include "console/console.h"
#include "console/video_bios.h"
#include "devices/cell_grid.h"
#include "fuzz_scratch_folder.h"
#include "process/halt.h"
#include "process/random.h"
#include "support/close_popups.h"
#include "support/fake_devices.h"
#include "support/home_user.h"
#include "support/key_script.h"
#include "support/temp_folder.h"

namespace {

constexpr std::uint64_t kLastKeyMs = 60'000;  // virtual time

void CheckLimits() {
  using namespace torven;
  const CursorState& cursor = Video().cursor;
  if (cursor.column >= CellGrid::kColumns || cursor.row >= CellGrid::kRows) std::abort();
  const std::int16_t printed = State.Printed.PrintedCount;
  if (printed < 0 || printed > kPrintedCallsMax) std::abort();
  if (State.Users.List.Count > kUserFileListMax) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torven;
  // A fresh folder with one operator file for every input.
  fuzz::FuzzScratchFolder scratch;
  fuzz::FuzzScratchFolder::Empty();
  testing::WriteWholeFile("HOME.USR", testing::kHomeUserText);
  testing::FakePrinterPort lpt1;
  testing::FakeDevices devices;
  PortBindings ports;
  ports.Lend(0, lpt1);
  ResetState();
  State.Ports = &ports;
  ResetVideo();
  ResetRandom();
  InitConsole();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size)
      devices.Press(testing::Extended(data[++i]));
    else
      devices.Press(testing::Char(data[i]));
  }
  // A key a minute later ends the waits that look for keys without reading one (the screen
  // saver); after it, the next read ends the run.
  devices.PressAt(kLastKeyMs, testing::kEsc);
  try {
    RunProgram();
  } catch (const testing::KeysExhausted&) {
  } catch (const ProgramHalt& halt) {
    if (halt.toStderr) std::abort();  // a run-time error: the keys broke something
  }
  CheckLimits();
  testing::CloseAllPopups();
  return 0;
}
