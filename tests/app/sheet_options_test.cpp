// The command line's port and sheet options, as they reach the binding of the ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace torven {
namespace {

// The vector is taken by value, so the insert changes only this copy. The count is taken after it
// and includes the program name: {"--sheet"} gives 2.
std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "torven");
  return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(SheetOptionsTest, TargetsAndSheetOptionsReachTheBinding) {
  std::string error;
  std::optional<Options> options =
      Parse({"--lpt2", "cups:LASER", "--sheet", "L7163", "--start", "3", "--offset", "1,2",
             "--sheet-outline", "--sheet-scale", "printer", "--replace"},
            error);
  // Stops the test here when parsing was refused, as the next line dereferences the optional.
  ASSERT_TRUE(options) << error;
  const BindingOptions& binding = options->binding;
  EXPECT_EQ(binding.ports[0], "LPT1.PRN");  // LPT1 is always bound, to a file of the folder
  EXPECT_FALSE(binding.portGiven[0]);
  EXPECT_EQ(binding.ports[1], "cups:LASER");
  EXPECT_TRUE(binding.portGiven[1]);
  EXPECT_EQ(binding.sheet, "L7163");
  // Start and offset stay the text that was typed; SheetLayoutFor checks them later against the
  // chosen sheet, refusing start 31 on 5160.
  EXPECT_EQ(binding.sheetStart, "3");
  EXPECT_EQ(binding.sheetOffset, "1,2");
  EXPECT_TRUE(binding.sheetOutline);
  EXPECT_EQ(binding.sheetScale, SheetScale::kPrinter);
  // Kept beside the scale so that a scale given without any sheet can be refused.
  EXPECT_TRUE(binding.sheetScaleGiven);
  EXPECT_TRUE(binding.sheetReplace);
}

TEST(SheetOptionsTest, AMissingOrUnknownValueIsRefused) {
  struct Case {
    std::vector<const char*> args;
    std::string error;
  } const cases[] = {
      {{"--sheet"}, "--sheet needs a value"},
      {{"--sheet", "5160", "--sheet-scale", "large"}, "--sheet-scale takes fit or printer"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so no message is left over from the one before.
    std::string error;
    EXPECT_FALSE(Parse(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace torven
