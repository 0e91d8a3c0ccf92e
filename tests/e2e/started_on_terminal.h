// The real program started on a terminal of a given kind, with one operator file, HOME, picked at
// start-up and waiting in the contact form; and how the form's call field reads.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {

inline constexpr ScreenPos kCallField{43, 13};  // the first cell of HIS CALL
inline constexpr int kCallLength = 13;
inline constexpr char32_t kPlaceholder = U'░';

// Starts torven on a terminal of kind in folder with HOME.USR (written with lineEnd, the name in
// code page 437) and LPT1 captured in LPT1.PRN; false when the main screen did not come up.
inline bool StartOnTerminal(std::optional<VtermSession>& session,
                            const std::filesystem::path& folder, const TerminalKind& kind,
                            const std::string& lineEnd = "\r\n", const std::string& name = "Ann") {
  std::ofstream(folder / "HOME.USR", std::ios::binary)
      << "DL1ABC" << lineEnd << "IC-7300" << lineEnd << "DIPOLE" << lineEnd << name << lineEnd;
  std::vector<std::string> args{"--lpt1", (folder / "LPT1.PRN").string()};
  session.emplace(folder, args, TorvenBinary(), kind);
  if (!session->WaitForText("NEW FILE...", kStartMs)) return false;
  session->SendKeys("B\r");
  return session->WaitForText("USER", kStartMs) && session->WaitForQuiet(kQuietMs, kStartMs) &&
         !session->Exited();
}

// Starts torven on a terminal of kind in an empty folder and types a new operator file whose
// name line is name (as UTF-8); false when the dialog did not get to its save question.
inline bool TypeNewOperator(std::optional<VtermSession>& session,
                            const std::filesystem::path& folder, const TerminalKind& kind,
                            const std::string& name) {
  session.emplace(folder, std::vector<std::string>{"--lpt1", (folder / "LPT1.PRN").string()},
                  TorvenBinary(), kind);
  // With no operator file to choose from, start-up asks for a new one at once.
  if (!session->WaitForText("Enter name of the USER file", kStartMs) ||
      !session->WaitForQuiet(kQuietMs, kStartMs))
    return false;
  session->SendKeys("TEST\rDL1ABC\rRIG\rANT\r" + name + "\r");
  return session->WaitForText("Do you wish to save ?", kStartMs);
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

}  // namespace torven::e2e
