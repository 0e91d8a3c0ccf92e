// The real program started in a folder with one operator file, HOME, picked at start-up, and
// waiting in the contact form.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "vterm_session.h"

namespace torven::e2e {

inline constexpr int kStartMs = 10000;  // generous: a loaded build machine starts slowly
inline constexpr int kQuietMs = 300;    // no output for this long: the screen is complete

// Starts torven in folder with HOME.USR and LPT1 bound to lpt1Target, by default captured in
// LPT1.PRN; false when the main screen did not come up.
inline bool StartWithHomeUser(std::optional<VtermSession>& session,
                              const std::filesystem::path& folder,
                              std::vector<std::string> extraArgs = {},
                              std::optional<std::string> lpt1Target = std::nullopt) {
  std::ofstream(folder / "HOME.USR", std::ios::binary) << "DL1ABC\r\nIC-7300\r\nDIPOLE\r\nAnn\r\n";
  std::vector<std::string> args{"--lpt1", lpt1Target.value_or((folder / "LPT1.PRN").string())};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  session.emplace(folder, args);
  // Start-up first asks for the operator file: HOME is the second row, under the letter B.
  if (!session->WaitForText("NEW FILE...", kStartMs)) return false;
  session->SendKeys("B\r");
  return session->WaitForText(" USER`S INFO ON LABEL ", kStartMs) &&
         session->WaitForQuiet(kQuietMs, kStartMs) && !session->Exited();
}

}  // namespace torven::e2e
