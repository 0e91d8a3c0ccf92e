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

// Starts torven on a terminal of kind in folder with HOME.USR (written with lineEnd) and LPT1
// captured in LPT1.PRN; false when the main screen did not come up.
inline bool StartOnTerminal(std::optional<VtermSession>& session,
                            const std::filesystem::path& folder, const TerminalKind& kind,
                            const std::string& lineEnd = "\r\n") {
  std::ofstream(folder / "HOME.USR", std::ios::binary)
      << "DL1ABC" << lineEnd << "IC-7300" << lineEnd << "DIPOLE" << lineEnd << "Ann" << lineEnd;
  std::vector<std::string> args{"--lpt1", (folder / "LPT1.PRN").string()};
  session.emplace(folder, args, TorvenBinary(), kind);
  if (!session->WaitForText("NEW FILE...", kStartMs)) return false;
  session->SendKeys("B\r");
  return session->WaitForText("USER", kStartMs) && session->WaitForQuiet(kQuietMs, kStartMs) &&
         !session->Exited();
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
