// One contact as the form holds it: six fields in form order, each with its maximum length.
#pragma once

#include <cstddef>
#include <string>

namespace torven {

inline constexpr std::size_t kHisCallMax = 13;
inline constexpr std::size_t kDateMax = 6;     // DDMMYY
inline constexpr std::size_t kTimeMax = 4;     // HHMM, UTC
inline constexpr std::size_t kBandMax = 4;     // in Mc
inline constexpr std::size_t kModeMax = 4;     // typed by hand
inline constexpr std::size_t kLogModeMax = 8;  // taken from a log: the form shows it whole
inline constexpr std::size_t kRstMax = 3;

// The field editor keeps each field within its maximum, so plain strings serve here.
struct ContactEntry {
  std::string HisCall;
  std::string Date;
  std::string Time;
  std::string Band;
  std::string Mode;
  std::string Rst;
  friend bool operator==(const ContactEntry&, const ContactEntry&) = default;
};

}  // namespace torven
