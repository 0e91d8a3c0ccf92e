// Directory search and file lookup: DOS wildcards, case rules, what counts as an ordinary file.
#include "files/dir_search.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process/halt.h"
#include "support/expect_halt.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

// A fresh empty folder that is the current folder for the test.
class DirSearchTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name) const { folder.Write(name, "x"); }

  TempCurrentFolder folder;
};

using Names = std::vector<std::string>;

// While one lives, every new descriptor fails with EMFILE, so no folder can be opened.
class NoFreeDescriptors {
 public:
  // open gives the lowest free number, so all numbers below it are in use. With 0 to 2 taken it
  // gives 3, and a limit of 3 then leaves no number for a new descriptor.
  NoFreeDescriptors() {
    EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &saved_), 0);
    int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(lowestFree, 0);
    EXPECT_EQ(close(lowestFree), 0);
    rlimit reduced = saved_;
    // Only the soft limit drops. The hard limit stays as it was, so the destructor may raise the
    // soft one again without privileges.
    reduced.rlim_cur = static_cast<rlim_t>(lowestFree);
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &reduced), 0);
  }
  ~NoFreeDescriptors() { EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &saved_), 0); }
  NoFreeDescriptors(const NoFreeDescriptors&) = delete;
  NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

 private:
  rlimit saved_{};
};

TEST_F(DirSearchTest, FindsOrdinaryFilesInUpperCaseNameOrder) {
  for (const char* name : {"zed.USR", "HOME.USR", "club.usr", "Alpha.Usr", "notes.txt",
                           "HOME.USR.BAK", "USR", ".hidden.usr"})
    Touch(name);
  // Of these four only good.usr is found, since its link leads to an ordinary file; a folder, a
  // link to one and a dead link are passed over.
  fs::create_directory("DIR.USR");
  fs::create_symlink("club.usr", "good.usr");
  fs::create_symlink("DIR.USR", "folder.usr");
  fs::create_symlink("missing", "dead.usr");
  // Plain byte order would put HOME.USR before club.usr. The hidden name is left out although its
  // ending fits the pattern.
  EXPECT_EQ(FindFiles("*.USR"),
            (Names{"Alpha.Usr", "club.usr", "good.usr", "HOME.USR", "zed.USR"}));
  EXPECT_EQ(FindFiles("H*"), (Names{"HOME.USR", "HOME.USR.BAK"}));
  EXPECT_EQ(FindFiles("*.QSL"), Names{});
}

// An unreadable folder must not pass for an empty one, or FileLookup would give the same empty
// name as for a missing file.
TEST_F(DirSearchTest, AFolderThatCannotBeReadEndsTheProgramNamingTheSearch) {
  struct Case {
    const char* where;
    std::function<void()> search;
  };
  const Case cases[] = {
      {"FindFiles", [] { static_cast<void>(FindFiles("*.USR")); }},
      {"FileLookup", [] { static_cast<void>(FileLookup("HOME.USR")); }},
      {"NameTakenByNonFile", [] { static_cast<void>(NameTakenByNonFile("HOME.USR")); }},
      {"HiddenFiles", [] { static_cast<void>(HiddenFiles()); }},
  };
  for (const Case& c : cases) {
    // Declared outside the block so that the halt outlives the limit, which is restored before the
    // message is compared.
    ProgramHalt halt;
    {
      NoFreeDescriptors noneFree;
      halt = ExpectHalt(c.search);
    }
    EXPECT_EQ(halt.message,
              std::string("Runtime error 4 at ") + c.where + ": .: Too many open files");
  }
}

TEST(WildcardTest, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "H*E.U?R" fits HOUSE.USR with * taking "OUS" and ? taking "S". "*.*" needs no dot in the name.
  // The long run of A has no B, so a matcher must give up after trying many splits. Bytes above
  // 0x7F match only themselves.
  const Case cases[] = {
      {"*.USR", "home.usr", true},
      {"*.USR", "HOME.US", false},
      {"*.USR", "HOME.USRX", false},
      {"*.USR", "A.USR.BAK", false},
      {"?OME.USR", "HOME.USR", true},
      {"?.USR", "AB.USR", false},
      {"H*E.U?R", "HOUSE.USR", true},
      {"*.*", "README", true},
      {"*.*", "A.B", true},
      {"*", "x", true},
      {"*A*A*B", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},
      {"\x82*.USR", "\x82T.usr", true},
      {"\x82.USR", "\x90.USR", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DirSearchTest, LookupGivesTheOnDiskNameOfAnOrdinaryFile) {
  Touch("home.usr");
  Touch("club.usr");
  Touch("CLUB.USR");
  Touch(".secret");
  fs::create_directory("DIR.USR");
  EXPECT_EQ(FileLookup("HOME.USR"), "home.usr");
  EXPECT_EQ(FileLookup("Home.Usr"), "home.usr");
  EXPECT_EQ(FileLookup("club.usr"), "club.usr");  // the exact name wins
  // Club.usr differs from club.usr in one letter's case, from CLUB.USR in six.
  EXPECT_EQ(FileLookup("Club.usr"), "club.usr");  // the closest in case
  EXPECT_EQ(FileLookup("DIR.USR"), "");
  EXPECT_EQ(FileLookup("GONE.USR"), "");
  // home.usr exists here, but a name with a folder part is not looked up; the hidden file below is
  // likewise not found.
  EXPECT_EQ(FileLookup("./home.usr"), "");
  EXPECT_EQ(FileLookup(".secret"), "");
  EXPECT_EQ(FileLookup(""), "");
}

TEST(DosNameTest, FitsEightDotThree) {
  for (const char* name : {"HOME.USR", "ABCDEFGH.USR", "A", "home.q", "A-1_B.X"})
    EXPECT_TRUE(FitsDosName(name)) << name;
  // The first two are one character too long, nine before the dot and four after it.
  for (const char* name :
       {"ABCDEFGHI.USR", "HOME.USRX", "A.B.C", ".USR", "MY HOME.USR", "A*.USR", "", "A\x01.USR"})
    EXPECT_FALSE(FitsDosName(name)) << name;
}

TEST(SameFileNameTest, IgnoresOnlyAsciiCase) {
  EXPECT_TRUE(SameFileName("lpt1", "LPT1"));
  EXPECT_FALSE(SameFileName("LPT1 ", "LPT1"));
  EXPECT_FALSE(SameFileName("\x82", "\x90"));
}

}  // namespace
}  // namespace torven::testing
