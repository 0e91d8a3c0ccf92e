// The screen saver: a text that falls down a blacked-out screen until a key is pressed.
#pragma once

#include <cstdint>
#include <string_view>

namespace torven {

// Blacks out the screen and lets text (cut to 78 characters) fall from row 1 to row 25 in a
// random column and colour, over and over, until a key is waiting after a frame's wait. Then
// the screen comes back cell for cell, the key stays waiting, and CurrentAttr is StartAttr. The
// cursor is not touched.
void ScreenSaver(std::string_view text);

// Shows the screen and blocks for ms milliseconds.
void WaitMs(std::uint32_t ms);

}  // namespace torven
