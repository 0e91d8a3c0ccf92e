// The pause between two rewrites: the longer of a fixed one and a share of the last rewrite.
#include "process/rewrite_pace.h"

#include <algorithm>

namespace torven {

bool RewritePace::Due() const {
  if (!rewritten_) return true;
  auto pause =
      std::max<std::chrono::steady_clock::duration>(kRewriteEvery, kRewriteShareMax * took_);
  return now_() - last_ >= pause;
}

void RewritePace::Rewritten(std::chrono::steady_clock::duration took) {
  rewritten_ = true;
  last_ = now_();
  took_ = took;
}

}  // namespace torven
