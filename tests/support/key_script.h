// Keys by name and scripts of them, for the test front end: Keys("DL1ABC", kEnter, kF4).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "devices/keyboard_codes.h"
#include "devices/terminal.h"

namespace torven::testing {

// Keys in the order the program reads them.
using KeyScript = std::vector<KeyEvent>;

// The key that reads as character ch.
constexpr KeyEvent Char(std::uint8_t ch) {
  return KeyEvent{ch, 0};
}
// The extended key with this scan code.
constexpr KeyEvent Extended(std::uint8_t scan) {
  return KeyEvent{0, scan};
}

inline constexpr KeyEvent kEnter = Char(kKeyEnter);
inline constexpr KeyEvent kEsc = Char(kKeyEsc);
inline constexpr KeyEvent kBackspace = Char(kKeyBackspace);
inline constexpr KeyEvent kBreak = Char(kKeyBreak);
inline constexpr KeyEvent kTab = Char(9);  // a key the program has no use for
inline constexpr KeyEvent kUp = Extended(kScanUp);
inline constexpr KeyEvent kDown = Extended(kScanDown);
inline constexpr KeyEvent kLeft = Extended(kScanLeft);
inline constexpr KeyEvent kRight = Extended(kScanRight);
inline constexpr KeyEvent kCtrlLeft = Extended(kScanCtrlLeft);
inline constexpr KeyEvent kCtrlRight = Extended(kScanCtrlRight);
inline constexpr KeyEvent kHome = Extended(kScanHome);
inline constexpr KeyEvent kEnd = Extended(kScanEnd);
inline constexpr KeyEvent kPageUp = Extended(kScanPageUp);
inline constexpr KeyEvent kPageDown = Extended(kScanPageDown);
inline constexpr KeyEvent kIns = Extended(kScanIns);
inline constexpr KeyEvent kDel = Extended(kScanDel);
inline constexpr KeyEvent kF1 = Extended(kScanF1);
inline constexpr KeyEvent kF2 = Extended(kScanF2);
inline constexpr KeyEvent kF3 = Extended(kScanF3);
inline constexpr KeyEvent kF4 = Extended(kScanF4);
inline constexpr KeyEvent kF5 = Extended(kScanF5);
inline constexpr KeyEvent kF6 = Extended(64);  // a function key the program has no use for
// F3 held with Shift, Ctrl or Alt: keys of their own, which the program has no use for.
inline constexpr KeyEvent kShiftF3 = Extended(kScanShiftF1 + 2);
inline constexpr KeyEvent kCtrlF3 = Extended(kScanCtrlF1 + 2);
inline constexpr KeyEvent kAltF3 = Extended(kScanAltF1 + 2);

namespace key_script_detail {
inline void Append(KeyScript& script, std::string_view typed) {
  for (char ch : typed) script.push_back(Char(static_cast<std::uint8_t>(ch)));
}
inline void Append(KeyScript& script, KeyEvent key) {
  script.push_back(key);
}
inline void Append(KeyScript& script, const KeyScript& keys) {
  script.insert(script.end(), keys.begin(), keys.end());
}
}  // namespace key_script_detail

// A script of keys: text is typed one character at a time, named keys and scripts go as they are
// (Keys(KeyScript(6, kBackspace), "010101")).
template <typename... Parts>
KeyScript Keys(const Parts&... parts) {
  KeyScript script;
  (key_script_detail::Append(script, parts), ...);
  return script;
}

}  // namespace torven::testing
