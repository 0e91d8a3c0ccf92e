// The ".USR" operator file and the " USER DATA " dialog.
#include "records/user_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "files/dir_search.h"
#include "files/text_file.h"
#include "model/file_names.h"
#include "model/label_settings.h"
#include "records/qsl_file.h"
#include "screen/key_reading.h"
#include "screen/popup.h"
#include "text/ascii_text.h"
#include "text/editor_text.h"

namespace torven {

namespace {

constexpr int kDialogLeft = 2;
constexpr int kDialogTop = 2;
constexpr int kDialogRight = 52;
constexpr int kDialogBottom = 20;
constexpr std::string_view kDialogTitle = " USER DATA ";
constexpr std::uint8_t kDialogTitleAttr = kYellow;
constexpr std::uint8_t kDialogFrameAttr = kLightGreen;

constexpr std::size_t kBaseNameMax = 8;
constexpr int kYesColumnOffset = 25;  // from the question's first column to its "Y"
constexpr KeyCode kAnswerYes = 'Y';
constexpr KeyCode kAnswerYesLower = 'y';

// Letters, digits, "-" and "_": a name that every file system and terminal shows the same.
bool IsPlainAsciiName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '_';
  });
}

// The typed name before its first ".", or "" when it cannot name a file of the current folder:
// not plain, or taken by a folder, FIFO, device or link that the files could not be written to.
std::string TakeBaseName(std::string_view typed) {
  std::string base(typed.substr(0, typed.find(kExtensionDot)));
  if (!IsPlainAsciiName(base) || !FitsDosName(base)) return {};
  if (NameTakenByNonFile(UserFileNameOf(base)) || NameTakenByNonFile(QslFileNameOf(base)))
    return {};
  return base;
}

// Asks for the file name until it is one DOS accepts; the answer comes back upper-cased.
std::string AskBaseName() {
  for (;;) {
    WriteText("  Enter name of the USER file : ");
    std::string base = TakeBaseName(ReadLine(kBaseNameMax));
    if (!base.empty()) return UpperCaseAscii(base);
    ClearWindow();
    WriteText("  Not a valid file name - try again");
    WriteLineEnd();
  }
}

std::string AskField(std::string_view prompt, std::size_t max) {
  WriteText(prompt);
  return ReadLine(max);
}

void TypeNewProfile(UserProfile& profile) {
  profile.OwnCall = UpperCaseAscii(AskField("  Enter your call-sign : ", profile.OwnCall.kMax));
  WriteText("  Equipment description :");
  WriteLineEnd();
  profile.Rig = UpperCaseAscii(AskField("  TX/RX (max.14 char) : ", profile.Rig.kMax));
  std::string antenna = AskField("  ANT   (max.14 char) : ", profile.Antenna.kMax);
  WriteText("  ------------------------");
  WriteLineEnd();
  profile.Antenna = UpperCaseAscii(antenna);
  profile.OwnName = AskField("  your NAME (max.8 char) : ", profile.OwnName.kMax);
}

void WriteSummaryLine(std::string_view label, std::string_view value) {
  WriteText(label);
  WriteText(value);
  WriteLineEnd();
}

void WriteSummary(const UserProfile& profile) {
  WriteLineEnd();
  WriteSummaryLine("  Following info will be printed on labels :", "");
  WriteSummaryLine("  Call  -  ", profile.OwnCall);
  WriteSummaryLine("  TX    -  ", profile.Rig);
  WriteSummaryLine("  ANT   -  ", profile.Antenna);
  WriteSummaryLine("  NAME  -  ", profile.OwnName);
  WriteSummaryLine("  =========================", "");
  WriteLineEnd();
}

// Writes the save question and leaves the cursor on its "Y".
void AskToSave() {
  int column = CursorColumn();
  int row = CursorRow();
  WriteText("  Do you wish to save ? (Y/N)");
  MoveCursor(column + kYesColumnOffset, row);
}

// Both halves of an extended key are taken, so none is left over for the next reader.
bool AnswerIsYes() {
  KeyCode key = GetKeyCode();
  return key == kKeyCodeEnter || key == kAnswerYes || key == kAnswerYesLower;
}

void SaveUserFile(const UserFiles& users) {
  TextFile userFile("EditUserData");
  userFile.Bind(users.UserFileName);
  userFile.Rewrite();
  userFile.WriteLine(users.Profile.OwnCall);
  userFile.WriteLine(users.Profile.Rig);
  userFile.WriteLine(users.Profile.Antenna);
  userFile.WriteLine(users.Profile.OwnName);
  userFile.Close();
}

// Waits for a key and drops it with every other key waiting.
void AcknowledgeSave(const UserFiles& users) {
  WriteLineEnd();
  WriteText("  Info saved in ");
  WriteText(users.UserFileName);
  WriteText(" file !  any key...");
  WaitKey();
  FlushKeys();
}

void TakeNewData(UserFiles& users, std::uint8_t outputKind) {
  TypeNewProfile(users.Profile);
  WriteSummary(users.Profile);
  AskToSave();
  if (outputKind == kToFile) EnsureQslFile(users.QslFileName);
  users.UserFileSaved = false;
  if (!AnswerIsYes()) return;
  SaveUserFile(users);
  users.UserFileSaved = true;
  AcknowledgeSave(users);
}

}  // namespace

void LoadUserFile(UserFiles& users) {
  TextFile userFile("LoadUserFile");
  userFile.Bind(users.UserFileName);
  userFile.Reset();
  UserProfile& profile = users.Profile;
  std::array<EditorLine, 4> lines = {
      EditorLine{{}, profile.OwnCall.kMax}, EditorLine{{}, profile.Rig.kMax},
      EditorLine{{}, profile.Antenna.kMax}, EditorLine{{}, profile.OwnName.kMax}};
  for (EditorLine& line : lines) line.bytes = userFile.ReadLine(EditorLineBytes(line.max));
  userFile.Close();
  std::vector<std::string> fields = EditorFieldsInCp437(lines);
  profile.OwnCall = fields[0];
  profile.Rig = fields[1];
  profile.Antenna = fields[2];
  profile.OwnName = fields[3];
}

void EditUserData(UserFiles& users, std::uint8_t outputKind) {
  OpenPopup(kDialogLeft, kDialogTop, kDialogRight, kDialogBottom, kDialogTitle, kDialogTitleAttr,
            kDialogFrameAttr);
  ClearWindow();
  std::string base = AskBaseName();
  users.UserFileName = UserFileNameOf(base);
  users.QslFileName = QslFileNameOf(base);
  if (FileLookup(users.UserFileName).empty()) {
    TakeNewData(users, outputKind);
  } else {
    LoadUserFile(users);
    users.UserFileSaved = true;
    if (outputKind == kToFile) EnsureQslFile(users.QslFileName);
  }
  ClosePopup();
}

}  // namespace torven
