// The bytes an xterm-compatible terminal sends for the keys the end-to-end tests and the program
// benchmark type, as the pseudo-terminal of VtermSession (TERM=xterm-256color) passes them on.
#pragma once

namespace torven::e2e {

inline constexpr char kEnter[] = "\r";
inline constexpr char kEsc[] = "\x1b";
inline constexpr char kBackspace[] = "\x7f";
inline constexpr char kHome[] = "\x1b[H";
inline constexpr char kUp[] = "\x1b[A";
inline constexpr char kF1[] = "\x1bOP";
inline constexpr char kF2[] = "\x1bOQ";
inline constexpr char kF4[] = "\x1bOS";
inline constexpr char kF5[] = "\x1b[15~";
inline constexpr char kCtrlF3[] = "\x1b[1;5R";
inline constexpr char kShiftF3[] = "\x1b[1;2R";
inline constexpr char kCtrlLeft[] = "\x1b[1;5D";
inline constexpr char kCtrlRight[] = "\x1b[1;5C";

}  // namespace torven::e2e
