// The field editor: reads keys, edits one field in place on the screen, returns a command.
#include "entry/field_editor.h"

#include <algorithm>
#include <optional>

#include "console/console.h"
#include "console/video_bios.h"
#include "devices/keyboard_codes.h"
#include "screen/cursor.h"
#include "text/ascii_text.h"

namespace torven {

namespace {

// The scan lines of the two editing cursors.
constexpr std::uint8_t kInsertFirstLine = 0;
constexpr std::uint8_t kInsertLastLine = 31;
constexpr std::uint8_t kOverwriteFirstLine = 30;
constexpr std::uint8_t kOverwriteLastLine = 31;

// The field being edited and where it stands in the window.
struct Edit {
  int column;
  int row;
  std::size_t maxLength;
  std::string& field;
  EditorState& editor;
};

// Empty while the editor goes on reading keys; else the command to return.
using Outcome = std::optional<EditCommand>;

bool IsAccepted(char ch) {
  switch (ch) {
    case ' ':
    case '!':
    case '%':
    case '.':
    case '/':
      return true;
    default:
      return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z');
  }
}

// The 0-based index in the field that FieldColumn points at.
std::size_t CursorIndex(const Edit& e) {
  return e.editor.FieldColumn > 0 ? e.editor.FieldColumn - 1u : 0u;
}

// Puts the cursor on the field's cell at FieldColumn.
void PlaceCursor(const Edit& e) {
  MoveCursor(e.column + e.editor.FieldColumn - 1, e.row);
}

void BlankField(const Edit& e) {
  MoveCursor(e.column, e.row);
  WriteText(std::string(e.maxLength, ' '));
  MoveCursor(e.column, e.row);
}

void TypeCharacter(Edit& e, char ch) {
  if (e.field.size() >= e.maxLength) return;  // a full field takes nothing, whatever the mode
  std::size_t at = CursorIndex(e);
  if (!e.editor.InsertMode && at < e.field.size()) e.field.erase(at, 1);
  e.field.insert(std::min(at, e.field.size()), 1, ch);  // far behind the text: at its end
  MoveCursor(e.column, e.row);
  WriteText(e.field);
  MoveCursor(e.column + e.editor.FieldColumn, e.row);
  ++e.editor.FieldColumn;
}

void EraseLast(Edit& e) {
  if (e.field.empty()) return;
  e.field.pop_back();
  BlankField(e);
  e.editor.FieldColumn = static_cast<std::uint8_t>(e.field.size() + 1);
  WriteText(e.field);
}

void DeleteAtCursor(Edit& e) {
  std::size_t at = CursorIndex(e);
  if (at < e.field.size()) e.field.erase(at, 1);
  MoveCursor(e.column, e.row);
  WriteText(e.field);
  WriteChar(' ');  // covers the character that moved left
  PlaceCursor(e);
}

void EmptyField(Edit& e) {
  e.field.clear();
  BlankField(e);
  e.editor.FieldColumn = 1;
}

void MoveLeft(Edit& e) {
  if (e.editor.FieldColumn <= 1) return;
  --e.editor.FieldColumn;
  PlaceCursor(e);
}

void MoveRight(Edit& e) {
  if (static_cast<std::size_t>(e.editor.FieldColumn) < e.maxLength) ++e.editor.FieldColumn;
  PlaceCursor(e);
}

void ToggleInsert(EditorState& editor) {
  editor.InsertMode = !editor.InsertMode;
  if (editor.InsertMode) {
    InsertCursor();
  } else {
    OverwriteCursor();
  }
}

EditCommand ShowPreview(const std::function<void()>& showPreview) {
  HideCursor();
  if (showPreview) showPreview();
  ShowCursor();
  return CmdLabelView;
}

// The commands of the extended keys, or nothing for the keys that edit or are ignored.
Outcome CommandFor(std::uint8_t scan) {
  switch (scan) {
    case kScanUp:
      return CmdUp;
    case kScanDown:
      return CmdDown;
    case kScanCtrlLeft:
      return CmdLabelSize;
    case kScanCtrlRight:
      return CmdDevice;
    case kScanF1:
      return CmdRepeatLast;
    case kScanF2:
      return CmdShowPrinted;
    case kScanF3:
      return CmdChangeUser;
    case kScanF5:
      return CmdScreenSave;
    default:
      return std::nullopt;
  }
}

Outcome ExtendedKey(Edit& e, std::uint8_t scan, const std::function<void()>& showPreview) {
  switch (scan) {
    case kScanLeft:
      MoveLeft(e);
      return std::nullopt;
    case kScanRight:
      MoveRight(e);
      return std::nullopt;
    case kScanDel:
      DeleteAtCursor(e);
      return std::nullopt;
    case kScanEnd:
      EmptyField(e);
      return std::nullopt;
    case kScanIns:
      ToggleInsert(e.editor);
      return std::nullopt;
    case kScanF4:
      return ShowPreview(showPreview);
    default:
      return CommandFor(scan);
  }
}

Outcome OrdinaryKey(Edit& e, std::uint8_t key) {
  switch (key) {
    case kKeyEnter:
      return CmdAccept;
    case kKeyEsc:
      return CmdQuit;
    case kKeyBackspace:
      EraseLast(e);
      return std::nullopt;
    default:
      if (char ch = UpperCaseKey(key); IsAccepted(ch)) TypeCharacter(e, ch);
      return std::nullopt;
  }
}

}  // namespace

void InsertCursor() {
  SetCursorShape(kInsertFirstLine, kInsertLastLine);
}

void OverwriteCursor() {
  SetCursorShape(kOverwriteFirstLine, kOverwriteLastLine);
}

EditCommand EditField(int column, int row, std::size_t maxLength, std::string& field,
                      EditorState& editor, const std::function<void()>& showPreview) {
  // A field filled from a log may hold more than can be typed; it is edited within its length.
  Edit e{column, row, std::max(maxLength, field.size()), field, editor};
  for (;;) {
    std::uint8_t key = WaitKey();
    Outcome outcome =
        key == kKeyExtended ? ExtendedKey(e, WaitKey(), showPreview) : OrdinaryKey(e, key);
    if (outcome) return *outcome;
  }
}

}  // namespace torven
