// The list of operator files and the " USER FILE " window.
#include "records/user_file_choice.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "files/dir_search.h"
#include "files/text_file.h"
#include "model/file_names.h"
#include "model/label_settings.h"
#include "records/qsl_file.h"
#include "records/user_file.h"
#include "screen/menu.h"
#include "screen/popup.h"
#include "text/ascii_text.h"

namespace torven {

namespace {

constexpr int kWindowLeft = 54;
constexpr int kWindowTop = 2;
constexpr int kWindowRight = 78;
constexpr int kWindowBottomBeyondCount = 4;  // frame row 2, NEW FILE..., the files, frame
constexpr std::string_view kWindowTitle = " USER FILE ";
constexpr std::uint8_t kWindowTitleAttr = kYellow;
constexpr std::uint8_t kWindowFrameAttr = kLightRed;
constexpr int kNewFileColour = kWhite;
constexpr int kFileColour = kLightGrey;

constexpr int kItemColumn = 6;
constexpr int kBarLeft = 5;
constexpr int kBarRight = 21;
constexpr std::string_view kHotLetters = "ABCDEFGHIJKLMNOPQRSTU";  // NEW FILE... and 20 files
constexpr std::string_view kLetterSeparator = ".  ";
constexpr std::string_view kNewFileItem = "NEW FILE... ";
constexpr std::uint8_t kNewFileRow = 0;

// The base of a file name that DOS could have given, "" for any other name.
std::string_view DosUserBase(std::string_view name) {
  if (!FitsDosName(name)) return {};
  std::size_t dot = name.find(kExtensionDot);
  if (dot == std::string_view::npos || !SameFileName(name.substr(dot + 1), kUserExtension))
    return {};
  return name.substr(0, dot);
}

void WriteItem(int row, char letter, std::string_view text) {
  MoveCursor(kItemColumn, row);
  WriteChar(letter);
  WriteText(kLetterSeparator);
  WriteText(text);
}

void WriteItems(const UserFileList& list) {
  SetForeground(kNewFileColour);
  WriteItem(1, kHotLetters[0], kNewFileItem);
  SetForeground(kFileColour);
  for (int i = 1; i <= list.Count; ++i) WriteItem(i + 1, kHotLetters[i], list.Names[i - 1]);
}

// The row picked, or kMenuEscaped when ESC may close the window.
std::uint8_t PickRow(const UserFiles& users, bool atStartUp) {
  const int count = users.List.Count;
  std::string_view letters = kHotLetters.substr(0, count + 1);
  for (;;) {
    std::uint8_t row =
        PickMenu(kBarLeft, 1, kBarRight, count + 1, users.UserFileChoice, kMenuBarMask, letters);
    if (row != kMenuEscaped || !atStartUp) return row;
  }
}

void UseFile(UserFiles& users, const std::string& base, std::uint8_t outputKind) {
  users.UserFileSaved = true;
  users.UserFileName = UserFileNameOf(base);
  users.QslFileName = QslFileNameOf(base);
  if (outputKind == kToFile) EnsureQslFile(users.QslFileName);
  LoadUserFile(users);
}

void UseListedFile(UserFiles& users, std::uint8_t row, std::uint8_t outputKind) {
  UseFile(users, users.List.Names[row - 1].str(), outputKind);
}

}  // namespace

void ScanUserFiles(UserFiles& users) {
  users.List = UserFileList{};
  std::vector<std::string> bases;
  for (const std::string& name : FindFiles(kUserPattern)) {
    if (bases.size() == static_cast<std::size_t>(kUserFileListMax)) break;
    std::string_view base = DosUserBase(name);
    if (!base.empty()) bases.emplace_back(base);
  }
  // Listed as DOS lists names, in capitals, unless that would show two files alike: those keep
  // their case on disk, which the file lookup then finds again.
  for (const std::string& base : bases) {
    auto alike = [&base](const std::string& other) { return SameFileName(other, base); };
    bool clash = std::count_if(bases.begin(), bases.end(), alike) > 1;
    users.List.Names[users.List.Count++] = clash ? base : UpperCaseAscii(base);
  }
}

void ChooseUserFile(UserFiles& users, std::uint8_t outputKind, bool atStartUp) {
  const int count = users.List.Count;
  if (count == 0) {
    EditUserData(users, outputKind);
    return;
  }
  SetBackground(kBlack);
  OpenPopup(kWindowLeft, kWindowTop, kWindowRight, count + kWindowBottomBeyondCount, kWindowTitle,
            kWindowTitleAttr, kWindowFrameAttr);
  ClearWindow();
  WriteItems(users.List);
  std::uint8_t row = PickRow(users, atStartUp);
  if (row != kMenuEscaped) {
    users.UserFileChoice = row;
    if (row == kNewFileRow)
      EditUserData(users, outputKind);
    else
      UseListedFile(users, row, outputKind);
  }
  ClosePopup();
}

void ChooseUserFileAtStartUp(UserFiles& users, std::uint8_t outputKind) {
  RemoveStaleTemporaries();  // a save killed before its rename leaves nothing for good
  ScanUserFiles(users);
  ChooseUserFile(users, outputKind, true);
}

std::string NamedUserFileProblem(std::string_view base) {
  if (FitsDosName(base) && base.find(kExtensionDot) == std::string_view::npos &&
      !FileLookup(UserFileNameOf(base)).empty())
    return "";
  return "no operator file " + UserFileNameOf(base) + " in this folder";
}

void TakeUserFileAtStartUp(UserFiles& users, std::string_view base, std::uint8_t outputKind) {
  RemoveStaleTemporaries();
  ScanUserFiles(users);
  // Named as the list names it, so that the ".QSL" file is the one the menu's choice would give.
  std::string named = UpperCaseAscii(base);
  for (int i = 0; i < users.List.Count; ++i) {
    if (SameFileName(users.List.Names[i].str(), base)) {
      users.UserFileChoice = static_cast<std::uint8_t>(i + 1);
      named = users.List.Names[i].str();
    }
  }
  UseFile(users, named, outputKind);
}

void ChangeUserFile(UserFiles& users, std::uint8_t outputKind, bool reload) {
  ScanUserFiles(users);
  ChooseUserFile(users, outputKind, false);
  if (reload && !FileLookup(users.UserFileName).empty()) LoadUserFile(users);
}

}  // namespace torven
