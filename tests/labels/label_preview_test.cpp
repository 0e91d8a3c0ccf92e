// The label preview: window, title and rows of every size, F's centring in both fonts, and
// closing on a key with every waiting key discarded.
#include "labels/label_preview.h"

#include <string>
#include <vector>

#include "model/label_sizes.h"
#include "screen/popup.h"
#include "support/close_popups.h"
#include "support/sample_label.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

constexpr std::uint8_t kTitleAttr = 14;
constexpr std::uint8_t kFrameAttr = 13;
constexpr std::uint8_t kFormAttr = 0x1F;  // white on blue, as the contact form leaves it
// A dot rather than a space, so that a blank cell painted by the preview differs from one it left
// alone.
constexpr Cell kBackground{'.', 0x07};

const std::string kCall = "   To radio :      DL1ABC";
const std::string kMode = "   Confirming 2-way SSB contact";
const std::string kTime = "   12-03-94 at 1405Z on 14Mc  RST 59";
const std::string kRig = "   RIG :  IC-735";
const std::string kAnt = "   ANT :  DIPOLE";
const std::string kJoined = "   RIG: IC-735 ANT: DIPOLE";
const std::string kGreeting = "   Vy 73 & GL de PETER - PA3XYZ";
const std::vector<std::string> kBlock = {"   Confirming 2-way contact",
                                         "   DATE  : 12-03-94",
                                         "   TIME  : 1405Z",
                                         "   BAND  : 14Mc",
                                         "   RS(T) : 59",
                                         "   MODE  : SSB"};

using Rows = std::vector<std::string>;

Rows Blank(int count) {
  return Rows(static_cast<std::size_t>(count), "");
}
Rows Join(std::initializer_list<Rows> parts) {
  Rows rows;
  for (const Rows& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}
// The three layouts take 5, 7 and 11 rows. The short one joins rig and antenna, the split one
// gives them a row each and sets the call apart with a blank, and the block one also spreads the
// contact over six rows.
const Rows kShortText = {kCall, kMode, kTime, kJoined, kGreeting};
const Rows kSplitText = {kCall, "", kMode, kTime, kRig, kAnt, kGreeting};
const Rows kBlockText = Join({{kCall, ""}, kBlock, {kRig, kAnt, kGreeting}});

// Fixture that starts from a state the preview must put back: a dotted screen, a window smaller
// than the screen, a cursor away from its corner and the form's colour. The destructor closes what
// KeepOpen or a thrown KeysExhausted left open.
class LabelPreviewTest : public PlatformTest {
 protected:
  LabelPreviewTest() {
    Video().cells.Fill(kBackground);
    // SetWindow counts from 1 while WindowTopLeft and WindowBottomRight count from 0, so these
    // corners read back as {2, 1} and {77, 23}.
    SetWindow(3, 2, 78, 24);
    MoveCursor(4, 5);
    CurrentAttr = kFormAttr;
    before_ = Video().cells;
  }
  ~LabelPreviewTest() override { CloseAllPopups(); }

  // The window (screen coordinates, frame included) with title and the inside rows padded.
  static void ExpectWindow(int left, int top, int right, std::string_view title,
                           const Rows& inside) {
    // The height is not passed but follows from the rows: size A has 8 inside rows and top 5, so
    // its bottom frame belongs on row 5 + 8 + 1 = 14.
    int width = right - left + 1;
    int bottom = top + static_cast<int>(inside.size()) + 1;
    EXPECT_EQ(ScreenCell(left, top), (Cell{DoubleFrame.TopLeft(), kFrameAttr}));
    EXPECT_EQ(ScreenCell(right, bottom), (Cell{DoubleFrame.BottomRight(), kFrameAttr}));
    EXPECT_EQ(ScreenCell(left - 1, top), kBackground);
    EXPECT_EQ(ScreenCell(right + 1, bottom), kBackground);
    EXPECT_EQ(ScreenCell(left, bottom + 1), kBackground);
    // An odd remainder rounds to the left: " USER DEFINED " has 14 characters, so in a 51-column
    // frame starting at 15 it begins at 15 + 37 / 2 = 33.
    int titleColumn = left + (width - static_cast<int>(title.size())) / 2;
    EXPECT_EQ(ScreenText(titleColumn, top, static_cast<int>(title.size())), title);
    EXPECT_EQ(ScreenAttrs(titleColumn, top, static_cast<int>(title.size())),
              std::string(title.size(), static_cast<char>(kTitleAttr)));
    EXPECT_EQ(ScreenCell(titleColumn - 1, top), (Cell{DoubleFrame.Top(), kFrameAttr}));
    for (std::size_t i = 0; i < inside.size(); ++i) {
      int row = top + 1 + static_cast<int>(i);
      std::string expected = inside[i];
      // Padding makes the comparison cover the whole inside, so a dot left to the right of the
      // text fails too.
      expected.resize(static_cast<std::size_t>(width - 2), ' ');
      EXPECT_EQ(ScreenText(left + 1, row, width - 2), expected) << "inside row " << i + 1;
      EXPECT_EQ(ScreenAttrs(left + 1, row, width - 2),
                std::string(static_cast<std::size_t>(width - 2), static_cast<char>(kFormAttr)))
          << "inside row " << i + 1;
      EXPECT_EQ(ScreenCell(left, row), (Cell{DoubleFrame.Left(), kFrameAttr}));
      EXPECT_EQ(ScreenCell(right, row), (Cell{DoubleFrame.Right(), kFrameAttr}));
    }
  }

  CellGrid before_;
};

struct FixedCase {
  std::uint8_t size;
  int left, right;
  std::string_view title;
  Rows inside;
};

TEST_F(LabelPreviewTest, FixedSizesShowTheirWindowAndRows) {
  const FixedCase cases[] = {
      {kSizeA, 16, 64, " V I E W   1 X 3.5 ",
       Join({Blank(1), {kCall, kMode, kTime, kRig, kAnt, kGreeting}, Blank(1)})},
      {kSizeB, 16, 64, " V I E W   1.5 X 3.5 ", Join({Blank(2), kSplitText, Blank(3)})},
      {kSizeC, 10, 70, " V I E W  1 X 4 ", Join({Blank(1), kShortText, Blank(2)})},
      {kSizeD, 10, 70, " V I E W  1.5 X 4 ", Join({Blank(2), kSplitText, Blank(3)})},
      // The sixteenth line end scrolls the inside up by one row.
      {kSizeE, 10, 70, " V I E W  2 X 4 ", Join({Blank(2), kBlockText, Blank(3)})},
  };
  // The shape's second value stays 8 while the expected windows have 8, 12 or 16 inside rows: a
  // fixed size takes no notice of it.
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(static_cast<char>('A' + c.size));
    // Dots again for each pass, so that cells drawn by the preview before cannot satisfy this one.
    Video().cells = before_;
    ShowLabelPreview(PreviewMode::KeepOpen, kSampleLabel, LabelShape{c.size, 8}, 1);
    ExpectWindow(c.left, 5, c.right, c.title, c.inside);
    ASSERT_TRUE(PopupTop);
    ClosePopup();
  }
}

