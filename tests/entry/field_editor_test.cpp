// The field editor: key scripts against the field's text, its cursor, the screen and the command.
#include "entry/field_editor.h"

#include <ostream>
#include <string>
#include <vector>

#include "console/colours.h"
#include "screen/cursor.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

// The contact form's window and the place of its values.
constexpr int kFormLeft = 29;
constexpr int kFormTop = 13;
constexpr int kFormRight = 57;
constexpr int kFormBottom = 18;
constexpr int kValueColumn = 15;
constexpr std::uint8_t kValueAttr = 0x1F;        // white on blue
constexpr std::uint8_t kPlaceholderAttr = 0x17;  // light grey on blue
constexpr char kShade = '\xB0';                  // the placeholder glyph
constexpr char kShadeInCase = '~';               // stands for kShade in the expected cells below
constexpr std::uint8_t kHiddenBit = 0x20;

// Names each parameterised case after its name field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class EditFieldTest : public PlatformTest {
 protected:
  // Draws the form's row with its grey placeholder, then writes the field's text in white and
  // puts FieldColumn behind it, as the command loop does before each edit.
  void PrepareField(int row, std::size_t maxLength, const std::string& text) {
    SetBackground(kBlue);
    SetWindow(kFormLeft, kFormTop, kFormRight, kFormBottom);
    SetForeground(kLightGrey);
    ClearWindow();
    MoveCursor(kValueColumn, row);
    WriteText(std::string(maxLength, kShade));
    SetForeground(kWhite);
    MoveCursor(kValueColumn, row);
    WriteText(text);
    field = text;
    editor.FieldColumn = static_cast<std::uint8_t>(text.size() + 1);
  }

  EditCommand Run(int row, std::size_t maxLength, const KeyScript& keys) {
    devices.Press(keys);
    return EditField(kValueColumn, row, maxLength, field, editor, [this] { OnPreview(); });
  }

  // The preview as the command loop supplies it: it waits for a key before it closes.
  void OnPreview() {
    ++previews;
    cursorAtPreview = Video().cursor;
    WaitKey();
  }

  // The cells of the value from column 15 of the form row, with the shade shown as '~'.
  static std::string ValueCells(int row, int count) {
    std::string text = ScreenText(kFormLeft + kValueColumn - 1, kFormTop + row - 1, count);
    for (char& ch : text) {
      if (ch == kShade) ch = kShadeInCase;
    }
    return text;
  }

  // Their attributes: 'W' for white on blue, 'g' for grey on blue, '?' for anything else.
  static std::string ValueAttrs(int row, int count) {
    std::string attrs = ScreenAttrs(kFormLeft + kValueColumn - 1, kFormTop + row - 1, count);
    for (char& a : attrs) {
      auto attr = static_cast<std::uint8_t>(a);
      a = attr == kValueAttr ? 'W' : attr == kPlaceholderAttr ? 'g' : '?';
    }
    return attrs;
  }

  void ExpectFormWindowAndAttrKept() {
    EXPECT_EQ(WindowTopLeft, (ScreenCorner{kFormLeft - 1, kFormTop - 1}));
    EXPECT_EQ(WindowBottomRight, (ScreenCorner{kFormRight - 1, kFormBottom - 1}));
    EXPECT_EQ(CurrentAttr, kValueAttr);
  }

  std::string field;
  EditorState editor;
  int previews = 0;
  CursorState cursorAtPreview;
};

struct EditCase {
  const char* name;
  int row;
  std::size_t maxLength;
  const char* before;
  bool insertMode;
  KeyScript keys;
  const char* after;  // the field's text afterwards
  int fieldColumn;    // FieldColumn afterwards
  int cursorColumn;   // the cursor's window column afterwards
  const char* cells;  // maxLength + 1 cells from column 15; '~' is the placeholder shade
  const char* attrs;  // their attributes: W white on blue, g grey on blue
  EditCommand command;
};

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

