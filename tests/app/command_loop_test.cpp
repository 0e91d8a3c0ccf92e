// The command loop: moving through the fields, the print and exit questions, printing, and the
// LAST PRINTED panel.
#include "app/command_loop.h"

#include <cerrno>
#include <string>

#include "app/contact_form.h"
#include "app/startup.h"
#include "process/halt.h"
#include "support/app_fixture.h"
#include "support/expect_halt.h"

namespace torven::testing {
namespace {

// Field n stands on screen row 12 + n, so field 6 is on row 18. Screen rows count from 1 and
// cursor.row from 0, hence the extra one in EditedField: cursor row 17 gives 17 + 1 - 13 + 1 = 6.
constexpr int kFormTopRow = 13;  // screen row of field 1

// Tests queue keys first and then run the loop over them. A test may run the loop more than once:
// each run begins in the call field, while State, the screen and the fake devices keep what the
// run before left.
class CommandLoopTest : public AppTest {
 protected:
  // The user file has to exist before StartUp, which takes "B\r" from the key script to pick it:
  // row A of the list is the entry for a new file, so HOME.USR is B.
  void SetUp() override {
    WriteUserFile("HOME.USR", "DL1ABC", "IC-7300", "DIPOLE", "Ann");
    devices.Type("B\r");
    StartUp();
  }

  // Runs the loop until it waits for a key that the script does not have.
  void RunLoop() {
    // Running out of keys is the normal end here. The loop stops at the moment it asks for the
    // next key, so the screen and cursor can be checked as the user would see them while it waits.
    try {
      CommandLoop();
    } catch (const KeysExhausted&) {
    }
  }

  // Runs the loop and gives the ProgramHalt it ended with.
  static ProgramHalt RunToEnd() {
    // RunLoop handles only KeysExhausted, so a test whose keys end the program comes through here
    // and checks the halt's code and message.
    return ExpectHalt([] { CommandLoop(); });
  }

  // The field the editor waits in, from the cursor's row.
  int EditedField() const { return Video().cursor.row + 1 - kFormTopRow + 1; }
  bool PrintQuestionOpen() const { return ScreenText(38, 22, 9) == " PRINT ? "; }

