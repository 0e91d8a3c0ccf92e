// The run-time error report: one text, whether RunError throws it or main builds it for a heap
// that ran out.
#include "process/halt.h"

#include <gtest/gtest.h>

#include <string>

#include "support/expect_halt.h"

namespace torven::testing {
namespace {

TEST(HaltTest, ARunTimeErrorEndsWithItsReportOnStderrAndItsNumber) {
  struct Case {
    int code;
    std::string where;
    std::string what;
    std::string report;
  };
  const Case cases[] = {
      {kHeapOverflow, "RunProgram", std::string(kHeapOverflowText),
       "Runtime error 203 at RunProgram: heap overflow"},
      {kDiskWriteError, "PrintLabel", "HOME.QSL: No space left on device",
       "Runtime error 101 at PrintLabel: HOME.QSL: No space left on device"},
      {kFileNotOpen, "LoadUserFile", "", "Runtime error 103 at LoadUserFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ProgramHalt built = RunErrorHalt(c.code, c.where, c.what);
    ProgramHalt thrown = ExpectHalt([&] { RunError(c.code, c.where, c.what); });
    for (const ProgramHalt& halt : {built, thrown}) {
      EXPECT_EQ(halt.code, c.code);
      EXPECT_EQ(halt.message, c.report);
      EXPECT_TRUE(halt.toStderr);
      EXPECT_EQ(halt.reason, "");
    }
  }
}

}  // namespace
}  // namespace torven::testing
