// The one-line field editor of the contact form and the commands with which it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "entry/editor_state.h"

namespace torven {

// What the operator asked for when the editor returned.
enum EditCommand : std::uint8_t {
  CmdAccept = 0,   // Enter
  CmdUp,           // Up arrow
  CmdDown,         // Down arrow
  CmdQuit,         // ESC
  CmdLabelSize,    // Ctrl+Left
  CmdDevice,       // Ctrl+Right
  CmdRepeatLast,   // F1
  CmdShowPrinted,  // F2
  CmdChangeUser,   // F3
  CmdLabelView,    // F4, after the preview was shown
  CmdScreenSave,   // F5
};

// Shows the insert-mode cursor, a full block (scan lines 0 to 31).
void InsertCursor();
// Shows the overwrite-mode cursor, scan lines 30 to 31.
void OverwriteCursor();

// Edits field in place at window position (column, row), keeping it within maxLength accepted
// characters (or the length it is given with, when that is more), until Enter or a command key. F4
// runs showPreview (skipped when empty) with the cursor hidden, then shows the normal cursor. The
// caller has written the field there and set editor.FieldColumn to its length plus 1. Writes in the
// current window and attribute only.
EditCommand EditField(int column, int row, std::size_t maxLength, std::string& field,
                      EditorState& editor, const std::function<void()>& showPreview);

}  // namespace torven
