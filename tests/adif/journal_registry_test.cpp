// The journal a run uses: the one beside the log's name first, else one kept for the same file
// by a run on another name, while that name still is the file and the journal is there.
#include "adif/journal_registry.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "adif/log_journal.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

struct RegistryCase {
  const char* name;
  std::function<void(const fs::path&)> after;  // what happens once the journal is noted
  bool found;                                  // the run on the hard link finds it
};

TEST(JournalRegistryTest, AHardLinkFindsTheJournalOnlyWhileItsLogAndItStand) {
  const RegistryCase cases[] = {
      {"nothing changed", [](const fs::path&) {}, true},
      {"the journal removed", [](const fs::path& a) { fs::remove(a / ".log.adi.journal"); }, false},
      // The name the journal was noted with now names another file: the note is of a file gone.
      {"the log's name given to another file",
       [](const fs::path& a) {
         fs::remove(a / "log.adi");
         WriteWholeFile(a / "log.adi", "another log");
       },
       false},
      // A journal of the hard link's own name is the one of that name, whatever else is noted.
      {"a journal beside the hard link",
       [](const fs::path& a) { WriteWholeFile(a / "b" / ".hard.adi.journal", ""); }, false},
  };
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder state, a;
    ScopedVariable stateHome("XDG_STATE_HOME", state.Path().string());
    const fs::path log = a.Path() / "log.adi", hard = a.Path() / "b" / "hard.adi";
    a.Write("log.adi", "log");
    fs::create_directory(a.Path() / "b");
    fs::create_hard_link(log, hard);
    const std::string journal = adif::JournalPathOf(log.string());
    WriteWholeFile(journal, "R 1 boot\n");
    struct stat info {};
    ASSERT_EQ(stat(log.c_str(), &info), 0);
    ASSERT_EQ(adif::RegisterJournal(info, log.string(), journal), 0);
    ASSERT_EQ(adif::EarlierJournalOf(hard.string()), journal);
    c.after(a.Path());
    EXPECT_EQ(adif::EarlierJournalOf(hard.string()),
              c.found ? journal : adif::JournalPathOf(hard.string()));
    EXPECT_EQ(adif::EarlierJournalOf(log.string()), journal);
  }
}

}  // namespace
}  // namespace torven::testing
