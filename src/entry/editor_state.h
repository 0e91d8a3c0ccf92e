// The field editor's state, kept between calls.
#pragma once

#include <cstdint>

namespace torven {

struct EditorState {
  bool InsertMode = false;       // insert (true) or overwrite (false)
  std::uint8_t FieldColumn = 0;  // 1-based cursor position in the field; start-up makes it 1
};

}  // namespace torven
