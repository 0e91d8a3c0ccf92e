// Notes kept for a file itself: found again from any name of the file, in a state folder that is
// never a link, another user's or open to others' writes.
#include "files/identity_notes.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

// The last folder of the notes' path, below "torven" in the state folder.
constexpr char kKind[] = "journals";

// Follows symbolic links, as stat does. A failed stat fails the test without stopping it, and the
// caller then gets a zeroed struct.
struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(IdentityNotesTest, ANoteIsFoundFromAnyNameOfTheFileAndReplacedWhole) {
  TempFolder state, logs;
  ScopedVariable stateHome("XDG_STATE_HOME", state.Path().string());
  logs.Write("log.adi", "log");
  fs::create_hard_link(logs.Path() / "log.adi", logs.Path() / "hard.adi");

  ASSERT_EQ(WriteIdentityNote(kKind, StatOf(logs.Path() / "log.adi"), "first\n"), 0);
  ASSERT_EQ(WriteIdentityNote(kKind, StatOf(logs.Path() / "log.adi"), "second\n"), 0);
  // The note is looked up by what stat gives, never by a path: hard.adi shares device and inode
  // with log.adi, so it finds the note written through the other name. Exactly "second\n" shows
  // that the later write replaced the first instead of adding to it.
  EXPECT_EQ(ReadIdentityNote(kKind, StatOf(logs.Path() / "hard.adi")), "second\n");
  logs.Write("other.adi", "other");
  EXPECT_EQ(ReadIdentityNote(kKind, StatOf(logs.Path() / "other.adi")), std::nullopt);

  // The predicate gets the note's whole text, final newline included.
  RemoveIdentityNotesWhere(kKind, [](const std::string& text) { return text == "second\n"; });
  EXPECT_EQ(ReadIdentityNote(kKind, StatOf(logs.Path() / "log.adi")), std::nullopt);
  // Empty means that neither the removed note nor anything left over from replacing it stays
  // behind.
  EXPECT_TRUE(fs::is_empty(state.Path() / "torven" / kKind));
}

TEST(IdentityNotesTest, WithoutAStateFolderNamedTheNotesGoBelowHome) {
  TempFolder home;
  ScopedVariable stateHome("XDG_STATE_HOME");
  ScopedVariable homeFolder("HOME", home.Path().string());
  std::string folder;
  ASSERT_EQ(IdentityNoteFolder(kKind, folder), 0);
  EXPECT_EQ(folder, (home.Path() / ".local" / "state" / "torven" / kKind).string());
  // The mask keeps only the nine permission bits, which must come to 0700.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

// A folder a note could be planted in, or led through to another place, is never used.
TEST(IdentityNotesTest, AFolderThatIsALinkOrOpenToOthersIsRefused) {
  // In order: "torven" is a link, the kind's folder is a link, the kind's folder is open to all,
  // "torven" is open to all.
  const std::function<void(const fs::path&)> plants[] = {
      [](const fs::path& state) {
        fs::create_directory(state / "elsewhere");
        fs::create_directory_symlink(state / "elsewhere", state / "torven");
      },
      [](const fs::path& state) {
        fs::create_directories(state / "torven" / "elsewhere");
        fs::create_directory_symlink(state / "torven" / "elsewhere", state / "torven" / kKind);
      },
      [](const fs::path& state) {
        fs::create_directories(state / "torven" / kKind);
        // Set after creation, since the umask would take bits away from the mode a new folder
        // gets.
        fs::permissions(state / "torven" / kKind, fs::perms::all);
      },
      [](const fs::path& state) {
        fs::create_directory(state / "torven");
        // The kind's folder does not exist here, so the parent's mode alone has to bring the
        // refusal.
        fs::permissions(state / "torven", fs::perms::all);
      },
  };
  for (std::size_t n = 0; n < std::size(plants); ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    TempFolder state, logs;
    ScopedVariable stateHome("XDG_STATE_HOME", state.Path().string());
    // Planted before the first call, which would otherwise find no "torven" and make its own.
    plants[n](state.Path());
    logs.Write("log.adi", "log");
    std::string folder;
    EXPECT_EQ(IdentityNoteFolder(kKind, folder), EPERM);
    EXPECT_EQ(WriteIdentityNote(kKind, StatOf(logs.Path() / "log.adi"), "planted?\n"), EPERM);
    // Reading gives no errno: a refused folder looks the same as a file without a note.
    EXPECT_EQ(ReadIdentityNote(kKind, StatOf(logs.Path() / "log.adi")), std::nullopt);
  }
}

}  // namespace
}  // namespace torven::testing
