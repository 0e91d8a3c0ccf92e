// The operator's own station data printed on every label, and the list of operator files found.
#pragma once

#include <array>
#include <cstdint>

#include "text/bounded_string.h"

namespace torven {

struct UserProfile {
  BoundedString<13> OwnCall;
  BoundedString<14> Rig;
  BoundedString<14> Antenna;
  BoundedString<8> OwnName;
};

inline constexpr int kUserFileListMax = 20;

// Base names (without ".USR") of the operator files in the current folder.
struct UserFileList {
  std::array<BoundedString<8>, kUserFileListMax> Names;
  std::uint8_t Count = 0;
};

// The operator data in use, the files it belongs to, and the choice of operator file.
struct UserFiles {
  UserProfile Profile;
  BoundedString<12> UserFileName;   // base name + ".USR"
  BoundedString<12> QslFileName;    // base name + ".QSL"
  bool UserFileSaved = false;       // false while typed-in data has not been saved
  std::uint8_t UserFileChoice = 0;  // row last chosen in the operator file menu
  UserFileList List;
};

}  // namespace torven