// Cursor positions are relative to the inside: seven line ends lead from row 1 to row 8, and one
// more would scroll the label up.
TEST_F(LabelPreviewTest, SizeALeavesTheCursorOnTheLastInsideRow) {
  ShowLabelPreview(PreviewMode::KeepOpen, kSampleLabel, LabelShape{kSizeA, 8}, 0);
  EXPECT_EQ(CursorRow(), 8);
  EXPECT_EQ(CursorColumn(), 1);
}

// The frame adds two rows and the whole is centred on 25: 8 rows give top (25 - 10) / 2 + 1 = 8.
// The text is centred likewise, with the odd blank below: 20 rows less 11 of text leave 4 above
// and 5 below.
struct UserCase {
  std::uint8_t rows;
  int top;
  Rows inside;
};

TEST_F(LabelPreviewTest, UserSizeCentresItsTextInBothFonts) {
  const UserCase cases[] = {
      {5, 10, kShortText},  // the greeting has no line end, so nothing scrolls
      {8, 8, Join({Blank(1), kShortText, Blank(2)})},
      {10, 7, Join({Blank(2), kShortText, Blank(3)})},
      {11, 7, Join({Blank(2), kSplitText, Blank(2)})},
      {20, 2, Join({Blank(4), kBlockText, Blank(5)})},
  };
  for (std::uint8_t font : {0, 1}) {
    for (const UserCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "rows " << int{c.rows} << " font " << int{font});
      Video().cells = before_;
      ShowLabelPreview(PreviewMode::KeepOpen, kSampleLabel, LabelShape{kSizeF, c.rows}, font);
      ExpectWindow(font == 0 ? 15 : 10, c.top, font == 0 ? 65 : 70, " USER DEFINED ", c.inside);
      ClosePopup();
    }
  }
}

// Each gap is where a field would stand: an empty mode leaves two blanks between "2-way" and
// "contact", and the margin plus the blank before "at" makes four.
TEST_F(LabelPreviewTest, EmptyFieldsLeaveTheirLiteralsAlone) {
  ShowLabelPreview(PreviewMode::KeepOpen, LabelContent{}, LabelShape{kSizeC, 8}, 0);
  ExpectWindow(10, 5, 70, " V I E W  1 X 4 ",
               Join({Blank(1),
                     {"   To radio :      ", "   Confirming 2-way  contact", "    at Z on Mc  RST ",
                      "   RIG:  ANT: ", "   Vy 73 & GL de  - "},
                     Blank(2)}));
}