const EditCase kEditCases[] = {
    {"FullOverwriteInsideIgnoresTyping", 4, 4, "ABCD", false, Keys(kLeft, kLeft, "X", kEnter),
     "ABCD", 3, 17, "ABCD ", "WWWWg", CmdAccept},
    {"FullInsertInsideIgnoresTyping", 4, 4, "ABCD", true, Keys(kLeft, kLeft, "X", kEnter), "ABCD",
     3, 17, "ABCD ", "WWWWg", CmdAccept},
    {"FullAtEndIgnoresTyping", 4, 4, "ABCD", false, Keys("X1", kEnter), "ABCD", 5, 19, "ABCD ",
     "WWWWg", CmdAccept},
    {"FullLongestFieldIgnoresTyping", 1, 13, "DL1ABC/P/QRPA", false, Keys(kLeft, "Z", kEnter),
     "DL1ABC/P/QRPA", 13, 27, "DL1ABC/P/QRPA ", "WWWWWWWWWWWWWg", CmdAccept},
    {"BackspaceInsideRemovesLast", 4, 4, "ABCD", false,
     Keys(kLeft, kLeft, kLeft, kBackspace, kEnter), "ABC", 4, 18, "ABC  ", "WWWWg", CmdAccept},
    {"TypingAfterBackspaceAppends", 4, 4, "ABCD", false,
     Keys(kLeft, kLeft, kLeft, kBackspace, "x", kEnter), "ABCX", 5, 19, "ABCX ", "WWWWg",
     CmdAccept},
    {"BackspaceOnEmptyDoesNothing", 4, 4, "", false, Keys(kBackspace, kEnter), "", 1, 15, "~~~~ ",
     "ggggg", CmdAccept},
    {"EndEmptiesField", 4, 4, "ABC", false, Keys(kLeft, kEnd, kEnter), "", 1, 15, "     ", "WWWWg",
     CmdAccept},
    {"TypingAfterEndStartsAtOne", 4, 4, "ABC", false, Keys(kEnd, "k", kEnter), "K", 2, 16, "K    ",
     "WWWWg", CmdAccept},
    {"RightPastTextThenTypeAppends", 4, 4, "AB", false, Keys(kRight, "c", kEnter), "ABC", 5, 19,
     "ABC~ ", "WWWgg", CmdAccept},
    {"RightPastTextThenTypeAppendsInInsert", 4, 4, "AB", true, Keys(kRight, "c", kEnter), "ABC", 5,
     19, "ABC~ ", "WWWgg", CmdAccept},
    {"LeftStopsAtOne", 4, 4, "AB", false, Keys(kLeft, kLeft, kLeft, kEnter), "AB", 1, 15, "AB~~ ",
     "WWggg", CmdAccept},
    {"RightStopsAtMaximum", 4, 4, "AB", false, Keys(kRight, kRight, kRight, kEnter), "AB", 4, 18,
     "AB~~ ", "WWggg", CmdAccept},
    {"RightAtMaximumOnlyPlacesCursor", 4, 4, "ABCD", false, Keys(kLeft, kRight, kEnter), "ABCD", 4,
     18, "ABCD ", "WWWWg", CmdAccept},
    {"RejectedCharactersChangeNothing", 4, 4, "AB", false, Keys("-#\"$&',:@[`{\x7F", kEnter), "AB",
     3, 17, "AB~~ ", "WWggg", CmdAccept},
    {"TabIsIgnored", 4, 4, "AB", false, Keys(kTab, kEnter), "AB", 3, 17, "AB~~ ", "WWggg",
     CmdAccept},
    {"AcceptedCharacters", 1, 13, "", false, Keys(" !%./09AZ", kEnter), " !%./09AZ", 10, 24,
     " !%./09AZ~~~~ ", "WWWWWWWWWggggg", CmdAccept},
    {"LowerCaseStoredAsCapitals", 4, 4, "", false, Keys("az1", kEnter), "AZ1", 4, 18, "AZ1~ ",
     "WWWgg", CmdAccept},
    {"OverwriteInsideReplaces", 4, 4, "ABC", false, Keys(kLeft, kLeft, "x", kEnter), "AXC", 3, 17,
     "AXC~ ", "WWWgg", CmdAccept},
    {"OverwriteAtEndAppends", 4, 4, "AB", false, Keys("c", kEnter), "ABC", 4, 18, "ABC~ ", "WWWgg",
     CmdAccept},
    {"InsertInsideShiftsRight", 4, 4, "ABC", true, Keys(kLeft, kLeft, "x", kEnter), "AXBC", 3, 17,
     "AXBC ", "WWWWg", CmdAccept},
    {"InsertAtStart", 4, 4, "ABC", true, Keys(kLeft, kLeft, kLeft, "x", kEnter), "XABC", 2, 16,
     "XABC ", "WWWWg", CmdAccept},
    {"DelInsideClosesGap", 4, 4, "ABC", false, Keys(kLeft, kLeft, kDel, kEnter), "AC", 2, 16,
     "AC ~ ", "WWWgg", CmdAccept},
    {"DelBehindTextWritesOneBlank", 4, 4, "AB", false, Keys(kDel, kEnter), "AB", 3, 17, "AB ~ ",
     "WWWgg", CmdAccept},
    {"EscKeepsText", 4, 4, "AB", false, Keys("c", kEsc), "ABC", 4, 18, "ABC~ ", "WWWgg", CmdQuit},
    {"OtherExtendedKeysIgnored", 4, 4, "AB", false, Keys(kHome, kPageUp, kF6, kEnter), "AB", 3, 17,
     "AB~~ ", "WWggg", CmdAccept},
    {"ModifiedFunctionKeysIgnored", 4, 4, "AB", false, Keys(kShiftF3, kCtrlF3, kAltF3, kEnter),
     "AB", 3, 17, "AB~~ ", "WWggg", CmdAccept},
};

