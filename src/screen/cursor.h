// The two cursor shapes every dialog uses: hidden, and the normal one on scan lines 6 to 7.
#pragma once

namespace torven {

void HideCursor();
void ShowCursor();

}  // namespace torven
