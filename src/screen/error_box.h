// The red error box that the operator must acknowledge with ESC.
#pragma once

#include <string_view>

namespace torven {

// Shows message in a red box titled "Error" centred on row 13 with "Press ESC." after it, waits
// until a read of the keyboard gives ESC (either half of an extended key counts), then puts the
// screen back and leaves the normal cursor and the former CurrentAttr.
void ShowError(std::string_view message);

}  // namespace torven
