// The sixteen colours of the PC text console, as foreground and background numbers.
#pragma once

namespace torven {

// A text console colour; backgrounds use only the low three bits (kBlack to kLightGrey).
enum PcColour : int {
  kBlack = 0,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite
};

}  // namespace torven
