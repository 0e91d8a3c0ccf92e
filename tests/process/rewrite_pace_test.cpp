// The pace of a growing file's rewrites: at once the first time, then after the longer of the
// fixed pause and four times the last rewrite's time, counted from its end.
#include "process/rewrite_pace.h"

#include <gtest/gtest.h>

#include <chrono>

namespace torven::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RewritePaceTest, TheFirstRewriteIsDueAtOnceWhateverTheTime) {
  std::chrono::steady_clock::time_point now{};
  RewritePace pace([&] { return now; });
  EXPECT_TRUE(pace.Due());
  now += seconds{1};
  EXPECT_TRUE(pace.Due());
}

TEST(RewritePaceTest, TheNextIsDueAfterTheLongerOfTheFixedPauseAndTheRewritesShare) {
  struct Case {
    milliseconds took;    // the last rewrite's time
    milliseconds waited;  // since it ended
    bool due;
  };
  for (const Case& c : {Case{milliseconds{0}, milliseconds{4'999}, false},
                        Case{milliseconds{0}, milliseconds{5'000}, true},
                        Case{milliseconds{1'250}, milliseconds{5'000}, true},
                        Case{milliseconds{2'000}, milliseconds{5'000}, false},
                        Case{milliseconds{2'000}, milliseconds{7'999}, false},
                        Case{milliseconds{2'000}, milliseconds{8'000}, true}}) {
    std::chrono::steady_clock::time_point now{seconds{1'000}};
    RewritePace pace([&] { return now; });
    pace.Rewritten(c.took);
    now += c.waited;
    EXPECT_EQ(pace.Due(), c.due) << "took " << c.took.count() << " ms, " << c.waited.count()
                                 << " ms ago";
    // Each rewrite starts the pause afresh.
    pace.Rewritten(milliseconds{0});
    EXPECT_FALSE(pace.Due());
  }
}

}  // namespace
}  // namespace torven::testing
