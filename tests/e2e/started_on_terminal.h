// The real program started on a terminal of a given kind: with one operator file, HOME, picked at
// start-up and waiting in the contact form, or typing a new operator file; and how the form's call
// field reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {

inline constexpr int kCallLength = 13;
inline constexpr char32_t kPlaceholder = U'░';
// Where the cursor waits for the name of a new operator file.
inline constexpr ScreenPos kNewFileName{35, 3};

// Starts torven on a terminal of kind in folder with HOME.USR (written with lineEnd, the name in
// code page 437) and LPT1 captured in LPT1.PRN; fails unless the main screen came up with the
// cursor in the call field.
inline ::testing::AssertionResult StartOnTerminal(std::optional<VtermSession>& session,
                                                  const TempFolder& folder,
                                                  const TerminalKind& kind,
                                                  const std::string& lineEnd = "\r\n",
                                                  const std::string& name = "Ann") {
  folder.Write("HOME.USR",
               "DL1ABC" + lineEnd + "IC-7300" + lineEnd + "DIPOLE" + lineEnd + name + lineEnd);
  std::vector<std::string> args{"--lpt1", (folder.Path() / "LPT1.PRN").string()};
  session.emplace(folder.Path(), args, TorvenBinary(), kind);
  if (auto asked = session->WaitForText("NEW FILE...", kStartMs); !asked) return asked;
  session->SendKeys("B\r");
  if (auto shown = session->WaitForText("USER", kStartMs); !shown) return shown;
  return session->WaitForCursor(kCallField, kStartMs);
}

// Starts torven on a terminal of kind in an empty folder and types a new operator file whose
// name line is name (as UTF-8); fails unless the dialog got to its save question.
inline ::testing::AssertionResult TypeNewOperator(std::optional<VtermSession>& session,
                                                  const TempFolder& folder,
                                                  const TerminalKind& kind,
                                                  const std::string& name) {
  session.emplace(folder.Path(),
                  std::vector<std::string>{"--lpt1", (folder.Path() / "LPT1.PRN").string()},
                  TorvenBinary(), kind);
  // With no operator file to choose from, start-up asks for a new one at once.
  if (auto asked = session->WaitForCursor(kNewFileName, kStartMs); !asked) return asked;
  session->SendKeys("TEST\rDL1ABC\rRIG\rANT\r" + name + "\r");
  return session->WaitForText("Do you wish to save ?");
}

// What the call field holds, its placeholders and trailing blanks left off.
inline std::string CallField(const VtermSession& session) {
  std::u32string cells;
  for (int i = 0; i < kCallLength; ++i) {
    char32_t ch = session.CellAt(kCallField.column + i, kCallField.row).ch;
    cells += ch == kPlaceholder ? U' ' : ch;
  }
  cells.erase(cells.find_last_not_of(U' ') + 1);
  return U32ToUtf8(cells);
}

// Waits until the call field reads text.
inline ::testing::AssertionResult WaitForCallField(VtermSession& session, const std::string& text) {
  return session.WaitUntil("the call field reading \"" + text + "\"",
                           [&] { return CallField(session) == text; });
}

}  // namespace torven::e2e
