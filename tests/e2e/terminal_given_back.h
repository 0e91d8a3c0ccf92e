// The check that the program left the terminal as a shell needs it: cooked, echoing, the normal
// screen and a visible cursor.
#pragma once

#include <termios.h>

#include <gtest/gtest.h>

#include <optional>

#include "vterm_session.h"

namespace torven::e2e {

inline void ExpectTerminalGivenBack(const VtermSession& session) {
  std::optional<termios> modes = session.TerminalModes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_NE(modes->c_lflag & ICANON, 0u);
  EXPECT_NE(modes->c_lflag & ECHO, 0u);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
}

}  // namespace torven::e2e
