// The PC keyboard's codes: the characters of the keys the program acts on, and the scan codes
// of the extended keys, as the second read of an extended key gives them.
#pragma once

#include <cstdint>

namespace torven {

// The characters of the keys the console itself acts on.
inline constexpr std::uint8_t kKeyBreak = 3;  // Ctrl+C, which stands for Ctrl+Break
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyBell = 7;
inline constexpr std::uint8_t kKeyLineFeed = 10;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEsc = 27;

// WaitKey gives this before the scan code of an extended key.
inline constexpr std::uint8_t kKeyExtended = 0;

// The scan codes of the extended keys.
inline constexpr std::uint8_t kScanF1 = 59;
inline constexpr std::uint8_t kScanF2 = 60;
inline constexpr std::uint8_t kScanF3 = 61;
inline constexpr std::uint8_t kScanF4 = 62;
inline constexpr std::uint8_t kScanF5 = 63;
inline constexpr std::uint8_t kScanF6 = 64;
inline constexpr std::uint8_t kScanF7 = 65;
inline constexpr std::uint8_t kScanF8 = 66;
inline constexpr std::uint8_t kScanF9 = 67;
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanIns = 82;
inline constexpr std::uint8_t kScanDel = 83;
inline constexpr std::uint8_t kScanCtrlLeft = 115;
inline constexpr std::uint8_t kScanCtrlRight = 116;

// F1-F10 held with Shift (54h-5Dh), Ctrl (5Eh-67h) or Alt (68h-71h): the first of each ten.
inline constexpr std::uint8_t kScanShiftF1 = 84;
inline constexpr std::uint8_t kScanCtrlF1 = 94;
inline constexpr std::uint8_t kScanAltF1 = 104;
inline constexpr int kFunctionKeys = 10;  // F1-F10, each row of them consecutive from its first

}  // namespace torven
