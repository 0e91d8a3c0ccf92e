// The program's voice: its name before every message, one whole line on stderr.
#include "process/voice.h"

#include <gtest/gtest.h>

namespace torven {
namespace {

TEST(Voice, NamesTheProgramBeforeTheMessage) {
  EXPECT_EQ(Voiced("LPT2 is not bound"), "torven: LPT2 is not bound");
  EXPECT_EQ(Voiced(""), "torven: ");
}

TEST(Voice, SaysOneLineOnStderr) {
  testing::internal::CaptureStderr();
  Say("the log is kept");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "torven: the log is kept\n");
}

}  // namespace
}  // namespace torven
