// Closing the pop-ups a test left open (a halt, or keys that ran out, skips their close), through
// the program's own ClosePopup, so that the next test starts on a bare screen.
#pragma once

#include "screen/popup.h"

namespace torven::testing {

// Closes every open pop-up in turn, top first, each putting back what lay beneath it.
inline void CloseAllPopups() {
  while (PopupTop) ClosePopup();
}

}  // namespace torven::testing
