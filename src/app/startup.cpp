// Start-up in its fixed order.
#include "app/startup.h"

#include "app/command_loop.h"
#include "app/label_job.h"
#include "app/log_queue.h"
#include "app/main_screen.h"
#include "app/state.h"
#include "binding/port_bindings.h"
#include "console/colours.h"
#include "console/console.h"
#include "devices/devices.h"
#include "model/label_settings.h"
#include "model/screen_panels.h"
#include "records/user_file_choice.h"

namespace torven {

namespace {

void ClearScreen() {
  SetWindow(kWholeScreen);
  ClearWindow();
}

}  // namespace

void StartUp() {
  State.Editor.FieldColumn = 1;
  State.Editor.InsertMode = false;
  ClearScreen();

  State.Label.LabelSize = kSizeA;
  State.Users.UserFileChoice = 0;
  State.Label.UserRows = kDefaultUserRows;
  State.LastPrintedRows = 0;
  // Must be set before the operator file is taken, as both ways of taking it are handed
  // OutputKind.
  State.Output.OutputKind = kToPrinter;
  State.Users.UserFileSaved = true;

  if (State.UserAtStart.empty())
    ChooseUserFileAtStartUp(State.Users, State.Output.OutputKind);
  else
    TakeUserFileAtStartUp(State.Users, State.UserAtStart, State.Output.OutputKind);
  if (HasLog()) BuildLogQueue();

  // Cleared ahead of TakeNextQueued, which puts the first queued contact in the form; clearing
  // later would wipe it.
  State.Printed = PrintedCalls{};
  State.Contact = ContactEntry{};
  State.LabelDate.Clear();
  State.PreviewDate.Clear();

  // Ports is null in a fresh AppState, so it must be set before StartUp runs. Masking before the
  // shift leaves the printer bits alone, as a plain number.
  State.PrintersInstalled = static_cast<std::uint8_t>(
      (EquipmentList(State.Ports->Ports()) & kEquipmentPrinterBits) >> kEquipmentPrinterShift);

  SelectPort(State.Output, 0);  // LPT1

  SetForeground(kWhite);
  ClearScreen();
  // Needs the port SelectPort chose above.
  ProbeChosenPort("StartUp");
  DrawMainScreen();
  if (HasLog()) {
    ShowLogReport();
    TakeNextQueued();
  }
}

// Declared [[noreturn]], so CommandLoop may leave only by a throw such as ProgramHalt; returning
// from here would be undefined behaviour.
void RunProgram() {
  StartUp();
  CommandLoop();
}

}  // namespace torven