// With no key queued the wait throws, which leaves the popup open to be examined. Size A's frame
// starts at column 16, row 5, and its first inside row is blank, which puts the call at column 17,
// row 7.
TEST_F(LabelPreviewTest, WaitsForAKeyWithTheLabelShown) {
  EXPECT_THROW(ShowLabelPreview(PreviewMode::WaitForKey, kSampleLabel, LabelShape{kSizeA, 8}, 0),
               KeysExhausted);
  EXPECT_EQ(ScreenText(17, 7, 25), kCall);
  EXPECT_TRUE(PopupTop);
}

// The first key ends the wait, and the rest must go too, or they would reach whatever reads the
// keyboard next.
TEST_F(LabelPreviewTest, KeysTypedAheadCloseItAndAreAllDiscarded) {
  devices.Type("x");
  devices.Press(kF4);
  devices.Press(kEsc);
  devices.Press(kUp);
  ShowLabelPreview(PreviewMode::WaitForKey, kSampleLabel, LabelShape{kSizeE, 8}, 0);
  EXPECT_EQ(devices.KeysLeft(), 0u);
  EXPECT_FALSE(KeyWaiting());  // no scan code half is left behind either
  EXPECT_FALSE(PopupTop);
  EXPECT_TRUE(Video().cells == before_);
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{2, 1}));
  EXPECT_EQ(WindowBottomRight, (ScreenCorner{77, 23}));
  EXPECT_EQ(CursorColumn(), 4);
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CurrentAttr, kFormAttr);
}

// Only keys already waiting are discarded. The test clock stands at 5000 when 'a' closes the
// preview, so 'b' at 9000 is still to come and must survive.
TEST_F(LabelPreviewTest, ClosesOnALaterKeyAndLeavesKeysNotYetTyped) {
  devices.PressAt(5000, Char('a'));
  devices.PressAt(9000, Char('b'));
  ShowLabelPreview(PreviewMode::WaitForKey, kSampleLabel, LabelShape{kSizeF, 12}, 1);
  EXPECT_EQ(devices.Now(), 5000u);
  EXPECT_EQ(devices.KeysLeft(), 1u);
  EXPECT_TRUE(Video().cells == before_);
}

TEST_F(LabelPreviewTest, KeepOpenLeavesTheWindowOnTopAsItsInside) {
  ShowLabelPreview(PreviewMode::KeepOpen, kSampleLabel, LabelShape{kSizeB, 8}, 0);
  ASSERT_TRUE(PopupTop);
  // A null link means that no other popup lies below this one.
  EXPECT_FALSE(PopupTop->link);
  // Size B's frame spans columns 16 to 64 and rows 5 to 18. Its inside, 17 to 63 and 6 to 17, is
  // one less in each value when counted from 0.
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{16, 5}));
  EXPECT_EQ(WindowBottomRight, (ScreenCorner{62, 16}));
  ClosePopup();
  EXPECT_TRUE(Video().cells == before_);
}

// No blank rows come first here: the text starts on row 1 and the remainder stays blank below, so
// size A holds 4 + 3 rows of text and one blank. Band and mode are padded to keep the contacts'
// columns in line.
TEST_F(LabelPreviewTest, ALabelOfSeveralContactsFillsTheWindowFromItsFirstRowAsItPrints) {
  const LabelContact contacts[] = {{"12-03-94", "1405", "14", "SSB", "59"},
                                   {"13-03-94", "0730", "7", "CW", "599"}};
  LabelContent content = kSampleLabel;
  content.Contacts = contacts;
  const Rows lines = {kCall, "   Confirming 2-way contacts", "   12-03-94  1405Z  14Mc  SSB  59",
                      "   13-03-94  0730Z  7Mc   CW   599"};
  ShowLabelPreview(PreviewMode::KeepOpen, content, LabelShape{kSizeA, 8}, 0);
  ExpectWindow(16, 5, 64, " V I E W   1 X 3.5 ", Join({lines, {kRig, kAnt, kGreeting}, Blank(1)}));
  ClosePopup();
  // Size F with seven rows holds two; its short block keeps the joined rig line.
  ShowLabelPreview(PreviewMode::KeepOpen, content, LabelShape{kSizeF, 7}, 0);
  ExpectWindow(15, 9, 65, " USER DEFINED ", Join({lines, {kJoined, kGreeting}, Blank(1)}));
}

}  // namespace
}  // namespace torven::testing