class EditFieldCaseTest : public EditFieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditFieldCaseTest, EditsFieldAndScreen) {
  const EditCase& c = GetParam();
  PrepareField(c.row, c.maxLength, c.before);
  editor.InsertMode = c.insertMode;

  EXPECT_EQ(Run(c.row, c.maxLength, c.keys), c.command);

  EXPECT_EQ(field, c.after);
  EXPECT_EQ(editor.FieldColumn, c.fieldColumn);
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
  EXPECT_EQ(CursorRow(), c.row);
  EXPECT_EQ(ValueCells(c.row, static_cast<int>(c.maxLength) + 1), c.cells);
  EXPECT_EQ(ValueAttrs(c.row, static_cast<int>(c.maxLength) + 1), c.attrs);
  EXPECT_EQ(editor.InsertMode, c.insertMode);
  EXPECT_EQ(devices.KeysLeft(), 0u);
  EXPECT_EQ(previews, 0);
  ExpectFormWindowAndAttrKept();
}

INSTANTIATE_TEST_SUITE_P(Scripts, EditFieldCaseTest, ::testing::ValuesIn(kEditCases),
                         CaseName<EditCase>);

struct CommandCase {
  const char* name;
  KeyEvent key;
  EditCommand command;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
  *out << c.name;
}

const CommandCase kCommandCases[] = {
    {"Enter", kEnter, CmdAccept},
    {"Up", kUp, CmdUp},
    {"Down", kDown, CmdDown},
    {"Esc", kEsc, CmdQuit},
    {"CtrlLeft", kCtrlLeft, CmdLabelSize},
    {"CtrlRight", kCtrlRight, CmdDevice},
    {"F1", kF1, CmdRepeatLast},
    {"F2", kF2, CmdShowPrinted},
    {"F3", kF3, CmdChangeUser},
    {"F5", kF5, CmdScreenSave},
};

class EditFieldCommandTest : public EditFieldTest,
                             public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EditFieldCommandTest, ReturnsAtOnceKeepingField) {
  const CommandCase& c = GetParam();
  PrepareField(2, 6, "0105");

  // The key after the command is the command loop's to read.
  EXPECT_EQ(Run(2, 6, Keys(c.key, "9")), c.command);

  EXPECT_EQ(devices.KeysLeft(), 1u);
  EXPECT_EQ(field, "0105");
  EXPECT_EQ(editor.FieldColumn, 5);
  EXPECT_EQ(ValueCells(2, 7), "0105~~ ");
  EXPECT_EQ(previews, 0);
  ExpectFormWindowAndAttrKept();
}

INSTANTIATE_TEST_SUITE_P(Keys, EditFieldCommandTest, ::testing::ValuesIn(kCommandCases),
                         CaseName<CommandCase>);

