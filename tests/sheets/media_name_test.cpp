// Media names: the standard paper a sheet's page is, either way up and within the tolerance, a
// custom name for any other page, and the size read back from the names queues report.
#include <gtest/gtest.h>

#include "sheets/media_name.h"

namespace torven {
namespace {

TEST(MediaName, NamesTheStandardPaperOrACustomSize) {
  struct Case {
    PaperSize page;
    const char* name;
  };
  const Case cases[] = {
      {{210, 297}, "iso_a4_210x297mm"},
      {{297, 210}, "iso_a4_210x297mm"},        // a landscape sheet is on the same paper
      {{210.3, 296.6}, "iso_a4_210x297mm"},    // a sheet file's rounding
      {{215.9, 279.4}, "na_letter_8.5x11in"},  // Letter, not a near A4
      {{216, 279}, "na_letter_8.5x11in"},
      {{215.9, 355.6}, "na_legal_8.5x14in"},
      {{148, 210}, "iso_a5_148x210mm"},
      {{211, 297}, "custom_211x297mm_211x297mm"},  // beyond the tolerance of A4
      {{101.6, 152.4}, "custom_101.6x152.4mm_101.6x152.4mm"},
      {{160.25, 100}, "custom_100x160.25mm_100x160.25mm"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediaName(c.page), c.name) << c.page.width << " x " << c.page.height;
}

TEST(MediaName, ReadsTheSizeAtTheEndOfAName) {
  struct Case {
    const char* name;
    std::optional<PaperSize> size;
  };
  const Case cases[] = {
      {"iso_a4_210x297mm", PaperSize{210, 297}},
      {"na_letter_8.5x11in", PaperSize{215.9, 279.4}},
      {"custom_min_25.4x25.4mm", PaperSize{25.4, 25.4}},
      {"custom_max_8.5x14in", PaperSize{215.9, 355.6}},
      {"om_small-photo_100x150mm", PaperSize{100, 150}},
      {"iso-a4", std::nullopt},  // a legacy name tells no size
      {"na_letter_8.5x11", std::nullopt},
      {"iso_a4_210x297cm", std::nullopt},
      {"iso_a4_210297mm", std::nullopt},
      {"iso_a4_0x297mm", std::nullopt},
      {"iso_a4_x297mm", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<PaperSize> size = MediaNameSize(c.name);
    ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
    if (!size) continue;
    EXPECT_NEAR(size->width, c.size->width, 1e-9) << c.name;
    EXPECT_NEAR(size->height, c.size->height, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace torven
