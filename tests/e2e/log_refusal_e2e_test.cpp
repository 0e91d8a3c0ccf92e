// The real program given a file that is no ADI log: refused before anything starts, with what to
// do instead on stderr and exit code 2, as for a log that cannot be read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

using namespace std::string_literals;

constexpr int kBadCommandLine = 2;

TEST(LogRefusalE2eTest, AFileThatIsNoAdiLogIsRefusedWithWhatToDo) {
  struct Case {
    std::string name, bytes, error;
  };
  const std::vector<Case> cases = {
      {"log.adx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER></HEADER></ADX>\n",
       "torven: log.adx: an ADX file: export the log as ADI\n"},
      {"log.csv", "Call,Date,Time\nW1AW,2024-03-15,14:23\n",
       "torven: log.csv: a CSV file: export the log as ADI\n"},
      {"utf16.adi", "\xFF\xFE<\0C\0A\0L\0L\0:\0004\0>\0W\0001\0A\0W\0"s,
       "torven: utf16.adi: a UTF-16 file: export the log as ADI in UTF-8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("HOME.USR", kHomeUserText);
    folder.Write(c.name, c.bytes);
    // stdout stays on the terminal, stderr goes to a file of its own.
    std::optional<VtermSession> session;
    session.emplace(folder.Path(),
                    std::vector<std::string>{"-c", "exec '" + TorvenBinary() + "' --adif " +
                                                       c.name + " --print-queue --dry-run 2>err"},
                    "/bin/sh");
    EXPECT_EQ(session->WaitForExit(kWaitMs), kBadCommandLine);
    EXPECT_EQ(folder.Read("err"), c.error);
    EXPECT_EQ(folder.Read(c.name), c.bytes);
  }
}

}  // namespace
}  // namespace torven::e2e
