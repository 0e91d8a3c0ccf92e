// The real program started in a folder with one operator file, HOME, picked at start-up, and
// waiting in the contact form; and the waits for the main screen's menus.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/home_user.h"
#include "support/temp_folder.h"
#include "vterm_session.h"

namespace torven::e2e {

using torven::testing::kHomeUserText;
using torven::testing::TempFolder;

inline constexpr int kStartMs = 10000;  // generous: a loaded build machine starts slowly
// Where the cursor waits in the contact form while the call field is empty.
inline constexpr ScreenPos kCallField{43, 13};

// Starts torven in folder with HOME.USR and LPT1 bound to lpt1Target, by default captured in
// LPT1.PRN; fails unless the main screen came up with the cursor in the call field.
inline ::testing::AssertionResult StartWithHomeUser(
    std::optional<VtermSession>& session, const TempFolder& folder,
    std::vector<std::string> extraArgs = {},
    const std::optional<std::string>& lpt1Target = std::nullopt) {
  folder.Write("HOME.USR", kHomeUserText);
  std::vector<std::string> args{"--lpt1",
                                lpt1Target.value_or((folder.Path() / "LPT1.PRN").string())};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  session.emplace(folder.Path(), args);
  // Start-up first asks for the operator file: HOME is the second row, under the letter B.
  if (auto asked = session->WaitForText("NEW FILE...", kStartMs); !asked) return asked;
  session->SendKeys("B\r");
  // The main screen is drawn whole before the cursor shows in the form.
  if (auto shown = session->WaitForText(" USER`S INFO ON LABEL ", kStartMs); !shown) return shown;
  return session->WaitForCursor(kCallField, kStartMs);
}

// Types keys that open a menu of the main screen and waits until it shows: a menu hides the
// cursor while it runs.
inline ::testing::AssertionResult OpenMenu(VtermSession& session, std::string_view keys) {
  session.SendKeys(keys);
  return session.WaitUntil("a menu open (the cursor hidden)",
                           [&] { return !session.CursorVisible(); });
}

// Types keys that choose in the open menu and waits until it has closed and the form waits with
// the cursor back at field. A menu drops the keys typed ahead when it closes, so a test types on
// only after this.
inline ::testing::AssertionResult ChooseAndClose(VtermSession& session, std::string_view keys,
                                                 ScreenPos field = kCallField) {
  session.SendKeys(keys);
  return session.WaitForCursor(field);
}

}  // namespace torven::e2e
