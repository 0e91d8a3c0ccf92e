// gLabels' templates read into sheets: units, grids, aliases, papers, the shapes passed over, the
// names they are found by, and the real templates of glabels-data when they are installed.
#include "labelproducts/label_products.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "labelproducts/named_sheet.h"
#include "labelproducts/product_catalogue.h"
#include "labelproducts/template_grid.h"
#include "labelproducts/template_length.h"
#include "support/temp_folder.h"
#include "text/ascii_text.h"

namespace torven {
namespace {

constexpr double kMm = 1e-6;  // the figures are exact conversions; only rounding may differ

TEST(TemplateLengthTest, EveryUnitInMillimetres) {
  struct Case {
    std::string_view text;
    std::optional<double> mm;
  };
  // A bare number counts as points, so "36" is 36 / 72 x 25.4 = 12.7 mm, and a pica is 12 points,
  // so "6pc" is 72 points or 25.4 mm. Blanks around the number and unit and the unit's case don't
  // matter. A unit without a number, an unknown unit or a decimal comma gives no length rather
  // than zero. So does "1e308in", which would be 2.54e309 mm, beyond the largest double of about
  // 1.8e308.
  const Case cases[] = {
      {"72pt", 25.4},          {"1in", 25.4},
      {"63.5mm", 63.5},        {"2.54cm", 25.4},
      {"6pc", 25.4},           {"36", 12.7},
      {" 1.5 in ", 38.1},      {"0", 0.0},
      {"1IN", 25.4},           {"12px", std::nullopt},
      {"mm", std::nullopt},    {"", std::nullopt},
      {"1,5mm", std::nullopt}, {"1e308in", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<double> mm = TemplateLengthMm(c.text);
    // Checked with ASSERT so that both optionals hold a value, or neither does, before they are
    // dereferenced below.
    ASSERT_EQ(mm.has_value(), c.mm.has_value()) << c.text;
    if (mm) {
      EXPECT_NEAR(*mm, *c.mm, kMm) << c.text;
    }
  }
}

TEST(TemplateGridTest, LayoutsMakeOneGridOrNone) {
  struct Case {
    std::string_view what;
    std::vector<TemplateLayout> layouts;
    std::optional<PlaceGrid> grid;
  };
  // The figures run columns, rows, left, top, pitch across, pitch down. The halves join because
  // their tops, 20 and 70 then 120, 170 and 220, keep one step of 50, whichever layout is given
  // first. Tops of 20, 70 and 170 step by 50 and then 100, so they make no grid. A pitch of 0 is
  // accepted only in a direction with a single place; three columns at pitch 0 would lie on one
  // another.
  const Case cases[] = {
      {"one layout", {{3, 7, 7.2, 15.15, 66.04, 38.1}}, PlaceGrid{3, 7, 7.2, 15.15, 66.04, 38.1}},
      {"a single place", {{1, 1, 5, 6, 0, 0}}, PlaceGrid{1, 1, 5, 6, 0, 0}},
      {"two halves of one grid, the lower first",
       {{2, 3, 10, 120, 100, 50}, {2, 2, 10, 20, 100, 50}},
       PlaceGrid{2, 5, 10, 20, 100, 50}},
      {"two columns side by side",
       {{1, 4, 10, 20, 0, 60}, {1, 4, 110, 20, 0, 60}},
       PlaceGrid{2, 4, 10, 20, 100, 60}},
      {"staggered rows", {{1, 2, 10, 20, 0, 100}, {1, 2, 110, 70, 0, 100}}, std::nullopt},
      {"a gap between halves",
       {{2, 1, 10, 20, 100, 0}, {2, 1, 10, 70, 100, 0}, {2, 1, 10, 170, 100, 0}},
       std::nullopt},
      {"places on one spot", {{3, 1, 10, 20, 0, 0}}, std::nullopt},
      {"a layout twice", {{2, 2, 10, 20, 100, 50}, {2, 2, 10, 20, 100, 50}}, std::nullopt},
      {"no places", {{0, 5, 10, 20, 100, 50}}, std::nullopt},
      {"more rows than a sheet takes", {{1, kMaxPlacesAcross + 1, 0, 0, 0, 1}}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<PlaceGrid> grid = GridOfLayouts(c.layouts);
    ASSERT_EQ(grid.has_value(), c.grid.has_value()) << c.what;
    // Both are empty here, since the ASSERT has passed: a refused layout has no figures to
    // compare.
    if (!grid) continue;
    EXPECT_EQ(grid->columns, c.grid->columns) << c.what;
    EXPECT_EQ(grid->rows, c.grid->rows) << c.what;
    EXPECT_NEAR(grid->left, c.grid->left, kMm) << c.what;
    EXPECT_NEAR(grid->top, c.grid->top, kMm) << c.what;
    EXPECT_NEAR(grid->pitchAcross, c.grid->pitchAcross, kMm) << c.what;
    EXPECT_NEAR(grid->pitchDown, c.grid->pitchDown, kMm) << c.what;
  }
}

// Templates as gLabels writes them: points bare and named, inches, an alias and an equivalent, a
// roll on paper of its own, a grid in two layouts, and what is passed over.
constexpr std::string_view kTemplates = R"(<?xml version="1.0"?>
<Glabels-templates>
  <!-- Testa P-21: points, the top bare -->
  <Template brand="Testa" part="P-21" size="A4" _description="Points">
    <Meta category="label"/>
    <Label-rectangle id="0" width="180pt" height="108pt" round="5pt" x_waste="0pt">
      <Markup-margin size="5pt"/>
      <Layout nx="3" ny="7" x0="18pt" y0="36" dx="180pt" dy="108pt"/>
    </Label-rectangle>
    <Alias brand="Otherco" part="21P"/>
  </Template>
  <Template brand="Testa" part="IN-10" size="US-Letter" description="Inches">
    <Label-rectangle id="0" width="4in" height="2in">
      <Layout nx="2" ny="5" x0="0.15625in" y0="0.5in" dx="4.1875in" dy="2in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Testa" part="IN-11" equiv="IN-10"/>
  <Template brand="Testa" part="ROUND" size="A4" _description="Round">
    <Label-round id="0" radius="30mm">
      <Layout nx="2" ny="3" x0="10mm" y0="10mm" dx="70mm" dy="70mm"/>
    </Label-round>
  </Template>
  <Template brand="Testa" part="ROUND-2" equiv="ROUND"/>
  <Template brand="Testa" part="ROLL" size="Other" width="6.2cm" height="100mm">
    <Label-rectangle id="0" width="62mm" height="100mm">
      <Layout nx="1" ny="1" x0="0" y0="0" dx="0" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="Testa" part="HALVES" size="A4">
    <Label-rectangle id="0" width="90mm" height="40mm">
      <Layout nx="2" ny="2" x0="10mm" y0="20mm" dx="100mm" dy="50mm"/>
      <Layout nx="2" ny="3" x0="10mm" y0="120mm" dx="100mm" dy="50mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Testa" part="STAGGER" size="A4">
    <Label-rectangle id="0" width="90mm" height="40mm">
      <Layout nx="1" ny="2" x0="10mm" y0="20mm" dx="0mm" dy="100mm"/>
      <Layout nx="1" ny="2" x0="110mm" y0="70mm" dx="0mm" dy="100mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Testa" part="WIDE" size="A4">
    <Label-rectangle id="0" width="80mm" height="40mm">
      <Layout nx="3" ny="1" x0="0mm" y0="0mm" dx="80mm" dy="0mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Testa" part="A3" size="A3">
    <Label-rectangle id="0" width="80mm" height="40mm">
      <Layout nx="3" ny="1" x0="0mm" y0="0mm" dx="80mm" dy="0mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Herma" part="4677" size="A4" _description="Not the maker's figures">
    <Label-rectangle id="0" width="60mm" height="30mm">
      <Layout nx="3" ny="9" x0="10mm" y0="10mm" dx="62mm" dy="30mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Rival" part="P-21" size="A4" _description="Another maker's P-21">
    <Label-rectangle id="0" width="60mm" height="30mm">
      <Layout nx="3" ny="9" x0="10mm" y0="10mm" dx="62mm" dy="30mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

// The expected sheet, filled by position. Top comes before left here, while the grids above give
// left first; swapping them still compiles and only shows up as wrong figures.
struct Figures {
  std::string_view name;
  double pageWidth, pageHeight;
  int columns, rows;
  double labelWidth, labelHeight, top, left, pitchAcross, pitchDown;
};

// Within tolerance millimetres: the list's figures are rounded to 0.01 mm.
void ExpectFigures(const SheetGeometry& s, const Figures& f, double tolerance = kMm) {
  // Names the product in every failure below, since the callers check several sheets through this
  // one function.
  SCOPED_TRACE(std::string(f.name));
  // The name and the counts must match exactly; the tolerance is for the measures alone.
  EXPECT_EQ(s.name, f.name);
  EXPECT_NEAR(s.pageWidth, f.pageWidth, tolerance);
  EXPECT_NEAR(s.pageHeight, f.pageHeight, tolerance);
  EXPECT_EQ(s.columns, f.columns);
  EXPECT_EQ(s.rows, f.rows);
  EXPECT_NEAR(s.labelWidth, f.labelWidth, tolerance);
  EXPECT_NEAR(s.labelHeight, f.labelHeight, tolerance);
  EXPECT_NEAR(s.top, f.top, tolerance);
  EXPECT_NEAR(s.left, f.left, tolerance);
  EXPECT_NEAR(s.pitchAcross, f.pitchAcross, tolerance);
  EXPECT_NEAR(s.pitchDown, f.pitchDown, tolerance);
}

// Gives each test two fresh folders: the system one already holds the templates above, and the
// user's own one stays empty until a test writes to it. Tests add or damage files first and read
// afterwards.
class ProductCatalogueTest : public ::testing::Test {
 protected:
  ProductCatalogueTest() {
    system_.Write("testa-templates.xml", kTemplates);
    // Not a template file by its name: never read.
    system_.Write("notes.xml", "<Glabels-templates><Template");
  }

  // Reads the folders afresh on every call, so a file written halfway through a test is seen by
  // the next call. The user's folder is listed first, and that order gives its templates
  // precedence.
  ProductCatalogue Read() { return ReadProductCatalogue({own_.Path(), system_.Path()}); }

  // Reads the catalogue again for each name. Problems met in reading are not reported here; a test
  // that cares about them calls Read itself.
  std::optional<SheetGeometry> Find(std::string_view name, std::string& error) {
    return FindProductSheet(Read(), name, error);
  }

  testing::TempFolder own_;
  testing::TempFolder system_;
};

TEST_F(ProductCatalogueTest, RectangularProductsGiveTheirPlaces) {
  // P-21 traced: 180pt is 63.5 mm, 108pt is 38.1, the bare y0 of 36 is 12.7 and x0 of 18pt is
  // 6.35. For IN-10, dx of 4.1875in is 106.3625 mm. An alias and an equivalent are products under
  // their own names with the figures of the template they refer to, so each is expected to repeat
  // that template's row.
  const Figures figures[] = {
      {"Testa P-21", kA4Width, kA4Height, 3, 7, 63.5, 38.1, 12.7, 6.35, 63.5, 38.1},
      {"Otherco 21P", kA4Width, kA4Height, 3, 7, 63.5, 38.1, 12.7, 6.35, 63.5, 38.1},
      {"Testa IN-10", kLetterWidth, kLetterHeight, 2, 5, 101.6, 50.8, 12.7, 3.96875, 106.3625,
       50.8},
      {"Testa IN-11", kLetterWidth, kLetterHeight, 2, 5, 101.6, 50.8, 12.7, 3.96875, 106.3625,
       50.8},
      // A single place: its size stands for the pitches.
      {"Testa ROLL", 62, 100, 1, 1, 62, 100, 0, 0, 62, 100},
      {"Testa HALVES", kA4Width, kA4Height, 2, 5, 90, 40, 20, 10, 100, 50},
  };
  for (const Figures& f : figures) {
    std::string error;
    std::optional<SheetGeometry> sheet = Find(f.name, error);
    ASSERT_TRUE(sheet) << f.name << ": " << error;
    ExpectFigures(*sheet, f);
  }
}

TEST_F(ProductCatalogueTest, ShapesPapersAndGridsThatCannotBePrintedArePassedOver) {
  ProductCatalogue catalogue = Read();
  // notes.xml is cut off in the middle of a tag, so reading it would raise the count and leave a
  // problem as well.
  EXPECT_EQ(catalogue.filesRead, 1);
  EXPECT_TRUE(catalogue.problems.empty());
  std::vector<std::string> names;
  // The order is checked too: products stand as the file gives them, with an alias directly after
  // its own template.
  for (const LabelProduct& product : catalogue.products) names.push_back(product.sheet.name);
  // ROUND and its equivalent, STAGGER, WIDE (off the page) and A3 (no paper size read) are left
  // out; a paper-sizes.xml would bring A3 in.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Testa P-21", "Otherco 21P", "Testa IN-10", "Testa IN-11",
                                      "Testa ROLL", "Testa HALVES", "Herma 4677", "Rival P-21"}));
  // Three places of 80 mm take 240 mm, which fits A3's 297 mm but not A4's 210. That is why the
  // same layout is accepted here and refused for WIDE, and why A3 lacked only its paper size.
  system_.Write("paper-sizes.xml",
                R"(<Glabels-paper-sizes><Paper-size id="A3" width="297mm" height="420mm"/>)"
                "</Glabels-paper-sizes>");
  std::string error;
  std::optional<SheetGeometry> a3 = Find("testa a3", error);
  ASSERT_TRUE(a3) << error;
  EXPECT_EQ(a3->pageHeight, 420);
  // This template has no description, so only the paper's name in brackets is left.
  EXPECT_EQ(a3->description, "(A3)");
}

TEST_F(ProductCatalogueTest, NamesFindProductsAsUsersTypeThem) {
  struct Case {
    std::string_view name;
    std::string_view sheet;  // "" when none is found
  };
  // Case and extra blanks are ignored, and a part number alone is enough when it names one
  // product. A maker alone or the beginning of a part number finds nothing. The template file's
  // Herma 4677 has 3 x 9 places, yet the built-in sheet is the one returned.
  const Case cases[] = {
      {"Testa P-21", "Testa P-21"},
      {"  testa   p-21 ", "Testa P-21"},
      {"in-10", "Testa IN-10"},
      {"21p", "Otherco 21P"},
      {"Testa", ""},
      {"P-2", ""},
      {"Herma 4677", "L7160"},  // a built-in sheet keeps the maker's own figures
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<SheetGeometry> sheet = Find(c.name, error);
    EXPECT_EQ(sheet ? sheet->name : "", c.sheet) << c.name;
    // A name that finds nothing leaves the error empty too; the text is kept for names that are
    // ambiguous, as below.
    EXPECT_EQ(error, "") << c.name;
  }
  // Two makers' P-21 differ: the bare part number names neither.
  std::string error;
  EXPECT_FALSE(Find("p-21", error));
  EXPECT_EQ(error,
            "makers' products of different figures share the part number p-21: \"Testa P-21\", "
            "\"Rival P-21\"; name the maker too");
}

TEST_F(ProductCatalogueTest, TheUsersOwnTemplatesComeFirst) {
  own_.Write("mine.template", R"(<Glabels-templates>
  <Template brand="Testa" part="P-21" size="A4" _description="Remeasured">
    <Label-rectangle id="0" width="63mm" height="38mm">
      <Layout nx="3" ny="7" x0="8mm" y0="15mm" dx="66mm" dy="38mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>)");
  // Both folders now hold a Testa P-21. The description and the left margin, 8 mm against the
  // system file's 6.35, show which one was taken.
  std::string error;
  std::optional<SheetGeometry> sheet = Find("Testa P-21", error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->description, "Remeasured (A4)");
  EXPECT_EQ(sheet->left, 8);
}

TEST_F(ProductCatalogueTest, ADamagedFileIsReportedAndKeepsWhatCameBefore) {
  own_.Write("broken.template",
             "<Glabels-templates>\n"
             "  <Template brand=\"Late\" part=\"X1\" size=\"A4\">\n"
             "    <Label-rectangle id=\"0\" width=\"50mm\" height=\"30mm\">\n"
             "      <Layout nx=\"1\" ny=\"1\" x0=\"5mm\" y0=\"5mm\" dx=\"0\" dy=\"0\"/>\n"
             "    </Label-rectangle>\n"
             "  </Template>\n"
             "  <Template brand=\"Late\" part=\"X2\" size=\"A4\">\n"
             "</Glabels-templates>\n");
  ProductCatalogue catalogue = Read();
  // Stops the test unless there is exactly one problem, as the next check indexes the first.
  ASSERT_EQ(catalogue.problems.size(), 1u);
  // X2 is still open when the root's closing tag comes on the eighth line, and the message points
  // there rather than to the line where X2 began.
  EXPECT_EQ(catalogue.problems[0],
            (own_.Path() / "broken.template").string() + ":8: mismatched tag");
  std::string error;
  EXPECT_TRUE(FindProductSheet(catalogue, "Late X1", error));
  // The eight products of the system folder and X1, which was complete before the damage. X2 adds
  // none.
  EXPECT_EQ(catalogue.products.size(), 9u);
}

// A sparse gigabyte in the user's folder: passed over unread with a warning, the other files
// read as ever.
TEST_F(ProductCatalogueTest, AnOversizedFileIsPassedOverUnread) {
  constexpr std::uintmax_t kGigabyte = std::uintmax_t{1} << 30;
  // The file must exist before resize_file can extend it. Extending writes no data, so the
  // gigabyte costs next to no disk space where the file system supports sparse files.
  own_.Write("huge.template", "");
  std::filesystem::resize_file(own_.Path() / "huge.template", kGigabyte);
  ProductCatalogue catalogue = Read();
  EXPECT_EQ(catalogue.problems,
            std::vector<std::string>{(own_.Path() / "huge.template").string() +
                                     ": 1073741824 bytes, more than the 4 MiB a template file "
                                     "may hold: passed over"});
  // Only the system folder's template file counts; one passed over for its size does not.
  EXPECT_EQ(catalogue.filesRead, 1);
  std::string error;
  EXPECT_TRUE(FindProductSheet(catalogue, "Testa P-21", error));
}

TEST_F(ProductCatalogueTest, TheListNarrowedByAFilter) {
  std::string problems;
  std::string list = SheetListWithProducts("otherco", {system_.Path()}, problems);
  EXPECT_EQ(problems, "");
  // The whole text is compared, so column widths and blank lines matter. No built-in sheet matches
  // the filter, yet the heading of their table is still printed. The alias is listed with the
  // template it stands for, "as Testa P-21".
  EXPECT_EQ(list,
            "Sheet  Page (mm)      Places  Label (mm)     Top    Left   Pitch across/down  Makers\n"
            "\n"
            "gLabels' label products (--sheet \"MAKER PART\", or PART alone):\n"
            "Page (mm)      Places  Label (mm)     Top    Left   Pitch across/down  Product\n"
            "210.0 x 297.0  3 x 7    63.50 x 38.10  12.70   6.35   63.50 / 38.10    Otherco 21P: "
            "Points (A4), as Testa P-21\n");
  // A built-in sheet's product is listed with the built-in sheets, not again.
  list = SheetListWithProducts("HERMA", {system_.Path()}, problems);
  // The colon in the second search matters: it follows a product's name in the product table, so
  // the search looks for a product row and not for any mention of the name.
  EXPECT_NE(list.find("L7160  210.0"), std::string::npos) << list;
  EXPECT_EQ(list.find("Herma 4677:"), std::string::npos) << list;
  // Without gLabels' templates the list says where they come from.
  list = SheetListWithProducts("", {own_.Path()}, problems);
  // The user's folder is empty in this test, so no product is found at all.
  EXPECT_NE(list.find("sudo apt-get install glabels-data"), std::string::npos) << list;
}

TEST_F(ProductCatalogueTest, ASheetFileIsReadBeforeAnyProduct) {
  testing::TempCurrentFolder current;
  // The file has the very name of a product but lacks most of its keys. The error about page_width
  // therefore proves that the file was read; had the product been looked up first, the call would
  // have returned a sheet.
  current.Write("Testa P-21", "columns = 3\n");
  std::string error;
  EXPECT_FALSE(SheetFileOrProduct("Testa P-21", {system_.Path()}, error));
  EXPECT_EQ(
      error,
      "not a built-in sheet (see --sheet list), and Testa P-21:1: missing key \"page_width\"");
  EXPECT_FALSE(SheetFileOrProduct("Testa P-99", {system_.Path()}, error));
  EXPECT_EQ(error,
            "no built-in sheet, sheet file or gLabels label product of that name (see --sheet "
            "list)");
  // The same unknown name with no templates to search: only then does the message add that
  // glabels-data is needed.
  EXPECT_FALSE(SheetFileOrProduct("Testa P-99", {own_.Path()}, error));
  EXPECT_EQ(error,
            "no built-in sheet, sheet file or gLabels label product of that name (see --sheet "
            "list); gLabels' products need glabels-data");
}

TEST(SheetListFilterTest, OnlyListAndListWithTextAskForTheList) {
  // An empty filter and no filter differ: "" asks for the whole list, while nullopt means the text
  // is the name of a sheet. "listing.sheet" begins with "list" but has no "=" after it, so it is a
  // name.
  EXPECT_EQ(SheetListFilter("list"), "");
  EXPECT_EQ(SheetListFilter("list=Avery 51"), "Avery 51");
  EXPECT_EQ(SheetListFilter("list="), "");
  EXPECT_EQ(SheetListFilter("listing.sheet"), std::nullopt);
  EXPECT_EQ(SheetListFilter("L7160"), std::nullopt);
}

// The templates glabels-data installs, as a user gets them.
TEST(InstalledTemplatesTest, TheMakersProductsAreThere) {
  const std::string folder = "/usr/share/libglabels-3.0/templates";
  // The package is optional on a test machine, so its absence skips the test instead of failing
  // it.
  if (!std::filesystem::exists(folder))
    GTEST_SKIP() << "glabels-data is not installed (bash tools/deps.sh test installs it)";
  ProductCatalogue catalogue = ReadProductCatalogue({folder});
  EXPECT_EQ(catalogue.problems, std::vector<std::string>{});
  EXPECT_GT(catalogue.products.size(), 1000u);
  std::string error;
  // An equivalent of Avery 7165, in millimetres; a Letter product in inches.
  std::optional<SheetGeometry> l7165 = FindProductSheet(catalogue, "Avery L7165", error);
  ASSERT_TRUE(l7165) << error;
  // Half of the last digit given: figures rounded to 0.01 mm may be off by up to 0.005.
  ExpectFigures(
      *l7165, {"Avery L7165", kA4Width, kA4Height, 2, 4, 99.06, 67.73, 13.04, 4.67, 101.64, 67.73},
      0.005);
  std::optional<SheetGeometry> letter = FindProductSheet(catalogue, "avery 5163", error);
  ASSERT_TRUE(letter) << error;
  EXPECT_EQ(letter->columns * letter->rows, 10);
  EXPECT_NEAR(letter->labelWidth, 101.6, kMm);
  // gLabels' Zweckform 3475 runs 0.15 mm off the page; the built-in one keeps the maker's figures.
  std::optional<SheetGeometry> zweckform = FindProductSheet(catalogue, "Zweckform 3475", error);
  ASSERT_TRUE(zweckform) << error;
  EXPECT_EQ(zweckform->name, "3475");
  // --sheet list=avery: Avery's built-in sheets, then every product that names Avery.
  std::string problems;
  std::string list = SheetListWithProducts("avery", {folder}, problems);
  EXPECT_EQ(problems, "");
  // The line break before the number and the blank after it tie the search to the start of a row,
  // so a longer number or one inside a description does not match.
  EXPECT_EQ(list.find("\n3475 "), std::string::npos) << list;
  std::size_t products = list.find("gLabels' label products");
  // The position must be valid before it is used: the built-in sheets are expected before it, and
  // the rows are searched for after it.
  ASSERT_NE(products, std::string::npos) << list;
  for (std::string_view sheet : {"\nL7160 ", "\nL7163 ", "\n5160 "})
    EXPECT_LT(list.find(sheet), products) << sheet;
  EXPECT_NE(list.find("    Avery L7165: Address Labels (A4), as Avery 7165\n"), std::string::npos);
  std::size_t lines = 0;
  // Starts on the row after the product table's heading and moves on by line breaks. It relies on
  // the list ending with a line break, since npos + 1 would be 0 and begin again at the top.
  for (std::size_t start = list.find('\n', list.find("Product\n", products)) + 1;
       start < list.size(); start = list.find('\n', start) + 1) {
    std::string_view line = std::string_view(list).substr(start, list.find('\n', start) - start);
    EXPECT_TRUE(ContainsIgnoringAsciiCase(line, "avery")) << line;
    ++lines;
  }
  // Also shows that the loop above really ran over rows; with none, its checks would have passed
  // unnoticed.
  EXPECT_GT(lines, 300u);
  // Every product fits its page, row by row, with its places apart.
  for (const LabelProduct& product : catalogue.products) {
    const SheetGeometry& s = product.sheet;
    // Places count from 0, so the last is the page's count less one. On a 2 x 4 sheet that is
    // place 7.
    SheetPoint last = PlaceCorner(s, PlacesPerPage(s) - 1);
    // A whole millimetre is allowed here, far more than for the figures checked above, because
    // these are the installed templates' own measures and some may run slightly over the edge.
    EXPECT_LE(last.x + s.labelWidth, s.pageWidth + 1) << s.name;
    EXPECT_LE(last.y + s.labelHeight, s.pageHeight + 1) << s.name;
  }
}

}  // namespace
}  // namespace torven
