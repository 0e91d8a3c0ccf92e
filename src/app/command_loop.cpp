// The command loop: each field's editor call and what its command leads to.
#include "app/command_loop.h"

#include <optional>
#include <string>

#include "app/band_entry.h"
#include "app/contact_form.h"
#include "app/label_job.h"
#include "app/log_queue.h"
#include "app/main_screen.h"
#include "app/printer_check.h"
#include "app/state.h"
#include "app/version.h"
#include "binding/port_bindings.h"
#include "console/colours.h"
#include "console/console.h"
#include "entry/field_editor.h"
#include "labels/label_layout.h"
#include "labels/last_printed.h"
#include "model/screen_panels.h"
#include "process/exit_codes.h"
#include "process/halt.h"
#include "records/last_contact.h"
#include "records/printed_calls_view.h"
#include "records/settings_menus.h"
#include "records/user_file_choice.h"
#include "screen/popup.h"
#include "screen/screen_saver.h"
#include "text/ascii_text.h"

namespace torven {

namespace {

constexpr int kDateField = 2;
constexpr std::uint8_t kQuestionTitleAttr = kLightRed;
constexpr std::uint8_t kQuestionFrameAttr = kYellow;
constexpr char kArrowUp = 24;
constexpr char kCorrectKey = 'E';  // beside the up arrow, the queue's key to correct a contact
// The print and exit questions' windows, frame included, over the form's bottom rows.
constexpr ScreenRect kPrintQuestionWindow{22, 22, 62, 24};
constexpr ScreenRect kExitQuestionWindow{23, 22, 64, 24};

void RefreshPreviewDate() {
  if (!State.Contact.Date.empty()) State.PreviewDate = DashedDate(State.Contact.Date);
}

// Whether the form holds a contact of the log's queue.
bool HasQueuedContact() {
  return HasLog() && State.Log->inForm.has_value();
}

// Whether the queued contact in the form waits for its answer, not for the operator's corrections.
bool QueuedQuestionDue() {
  return HasQueuedContact() && !State.Log->correcting;
}

// The SELECTED panel after a label, when it tells where the next one lands.
void ShowNextPlace() {
  if (State.PortsNamed) DrawSelectedPanel();
}

// After a label: the SELECTED panel, and the sheets brought up to date, since the operator may
// look at them while the program waits.
void AfterLabel() {
  ShowNextPlace();
  State.Ports->CatchUpSheets();
}

// The beep that tells a label is in the ".QSL" file, once it is recorded as printed: a stop
// during the tone can no longer lose its mark.
void BeepAfterFileLabel() {
  if (State.Output.OutputKind == kToFile) Beep();
}

// F1: the last contact printed from the question goes out again at once. A queued contact in the
// form stays there, so that the next answer to the print question is about it.
void RepeatLastPrint() {
  std::optional<ContactEntry> queued;
  if (HasQueuedContact()) queued = State.Contact;
  RestoreLastContact(State.LastContact, State.Contact);
  PrintFormContactWith(State.LastExtras);
  BeepAfterFileLabel();
  AfterLabel();
  if (!queued) return;
  State.Contact = *queued;
  ShowContactValues(State.Contact);
}

// Field n+1 after a field is accepted; after the last one the print question.
int Accept(int field) {
  if (field == kDateField) RefreshPreviewDate();
  if (field < kFieldCount) return field + 1;
  ConfirmPrint();
  return 1;
}

int Carry(EditCommand command, int field) {
  switch (command) {
    case CmdAccept:
      return Accept(field);
    case CmdUp:
      return field == 1 ? kFieldCount : field - 1;
    case CmdDown:
      return field == kFieldCount ? 1 : field + 1;
    case CmdQuit:
      ConfirmExit();
      return 1;
    case CmdLabelSize:
      ChooseLabelSize(State.Label);
      DrawSelectedPanel();
      if (HasQueuedContact()) FitQueuedLabel();
      return field;
    case CmdDevice:
      ChoosePrintingDevice(State.Output, State.PrintersInstalled, State.Users.QslFileName,
                           ProbeChosenPort);
      DrawSelectedPanel();
      return field;
    case CmdRepeatLast:
      if (State.Printed.PrintedCount <= 0) return Accept(field);
      RepeatLastPrint();
      return 1;
    case CmdShowPrinted:
      ShowPrintedCalls(State.Printed);
      return 1;
    case CmdChangeUser: {
      const std::string call = State.Users.Profile.OwnCall.str();
      ChangeUserFile(State.Users, State.Output.OutputKind, field > 1);
      DrawCommandsPanel();
      DrawUserInfoPanel();
      ShowNextPlace();  // the ".QSL" file is the operator's
      // The queue holds the contacts of the station that was chosen; another call has its own.
      if (HasLog() && State.Users.Profile.OwnCall.str() != call) RequeueForOperator();
      return 1;
    }
    case CmdLabelView:
      return field;
    case CmdScreenSave:
      ScreenSaver(VersionLine());
      return Accept(field);
  }
  return field;
}

EditCommand EditContactField(int field) {
  std::string& text = ContactField(State.Contact, field);
  SetBackground(kVariablePanel.background);
  SetWindow(kVariablePanel.Inner());
  SetForeground(kWhite);
  MoveCursor(kFieldValueColumn, field);
  WriteText(text);
  State.Editor.FieldColumn = static_cast<std::uint8_t>(text.size() + 1);
  EditCommand command =
      EditField(kFieldValueColumn, field, ContactFieldMax(field), text, State.Editor,
                [] { ShowCurrentPreview(PreviewMode::WaitForKey); });
  SettleTypedBand(field, State.Contact);  // whichever key leaves the field
  return command;
}

void PrintFromQuestion() {
  if (State.Output.OutputKind == kToPrinter)
    CheckPrinterOrEnd(ChosenPort(), State.Output.PortChoice, State.PrinterError);
  // The journal knows of a queued card before its label can be out.
  bool print = !HasQueuedContact() || NoteQueuedStarting();
  if (print) {
    PrintFormLabel();
    // Marked before anything else can happen, so that no way out leaves the label unmarked.
    if (HasQueuedContact()) MarkQueuedPrinted();
    BeepAfterFileLabel();
  }
  for (int n = 1; n <= kFieldCount; ++n) {
    MoveCursor(kFieldValueColumn, n);
    WriteText(std::string(14, ' '));
  }
  if (print) {
    SaveLastContact(State.Contact, State.LastContact);
    State.LastExtras = State.QueuedExtras;
    if (!State.Contact.HisCall.empty())
      AddLastPrintedLine(State.LastPrintedRows, State.Printed.PrintedCount, State.Contact.HisCall);
  }
  if (HasQueuedContact())
    TakeNextQueued();
  else
    State.Contact.HisCall.clear();
  AfterLabel();
}

// The preview and the print question over it; the first byte of the key that answers. The form
// shows its placeholders afterwards.
std::uint8_t AskPrintQuestion() {
  ShowCurrentPreview(PreviewMode::KeepOpen);
  SetBackground(kVariablePanel.background);
  OpenPopup(kPrintQuestionWindow, " PRINT ? ", kQuestionTitleAttr, kQuestionFrameAttr);
  ClearWindow();
  SetForeground(kWhite);
  MoveCursor(5, 1);
  WriteText(std::string("Print this label ? (Y/N/") + kArrowUp + "/ESC)");
  MoveCursor(25, 1);
  std::uint8_t key = WaitKey();
  ClosePopup();
  ClosePopup();
  DrawContactForm();
  return key;
}

// The answer about a queued contact: a key of the queue is never typed into a field. Y or Enter
// prints and marks it, N passes it by, E opens it in the form for correcting, and so does an
// extended key (the up arrow among them), dropped as without a log; after any other key, and the
// exit question declined, it is asked again.
void AnswerForQueued(std::uint8_t key) {
  bool correct = false;
  if (key == kKeyExtended) {
    WaitKey();  // its scan code
    correct = true;
  } else if (key == kKeyEsc) {
    ConfirmExit();
  } else if (key == kKeyEnter || UpperCaseKey(key) == 'Y') {
    PrintFromQuestion();
    return;
  } else if (UpperCaseKey(key) == 'N') {
    TakeNextQueued();
    return;
  } else {
    correct = UpperCaseKey(key) == kCorrectKey;
  }
  State.Log->correcting = correct;
  ShowContactValues(State.Contact);
}

}  // namespace

void CommandLoop() {
  int field = 1;
  for (;;) {
    if (QueuedQuestionDue()) {
      ConfirmPrint();
      field = 1;
      continue;
    }
    field = Carry(EditContactField(field), field);
  }
}

void ConfirmPrint() {
  std::uint8_t key = AskPrintQuestion();
  if (HasQueuedContact()) {
    AnswerForQueued(key);
    return;
  }
  if (key == kKeyExtended) {
    WaitKey();  // the scan code of an extended key: no answer
  } else if (key == kKeyEsc) {
    ConfirmExit();
  } else if (key == kKeyEnter || UpperCaseKey(key) == 'Y') {
    PrintFromQuestion();
  }
}

void ConfirmExit() {
  OverwriteCursor();
  State.Editor.InsertMode = false;
  OpenPopup(kExitQuestionWindow, " EXIT ", kQuestionTitleAttr, kQuestionFrameAttr);
  ClearWindow();
  MoveCursor(2, 1);
  WriteText("  Do you really want to quit ?  (Y/N) ");
  MoveCursor(35, 1);
  std::uint8_t key = WaitKey();
  if (key == kKeyExtended) WaitKey();  // an extended key counts as no
  ClosePopup();
  if (key != kKeyEnter && UpperCaseKey(key) != 'Y') return;
  ResetAttr();
  SetWindow(kWholeScreen);
  ClearWindow();
  SetForeground(kLightGrey);
  std::string farewell = " " + VersionLine();
  WriteText(farewell);
  WriteLineEnd();
  Halt(kExitSuccess, farewell);
}

}  // namespace torven