  // One whole contact typed into the six fields, ending on the print question.
  void TypeContact(const std::string& call) {
    // Each Enter accepts one field, and the sixth, on the last field, opens the print question.
    // The caller still has to queue the answer. An empty call leaves just the Enter for that
    // field.
    devices.Type(call + "\r" + "120326\r" + "1200\r" + "14\r" + "SSB\r" + "59\r");
  }
};

TEST_F(CommandLoopTest, StartsInTheCallFieldAndMovesWithUpAndDown) {
  RunLoop();
  EXPECT_EQ(EditedField(), 1);
  EXPECT_EQ(Video().cursor.column + 1, 43);
  devices.Press(kUp);
  RunLoop();
  EXPECT_EQ(EditedField(), 6);
}

TEST_F(CommandLoopTest, DownFromTheLastFieldWrapsWithoutTheQuestion) {
  // The six presses visit fields 2, 3, 4, 5, 6 and then 1. Leaving the last field with Enter
  // instead would open the question.
  for (int i = 0; i < 6; ++i) devices.Press(kDown);
  RunLoop();
  EXPECT_EQ(EditedField(), 1);
  EXPECT_FALSE(PrintQuestionOpen());
  EXPECT_EQ(lpt1.deviceBytes, "");
}

TEST_F(CommandLoopTest, EnterOnTheLastFieldAsksOverThePreview) {
  devices.Type("\r\r\r\r\r\r");
  RunLoop();
  EXPECT_TRUE(PrintQuestionOpen());
  EXPECT_EQ(ScreenText(27, 23, 30), "Print this label ? (Y/N/\x18/ESC)");
  // The title is 19 characters in a row of 49, so centred it starts at offset (49 - 19) / 2 = 15.
  EXPECT_EQ(ScreenText(16, 5, 49).find(" V I E W   1 X 3.5 "), 15u);
}

TEST_F(CommandLoopTest, AnswersToThePrintQuestion) {
  struct Case {
    std::string name;
    KeyScript keys;
    bool printed;
  };
  // ESC opens the exit question on top, so that case needs a second key: its N declines to quit
  // and leads back to the form without a label.
  const Case cases[] = {
      {"Y", Keys("Y"), true},  {"y", Keys("y"), true},   {"Enter", Keys(kEnter), true},
      {"N", Keys("N"), false}, {"Up", Keys(kUp), false}, {"ESC then no", Keys(kEsc, "N"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Output, count and contact outlive a run of the loop, so without this reset a declined case
    // would still see the label of the printed one before it.
    lpt1.deviceBytes.clear();
    State.Printed.PrintedCount = 0;
    State.Contact = ContactEntry{};
    TypeContact("Q1AA");
    devices.Press(c.keys);
    RunLoop();
    EXPECT_EQ(EditedField(), 1);
    EXPECT_FALSE(PrintQuestionOpen());
    EXPECT_EQ(!lpt1.deviceBytes.empty(), c.printed);
    EXPECT_EQ(State.Printed.PrintedCount, c.printed ? 1 : 0);
    // Printing empties the call but keeps the report for the next contact; any refusal leaves the
    // call in place as well.
    EXPECT_EQ(State.Contact.HisCall, c.printed ? "" : "Q1AA");
    EXPECT_EQ(State.Contact.Rst, "59");
  }
}

TEST_F(CommandLoopTest, PrintSendsInitAndLabelAndCarriesTheContactOver) {
  TypeContact("q1aa");
  devices.Type("Y");
  RunLoop();
  // The literal is split because a hex escape takes every hex digit that follows: "\x1B0" would be
  // read as one oversized character, not as ESC and the digit 0. These five bytes go out by a
  // separate path from the label text.
  EXPECT_EQ(lpt1.biosBytes,
            "\x1B@\x1B"
            "0\x0F");
  EXPECT_EQ(lpt1.deviceBytes.substr(0, 20), "To radio :      Q1AA");
  EXPECT_NE(lpt1.deviceBytes.find("12-03-26 at 1200Z on 14Mc  RST 59"), std::string::npos);
  ASSERT_EQ(devices.Tones().size(), 1u);  // the check's short beep, nothing after the print
  EXPECT_EQ(devices.Tones()[0].hz, 200);
  EXPECT_EQ(devices.Tones()[0].durationMs, 100u);
  EXPECT_EQ(State.LastContact.HisCall, "Q1AA");
  EXPECT_EQ(State.Contact.HisCall, "");
  EXPECT_EQ(State.Contact.Date, "120326");
  // The value cells go blank even for the fields carried over: the date is still in State.Contact
  // while its row shows nothing.
  for (int row = kFormTopRow; row < kFormTopRow + 6; ++row)
    EXPECT_EQ(ScreenText(43, row, 14), std::string(14, ' ')) << row;
  EXPECT_EQ(ScreenText(61, 17, 18), "  1. Q1AA         ");
  EXPECT_EQ(ScreenAttrs(61, 17, 9), std::string(9, 0x07));
}

TEST_F(CommandLoopTest, ABandTypedByItsNameIsItsFigureOnceTheFieldIsLeft) {
  constexpr int kBandRow = kFormTopRow + 3;
  constexpr int kValueColumn = 43;
  // Enter, Down and Up leave the field alike; the placeholder's last cell stays.
  struct Case {
    std::string typed;
    KeyScript leave;
    std::string band, cells;
  };
  // "40M" covers three of the four cells, so 7 is padded to three and the fourth keeps its
  // placeholder; "70CM" covers all four, so 432 ends in a blank. 11M has no figure and stays as
  // typed, in capitals.
  const Case cases[] = {
      {"40m", Keys(kEnter), "7", "7  \xB0"},   {"70CM", Keys(kDown), "432", "432 "},
      {"2m", Keys(kUp), "144", "144\xB0"},     {"10g", Keys(kEnter), "10G", "10G\xB0"},
      {"11M", Keys(kEnter), "11M", "11M\xB0"},
  };
  for (const Case& c : cases) {  // each loop starts again in the call field
    SCOPED_TRACE(c.typed);
    // The cells of the case before are still on the screen, and clearing State.Contact does not
    // touch them. Redrawing the form brings the placeholders back.
    DrawContactForm();
    State.Contact = ContactEntry{};
    devices.Press(Keys(kDown, kDown, kDown));
    devices.Type(c.typed);
    devices.Press(c.leave);
    RunLoop();
    EXPECT_EQ(State.Contact.Band, c.band);
    EXPECT_EQ(ScreenText(kValueColumn, kBandRow, 4), c.cells);
  }
  // Printed, the figure of 10 GHz and more has its unit.
  State.Contact = ContactEntry{};
  devices.Type("q1aa\r120326\r1200\r3cm\rssb\r59\rY");
  RunLoop();
  EXPECT_NE(lpt1.deviceBytes.find("12-03-26 at 1200Z on 10GHz  RST 59"), std::string::npos);
}

TEST_F(CommandLoopTest, F4InTheBandFieldPreviewsATypedBandNameAsItsFigure) {
  devices.Press(Keys(kDown, kDown, kDown));
  devices.Type("40m");
  devices.Press(kF4);
  RunLoop();
  // The rows are joined so that the check does not depend on which line of the label carries the
  // band.
  std::string preview;
  for (int row = 5; row <= 14; ++row) preview += ScreenText(16, row, 49) + "\n";
  EXPECT_NE(preview.find(" on 7Mc  RST "), std::string::npos) << preview;
  EXPECT_EQ(State.Contact.Band, "40M");  // settled only when the field is left
}

TEST_F(CommandLoopTest, LastPrintedPanelScrollsAfterEightLines) {
  TypeContact("Q1AA");
  devices.Type("Y");
  // Only the call is typed from the second label on; the five further Enters pass over the carried
  // fields to the question.
  for (int i = 2; i <= 9; ++i) devices.Type("Q" + std::to_string(i) + "AA\r\r\r\r\r\rY");
  RunLoop();
  EXPECT_EQ(State.Printed.PrintedCount, 9);
  EXPECT_EQ(State.LastPrintedRows, 8);
  for (int row = 0; row < 8; ++row) {
    std::string n = std::to_string(row + 2);
    // Nine lines in eight rows push the first one out: row 17 shows number 2 and row 24 number 9.
    EXPECT_EQ(ScreenText(61, 17 + row, 9), "  " + n + ". Q" + n + "AA") << row;
  }
}

TEST_F(CommandLoopTest, LongLinesStayInsideTheLastPrintedPanel) {
  // The next label is number 1000, whose "1000. " takes 6 of the panel's 18 cells. That leaves 12
  // for a call of 13 letters, so the M is cut off and not wrapped to the next row.
  State.Printed.PrintedCount = 999;
  TypeContact("ABCDEFGHIJKLM");
  devices.Type("Y");
  RunLoop();
  EXPECT_EQ(ScreenText(61, 17, 18), "1000. ABCDEFGHIJKL");
  EXPECT_EQ(ScreenText(61, 18, 18), std::string(18, ' '));
  EXPECT_EQ(ScreenCell(79, 17).ch, 0xB3);  // the panel's frame is untouched
}

TEST_F(CommandLoopTest, PrintWithAnEmptyCallAddsNoLine) {
  TypeContact("");
  devices.Type("Y");
  RunLoop();
  // The label is still printed and counted; only the panel's line depends on the call.
  EXPECT_EQ(State.Printed.PrintedCount, 1);
  EXPECT_EQ(State.LastPrintedRows, 0);
  EXPECT_EQ(ScreenText(61, 17, 18), std::string(18, ' '));
}

TEST_F(CommandLoopTest, RepeatBeforeAnyPrintActsAsEnter) {
  devices.Press(kF1);
  RunLoop();
  EXPECT_EQ(EditedField(), 2);
  EXPECT_EQ(State.Printed.PrintedCount, 0);
}

TEST_F(CommandLoopTest, RepeatAfterAPrintPrintsTheLastContactAtOnce) {
  TypeContact("Q1AA");
  devices.Type("Y");
  devices.Type("Q2BB");
  devices.Press(kF1);
  RunLoop();
  EXPECT_EQ(State.Printed.PrintedCount, 2);
  EXPECT_EQ(State.Printed.Calls[1], "Q1AA");
  // The half-entered Q2BB is dropped for the repeated contact, and the call is not emptied
  // afterwards as it is after an answered print question.
  EXPECT_EQ(State.Contact.HisCall, "Q1AA");
  EXPECT_EQ(devices.Tones().size(), 1u);  // no check and no tone for the repeat
  EXPECT_EQ(State.LastPrintedRows, 1);
  EXPECT_EQ(EditedField(), 1);
}

TEST_F(CommandLoopTest, EscAnsweredNoGoesBackToFieldOneInOverwriteMode) {
  devices.Type("\r\r");
  devices.Press(kIns);
  devices.Press(kEsc);
  devices.Type("N");
  RunLoop();
  EXPECT_EQ(EditedField(), 1);
  EXPECT_FALSE(State.Editor.InsertMode);
  EXPECT_EQ(Video().cursor.startLine, 30);
  EXPECT_EQ(Video().cursor.endLine, 31);
}

TEST_F(CommandLoopTest, ExitQuestionWaitsOnItsWindow) {
  devices.Press(kEsc);
  RunLoop();
  EXPECT_EQ(ScreenText(41, 22, 6), " EXIT ");
  EXPECT_EQ(ScreenText(25, 23, 38), "  Do you really want to quit ?  (Y/N) ");
  // The cursor rests on the Y of "(Y/N)", the 34th character of a text that starts in column 25:
  // 25 + 33 = 58.
  EXPECT_EQ(Video().cursor.column + 1, 58);  // interior column 35
}

TEST_F(CommandLoopTest, ExitQuestionAnsweredYesEndsWithCodeZero) {
  devices.Press(kEsc);
  devices.Type("y");
  ProgramHalt halt = RunToEnd();
  EXPECT_EQ(halt.code, 0);
  EXPECT_EQ(halt.message, " TORVEN ver 2.1");
  EXPECT_EQ(ScreenText(1, 1, 16), " TORVEN ver 2.1 ");
  EXPECT_EQ(ScreenAttrs(1, 1, 15), std::string(15, 0x07));
}

TEST_F(CommandLoopTest, PrinterThatStaysNotReadyEndsAfterThreeChecks) {
  lpt1.status = 0x10;
  TypeContact("Q1AA");
  // Y starts the first check, and each ESC answers one failed check. Every check beeps once, which
  // gives the three tones below, and no label byte is sent.
  devices.Press(Keys("Y", kEsc, kEsc, kEsc));
  ProgramHalt halt = RunToEnd();
  EXPECT_EQ(halt.code, 1);
  EXPECT_EQ(halt.message, "Program terminated - printer error !");
  EXPECT_EQ(halt.reason, "torven: printer error on LPT1: fake printer: busy");
  EXPECT_EQ(ScreenText(1, 1, 36), "Program terminated - printer error !");
  EXPECT_EQ(devices.Tones().size(), 3u);
  EXPECT_EQ(lpt1.deviceBytes, "");
}

// With two ports, the device command probes the port of the row chosen, as the form binds it.
TEST_F(CommandLoopTest, TheDeviceCommandProbesTheChosenPortOfTheForm) {
  // Port indexes count from 0, so 1 is LPT2 and matches the PortChoice expected below.
  ports.Lend(1, lpt2);
  State.PrintersInstalled = 2;
  devices.Press(Keys(kCtrlRight, "a", kEnter, "b", kEnter));
  RunLoop();
  EXPECT_EQ(State.Output.PortChoice, 1);
  // The probe opens the port, closes it again and sends nothing.
  EXPECT_EQ(lpt2.opens, 1);
  EXPECT_FALSE(lpt2.open);
  EXPECT_EQ(lpt2.biosBytes + lpt2.deviceBytes, "");
  EXPECT_EQ(lpt1.opens, 1);  // start-up's probe only

  // With the open failing, choosing LPT1 ends the program with a runtime error instead of going
  // back to the form.
  lpt1.openError = EIO;
  devices.Press(Keys(kCtrlRight, "a", kEnter, "a", kEnter));
  ProgramHalt halt = RunToEnd();
  EXPECT_EQ(halt.message,
            "Runtime error 101 at ChoosePrintingDevice: LPT1 (fake printer): Input/output error");
  EXPECT_TRUE(halt.toStderr);
}

TEST_F(CommandLoopTest, FileTargetPrintsWithoutCheckAndBeepsAfter) {
  State.Output.OutputKind = kToFile;
  folder.Write("HOME.QSL", "");
  TypeContact("Q1AA");
  devices.Type("Y");
  RunLoop();
  std::string file = folder.Read("HOME.QSL");
  // The file begins with the same five set-up bytes as the printer gets, followed by a line end.
  EXPECT_EQ(file.substr(0, 7),
            "\x1B@\x1B"
            "0\x0F\r\n");
  ASSERT_EQ(devices.Tones().size(), 1u);
  EXPECT_EQ(devices.Tones()[0].hz, 400);
  EXPECT_EQ(lpt1.deviceBytes, "");
}

TEST_F(CommandLoopTest, RepeatIntoTheFileBeepsAsTheLabelBeforeDid) {
  State.Output.OutputKind = kToFile;
  folder.Write("HOME.QSL", "");
  TypeContact("Q1AA");
  devices.Type("Y");
  devices.Press(kF1);
  RunLoop();
  EXPECT_EQ(State.Printed.PrintedCount, 2);
  // A repeat to the printer is silent, but one to the file sounds the 400 Hz tone again, once for
  // each label.
  ASSERT_EQ(devices.Tones().size(), 2u);
  for (const ToneRecord& tone : devices.Tones()) EXPECT_EQ(tone.hz, 400);
}

TEST_F(CommandLoopTest, ScreenSaverOnTheLastFieldLeadsToThePrintQuestion) {
  CellGrid before = Video().cells;
  devices.Press(kUp);
  devices.Press(kF5);
  devices.PressAt(10000, Char('N'));  // ends the saver, then answers the question
  RunLoop();
  EXPECT_GE(devices.Now(), 10000u);
  EXPECT_GT(devices.Sleeps().size(), 1u);
  EXPECT_EQ(State.Printed.PrintedCount, 0);
  EXPECT_EQ(EditedField(), 1);
  EXPECT_FALSE(PrintQuestionOpen());
  EXPECT_EQ(Video().cells.Text(0, 0, 80), before.Text(0, 0, 80));
}

TEST_F(CommandLoopTest, ChangeUserFilePicksAnotherFileAndRedrawsThePanels) {
  WriteUserFile("CLUB.USR", "DL0CLB", "FT-1000", "YAGI", "Club");
  devices.Press(kF3);
  devices.Type("B\r");  // CLUB comes before HOME
  RunLoop();
  EXPECT_EQ(State.Users.UserFileName, "CLUB.USR");
  EXPECT_EQ(State.Users.Profile.OwnCall, "DL0CLB");
  EXPECT_EQ(ScreenText(10, 9, 33), "Name of the USER file:   CLUB.USR");
  EXPECT_EQ(ScreenText(31, 21, 14), "CALL :  DL0CLB");
  EXPECT_EQ(EditedField(), 1);
}

// Data typed in for a new file and not saved has no file behind it: F3 from a later field keeps
// it in use instead of failing to reload it.
// Shift+F3 and Ctrl+F3 are keys of their own on the PC: they open no operator dialog, and F3
// still does.
TEST_F(CommandLoopTest, ModifiedF3DoesNothingAndF3StillChangesTheUserFile) {
  devices.Type("Q1");
  RunLoop();
  // The snapshot is taken after Q1 has been handled, so any difference later comes from the
  // modified keys alone.
  CellGrid before = Video().cells;
  devices.Press(Keys(kCtrlF3, kShiftF3, kAltF3));
  RunLoop();
  EXPECT_EQ(Video().cells, before);
  EXPECT_EQ(EditedField(), 1);
  // Starting again in the call field puts the cursor behind the text already there: 43 + 2 = 45.
  EXPECT_EQ(Video().cursor.column + 1, 45);
  WriteUserFile("CLUB.USR", "DL0CLB", "FT-1000", "YAGI", "Club");
  devices.Press(kF3);
  devices.Type("B\r");
  RunLoop();
  EXPECT_EQ(State.Users.UserFileName, "CLUB.USR");
}

TEST_F(CommandLoopTest, ChangeUserFileFromALaterFieldKeepsUnsavedData) {
  devices.Type("\r");
  devices.Press(kF3);
  devices.Type("A\r");  // NEW FILE...
  // The answers are the file name, call, rig, antenna and operator's name, and the last N declines
  // to save.
  devices.Type("NEW\rDL9NEW\rRIG\rANT\rBob\rN");
  RunLoop();
  EXPECT_EQ(State.Users.UserFileName, "NEW.USR");
  EXPECT_FALSE(State.Users.UserFileSaved);
  EXPECT_FALSE(folder.Exists("NEW.USR"));
  EXPECT_EQ(State.Users.Profile.OwnCall, "DL9NEW");
  EXPECT_EQ(ScreenText(10, 9, 37), "Name of the USER file:   not saved...");
  EXPECT_EQ(EditedField(), 1);
}

TEST_F(CommandLoopTest, LeavingTheDateWithDownKeepsThePreviewDate) {
  devices.Type("\r120326\r");
  devices.Press(kUp);
  // Six backspaces remove the six digits of the old date before the new one is typed.
  devices.Press(Keys(KeyScript(6, kBackspace), "010101"));
  devices.Press(kDown);
  RunLoop();
  // Enter had set the preview date from the first entry. Leaving with Down stores the new date in
  // the contact but does not refresh the preview's copy, so the two differ here.
  EXPECT_EQ(State.PreviewDate, "12-03-26");
  EXPECT_EQ(State.Contact.Date, "010101");
}

}  // namespace
}  // namespace torven::testing
