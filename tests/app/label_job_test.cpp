// The current label printed from the program's state: the printer initialisation follows the
// settings of the moment, whatever the SELECTED panel last showed, on the printer and in the file.
#include "app/label_job.h"

#include <string>
#include <string_view>

#include "app/startup.h"
#include "labels/label_layout.h"
#include "support/app_fixture.h"

namespace torven::testing {
namespace {

// ESC @, ESC 0 for eight lines per inch unless at six, then SI (condensed) or DC2 (standard).
constexpr std::string_view kCondensedEighth = "\x1B@\x1B\x30\x0F";
constexpr std::string_view kStandardEighth = "\x1B@\x1B\x30\x12";
constexpr std::string_view kCondensedSixth = "\x1B@\x0F";
constexpr std::string_view kStandardSixth = "\x1B@\x12";

struct Case {
  std::uint8_t size, font;
  LineSpacing spacing;
  std::string_view init;
};
// Settings changed after start-up drew the panel for size A; none is drawn again.
constexpr Case kCases[] = {
    {kSizeC, kFontStandard, LineSpacing::kEighthInch, kStandardEighth},
    {kSizeA, kFontStandard, LineSpacing::kEighthInch, kCondensedEighth},
    {kSizeF, kFontStandard, LineSpacing::kEighthInch, kStandardEighth},
    {kSizeF, kFontCondensed, LineSpacing::kEighthInch, kCondensedEighth},
    {kSizeE, kFontStandard, LineSpacing::kSixthInch, kStandardSixth},
    {kSizeB, kFontStandard, LineSpacing::kSixthInch, kCondensedSixth},
};

void TakeSettings(const Case& c) {
  State.Label.LabelSize = c.size;
  State.Label.UserFont = c.font;
  State.Label.Spacing = c.spacing;
}

// The label text of the current contact as the settings shape it.
std::string CurrentLabelText() {
  return WriteLabel(LabelContentOf(State.Contact, State.Users.Profile, State.LabelDate),
                    LabelShapeOf(State.Label));
}

// Started with one operator file, the panels drawn at size A.
class LabelJobTest : public AppTest {
 protected:
  void SetUp() override {
    WriteUserFile("HOME.USR", "DL1ABC", "IC-7300", "DIPOLE", "Ann");
    devices.Type("B\r");
    StartUp();
    State.Contact.HisCall = "G4XYZ";
  }
};

TEST_F(LabelJobTest, ThePrinterGetsTheInitialisationOfTheSettingsAsTheyAreNow) {
  for (const Case& c : kCases) {
    SCOPED_TRACE("case " + std::to_string(&c - kCases));
    TakeSettings(c);
    lpt1.biosBytes.clear();
    lpt1.deviceBytes.clear();
    PrintFormLabel();
    EXPECT_EQ(lpt1.biosBytes, c.init);
    EXPECT_EQ(lpt1.deviceBytes, CurrentLabelText());
  }
}

TEST_F(LabelJobTest, EachFileRecordStartsWithTheInitialisationOfItsOwnSettings) {
  State.Output.OutputKind = kToFile;
  folder.Write("HOME.QSL", "");
  std::string expected;
  for (const Case& c : kCases) {
    TakeSettings(c);
    PrintFormLabel();
    expected += std::string(c.init) + "\r\n" + CurrentLabelText();
  }
  EXPECT_EQ(folder.Read("HOME.QSL"), expected);
  EXPECT_EQ(lpt1.biosBytes, "");
}

// The port row the operator chose picks the port of the bindings, for every label anew.
TEST_F(LabelJobTest, TheLabelGoesToThePortOfTheChosenRow) {
  ports.Lend(1, lpt2);
  SelectPort(State.Output, 1);
  PrintFormLabel();
  EXPECT_EQ(lpt2.deviceBytes, CurrentLabelText());
  EXPECT_EQ(lpt1.biosBytes + lpt1.deviceBytes, "");
  SelectPort(State.Output, 0);
  PrintFormLabel();
  EXPECT_EQ(lpt1.deviceBytes, CurrentLabelText());
}

}  // namespace
}  // namespace torven::testing
