// Which calls of a log are call signs, the slashes' parts among them.
#include "adif/call_sign.h"

#include <gtest/gtest.h>

namespace torven::testing {
namespace {

TEST(CallSignTest, CallsAndWhatIsNone) {
  struct Case {
    const char* call;
    bool isCall;
  };
  const Case cases[] = {
      {"DL1AB", true},
      {"4U1A", true},  // digit, letter, digit, letter
      {"K1A", true},
      {"2E0ABC", true},
      {"3DA0RU", true},
      {"G100RSGB", true},
      {"W1AW/P", true},
      {"DL1ABC/MM", true},
      {"DL/W1AW", true},
      {"W1AW/7", true},
      {"VP2E/K1ABC", true},
      {"K1ABC/VP2E", true},
      {"VK9/DL1ABC/MM", true},
      {"IZ5ILU/90MW", true},
      {"W", false},
      {"Q", false},
      {"DL2", false},    // no letter after the digit
      {"OZ100", false},  // nor here
      {"1AB", false},    // no prefix before the digit
      {"ABC", false},
      {"DL2/P", false},  // the main part is no call
      {"4X/DL2", false},
      {"/W1AW", false},
      {"W1AW/", false},
      {"W1AW//P", false},
      {"W1 AW", false},
      {"K1ABC-7", false},
      {"\x9A"
       "1AB",
       false},  // a letter beyond A-Z (code page 437 Ü)
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(adif::IsCallSign(c.call), c.isCall) << c.call;
}

}  // namespace
}  // namespace torven::testing
