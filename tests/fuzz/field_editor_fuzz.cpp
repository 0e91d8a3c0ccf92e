// Types arbitrary keys into a field: the field must stay within its maximum, hold only the
// accepted characters, and the cursor must stay on the field's row inside the window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/video_bios.h"
#include "entry/field_editor.h"
#include "support/fake_devices.h"

namespace {

constexpr std::size_t kMaxLength = 13;
constexpr int kColumn = 15;
constexpr int kRow = 1;

bool Accepted(char ch) {
  return ch == ' ' || ch == '!' || ch == '%' || ch == '.' || ch == '/' ||
         (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torven;
  testing::FakeDevices devices;
  ResetVideo();
  InitConsole();
  SetWindow(29, 13, 57, 18);
  MoveCursor(kColumn, kRow);  // the form puts the cursor behind the (empty) field
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size)
      devices.Press(testing::Extended(data[++i]));
    else if (data[i] != 0 && data[i] != kKeyBreak)
      devices.Press(testing::Char(data[i]));
  }
  std::string field;
  EditorState editor{false, 1};
  try {
    for (;;) EditField(kColumn, kRow, kMaxLength, field, editor, [] {});
  } catch (const testing::KeysExhausted&) {
  }
  if (field.size() > kMaxLength) std::abort();
  for (char ch : field)
    if (!Accepted(ch)) std::abort();
  // Typing behind the text after Right moves the cursor on past the field, one place a
  // character, so the position can reach twice the field's length; the cursor stays in the window.
  if (editor.FieldColumn < 1 || editor.FieldColumn > 2 * kMaxLength + 1) std::abort();
  if (Video().cursor.row != 12 || Video().cursor.column < 28 + kColumn - 1 ||
      Video().cursor.column > 56)
    std::abort();
  return 0;
}
