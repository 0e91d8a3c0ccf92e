// Making writes to regular files fail on purpose, to prove that nothing is left half-written.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

namespace torven::testing {

// Writes to regular files beyond limit bytes fail with EFBIG while this lives (SIGXFSZ ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    EXPECT_NE(oldHandler_, SIG_ERR);
    rlimit reduced = saved_;
    reduced.rlim_cur = limit;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &reduced), 0);
  }
  ~FileSizeLimit() {
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &saved_), 0);
    if (oldHandler_ != SIG_ERR) signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_ERR;
};

}  // namespace torven::testing
