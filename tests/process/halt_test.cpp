// The run-time error report: one text, whether RunError throws it or main builds it for a heap
// that ran out; and which exit codes are those of a stop.
#include "process/halt.h"

#include <gtest/gtest.h>

#include <string>

#include "process/exit_codes.h"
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

// Only a stop finishes in haste; the run-time errors whose numbers lie above 128 are no stop.
TEST(HaltTest, OnlyTheStopSignalsCodesCountAsAStop) {
  for (int code : {129, 130, 143, 255}) EXPECT_TRUE(IsStopExit(code)) << code;
  for (int code : {0, 1, 2, 101, 128, 160, 162, 203}) EXPECT_FALSE(IsStopExit(code)) << code;
}

}  // namespace
}  // namespace torven::testing
