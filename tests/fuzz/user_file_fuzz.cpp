// Reads arbitrary bytes as an operator file: the load never fails on a file that is there, every
// field keeps within its maximum and holds no line end or Ctrl+Z, and a file of ASCII alone
// loads its lines as they stand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/text_file.h"
#include "fuzz_scratch_folder.h"
#include "model/user_profile.h"
#include "records/user_file.h"

namespace {

constexpr char kName[] = "FUZZ.USR";
constexpr std::string_view kForbidden("\r\n\x1A", 3);
constexpr unsigned char kAsciiEnd = 0x80;

void Require(bool holds) {
  if (!holds) std::abort();
}

void RequireField(std::string_view field, std::size_t max, torven::TextFile* plain) {
  Require(field.size() <= max && field.find_first_of(kForbidden) == std::string_view::npos);
  if (plain != nullptr) Require(field == plain->ReadLine(max));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torven::fuzz::FuzzScratchFolder scratch;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  torven::fuzz::WriteScratchFile(kName, text);
  torven::UserFiles users;
  users.UserFileName = kName;
  torven::LoadUserFile(users);
  bool ascii = true;
  for (char ch : text) ascii = ascii && static_cast<unsigned char>(ch) < kAsciiEnd;
  torven::TextFile plain("fuzz");
  plain.Bind(kName);
  plain.Reset();
  torven::TextFile* lines = ascii ? &plain : nullptr;
  const torven::UserProfile& profile = users.Profile;
  RequireField(profile.OwnCall, profile.OwnCall.kMax, lines);
  RequireField(profile.Rig, profile.Rig.kMax, lines);
  RequireField(profile.Antenna, profile.Antenna.kMax, lines);
  RequireField(profile.OwnName, profile.OwnName.kMax, lines);
  plain.Close();
  return 0;
}
