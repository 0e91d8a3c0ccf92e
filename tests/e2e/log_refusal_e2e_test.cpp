// The real program given a file that is no ADI log: refused with what to do instead, and the
// exit status of an unreadable log, before any label or mark.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "process/exit_codes.h"
#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

constexpr char kLog[] = "x";

struct Refused {
  const char* what;
  std::string bytes;
  std::string message;  // the whole of stderr
};

const std::vector<Refused> kRefused = {
    {"ADX", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><RECORDS></RECORDS></ADX>\n",
     "torven: x: an ADX file: export the log as ADI\n"},
    {"CSV", "Call,Date,Time,Band,Mode\nW1AW,2024-03-15,14:23,20m,CW\n",
     "torven: x: a CSV file: export the log as ADI\n"},
    {"UTF-16", std::string("\xFF\xFE<\0C\0A\0L\0L\0:\0004\0>\0W\0001\0A\0W\0<\0E\0O\0R\0>\0", 36),
     "torven: x: a UTF-16 file: export the log as ADI in UTF-8\n"},
};

TEST(LogRefusalE2eTest, AFileThatIsNoAdiLogEndsTheBatchWithWhatToDo) {
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.what);
    TempFolder folder, outputs;
    folder.Write("HOME.USR", kHomeUserText);
    folder.Write(kLog, r.bytes);
    std::string command = "cd '" + folder.Path().string() + "' && '" + TorvenBinary() +
                          "' --adif x --print-queue --dry-run </dev/null >'" +
                          (outputs.Path() / "out").string() + "' 2>'" +
                          (outputs.Path() / "err").string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitRefused);
    EXPECT_EQ(outputs.Read("err"), r.message);
    EXPECT_EQ(outputs.Read("out"), "");
    EXPECT_EQ(folder.Read(kLog), r.bytes);
  }
}

}  // namespace
}  // namespace torven::e2e
