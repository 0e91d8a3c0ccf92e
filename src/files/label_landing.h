// Where a label's bytes land in a regular file, told just before they are written: after a kill
// the next run looks there to know whether the label in flight went out whole.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace torven {

// A label's bytes in a file: which file (by the path it had and its identity), where and what.
struct LabelLanding {
  std::string path;  // absolute
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t offset = 0;  // of the first byte
  std::uint64_t length = 0;
  std::uint64_t digest = 0;  // LandingDigest of the bytes
  bool operator==(const LabelLanding&) const = default;
};

/// The 64-bit FNV-1a digest of bytes: enough to know a label again, not to withstand an attacker.
std::uint64_t LandingDigest(std::string_view bytes);

/// What hears of each landing; it must not write to the file whose landing it hears of.
using LandingWatcher = std::function<void(const LabelLanding&)>;

/// Installs watcher for the landings told from now on; an empty one for none.
void WatchLandings(LandingWatcher watcher);

/// Tells the watcher, if there is one, that bytes are about to be written at offset of the
/// regular file open on fd, whose path is path ("": the one it was opened by, which must still
/// name it); nothing when its identity or path cannot be had.
void NoteLanding(int fd, const std::string& path, std::uint64_t offset,
                 std::span<const std::uint8_t> bytes);

/// Whether landing's file, the same file by its identity, holds its bytes at its offset.
bool LandedWhole(const LabelLanding& landing);

}  // namespace torven