TEST_F(EditFieldTest, AFieldLongerThanItsMaximumIsEditedWithinItsLength) {
  // A mode from a log has up to eight characters in a field that takes four typed ones.
  PrepareField(5, 4, "MSK144");
  EXPECT_EQ(Run(5, 4, Keys(kBackspace, kEnter)), CmdAccept);
  EXPECT_EQ(field, "MSK14");
  EXPECT_EQ(editor.FieldColumn, 6);
  EXPECT_EQ(ValueCells(5, 7), "MSK14  ");
  // Emptied and typed again, it takes as many characters as it had when the edit began.
  EXPECT_EQ(Run(5, 4, Keys(kEnd, "olivia8", kEnter)), CmdAccept);
  EXPECT_EQ(field, "OLIVI");
  EXPECT_EQ(ValueCells(5, 7), "OLIVI  ");
  EXPECT_EQ(ValueAttrs(5, 5), "WWWWW");
  // Once it is no longer than the maximum, the maximum holds again.
  EXPECT_EQ(Run(5, 4, Keys(kBackspace, kBackspace, kEnter)), CmdAccept);
  EXPECT_EQ(Run(5, 4, Keys(kEnd, "dstar", kEnter)), CmdAccept);
  EXPECT_EQ(field, "DSTA");
  EXPECT_EQ(devices.KeysLeft(), 0u);
}

TEST_F(EditFieldTest, InsTogglesModeAndCursorShape) {
  PrepareField(5, 4, "AB");

  EXPECT_EQ(Run(5, 4, Keys(kLeft, kIns, "x", kEnter)), CmdAccept);
  EXPECT_TRUE(editor.InsertMode);
  EXPECT_EQ(Video().cursor.startLine, 0);
  EXPECT_EQ(Video().cursor.endLine, 31);
  EXPECT_EQ(field, "AXB");  // the mode counts from the Ins key on

  EXPECT_EQ(Run(5, 4, Keys(kLeft, kIns, "y", kEnter)), CmdAccept);
  EXPECT_FALSE(editor.InsertMode);
  EXPECT_EQ(Video().cursor.startLine, 30);
  EXPECT_EQ(Video().cursor.endLine, 31);
  EXPECT_EQ(field, "AYB");  // overwriting again
}

TEST_F(EditFieldTest, LeavesCursorShapeAloneOnEntry) {
  PrepareField(5, 4, "AB");
  editor.InsertMode = true;
  ShowCursor();  // as F4 leaves it

  EXPECT_EQ(Run(5, 4, Keys("c", kEnter)), CmdAccept);

  EXPECT_EQ(Video().cursor.startLine, 6);
  EXPECT_EQ(Video().cursor.endLine, 7);
  EXPECT_EQ(field, "ABC");
}

TEST_F(EditFieldTest, F4ShowsPreviewOnceAndReturnsWithNormalCursor) {
  PrepareField(3, 4, "12");
  editor.InsertMode = true;
  InsertCursor();

  // "x" is the key that closes the preview, not a character of the field.
  EXPECT_EQ(Run(3, 4, Keys(kF4, "x")), CmdLabelView);

  EXPECT_EQ(previews, 1);
  EXPECT_NE(cursorAtPreview.startLine & kHiddenBit, 0);
  EXPECT_EQ(Video().cursor.startLine, 6);
  EXPECT_EQ(Video().cursor.endLine, 7);
  EXPECT_TRUE(editor.InsertMode);
  EXPECT_EQ(devices.KeysLeft(), 0u);
  EXPECT_EQ(field, "12");
  EXPECT_EQ(editor.FieldColumn, 3);
  EXPECT_EQ(ValueCells(3, 5), "12~~ ");
  ExpectFormWindowAndAttrKept();
}

TEST_F(EditFieldTest, F4WithoutPreviewStillReturnsLabelView) {
  PrepareField(3, 4, "12");
  devices.Press(kF4);

  EXPECT_EQ(EditField(kValueColumn, 3, 4, field, editor, {}), CmdLabelView);
  EXPECT_EQ(Video().cursor.startLine, 6);
}

}  // namespace
}  // namespace torven::testing
