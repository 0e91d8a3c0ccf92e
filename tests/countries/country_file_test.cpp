// Reading cty.dat: the entities and their prefixes, the lookup of calls in every form operators
// use, the prefix rule without a file, and the refusal of text that is no country file.
#include "countries/country_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "countries/call_entity.h"
#include "support/country_fixture.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

using countries::CountryFile;
using countries::EntityName;
using countries::ParseCountryFile;

// A fixture that does not parse is reported here, and an empty file is returned in place of
// reading an empty optional. The calling test then fails on its own expectations and does not
// crash.
CountryFile Fixture() {
  countries::CountryParse parse = ParseCountryFile(kCountryFixture);
  EXPECT_TRUE(parse.file) << parse.error;
  return parse.file ? std::move(*parse.file) : CountryFile{};
}

// Debian's cty.dat: nullopt where it is not installed.
std::optional<CountryFile> InstalledFile() {
  std::string path{countries::kCountryFilePath};
  if (!std::filesystem::exists(path)) return std::nullopt;
  countries::CountryLoad load = countries::LoadCountryFile(path);
  EXPECT_TRUE(load.file) << load.error;
  return std::move(load.file);
}

struct CallCase {
  std::string call;
  std::string entity;  // the primary prefix named for it
};

TEST(CountryFileTest, ReadsEachEntityWithItsPrimaryPrefixAndWhetherDxccCountsIt) {
  CountryFile file = Fixture();
  // ASSERT, because the indexes 0 and 3 below would reach outside a shorter list.
  ASSERT_EQ(file.Entities().size(), 10u);
  EXPECT_EQ(file.Entities()[0].name, "Fed. Rep. of Germany");
  EXPECT_EQ(file.Entities()[0].prefix, "DL");
  EXPECT_TRUE(file.Entities()[0].dxcc);
  // GM/S is an entity of its own in the file but does not count for DXCC, so it stays in the list
  // with dxcc false, and the lookup has to pass over it.
  EXPECT_EQ(file.Entities()[3].prefix, "GM/S");
  EXPECT_FALSE(file.Entities()[3].dxcc);
}

TEST(CountryFileTest, NamesTheEntityOfACallInEveryFormOperatorsUse) {
  CountryFile file = Fixture();
  const std::vector<CallCase> cases = {
      {"DL1ABC", "DL"},      {" dl1abc ", "DL"},  // trimmed, any case
      {"KH6ABC", "KH6"},                          // the longest prefix wins over K
      {"KH6XYZ", "K"},    // a whole call wins over any prefix, its overrides left aside
      {"KH6XYZ/P", "K"},  // and so does it without its portable suffix
      {"W6ABC", "K"},     // a prefix with every kind of override
      {"AA0XX", "K"},        {"2E0ABC", "G"},      {"7J1ABC", "JA"},
      {"W1ABC/KH6", "KH6"},  {"KH6/W1ABC", "KH6"}, {"VP2E/W1ABC", "VP2E"},
      {"W1AB/VP2E", "VP2E"}, {"KH6/W1A", "KH6"},  // of two as long, the one formed as a prefix
      {"W1ABC/P", "K"},      {"W1ABC/QRP", "K"},   {"G4XYZ/MM", "G"},
      {"G4XYZ/LH", "G"},     {"JA1ABC/6", "JA"},   {"W1ABC/6", "K"},  // a call area, not a place
      {"GM3ZET", "GM"},                        // Shetland counts for DXCC as Scotland
      {"MM0ZET/P", "GM"},    {"IT9ABC", "I"},  // and Sicily as Italy
      {"IZ5ILU/90MW", "I"},                    // a part that is no prefix is left aside
      {"IK0ABC/J", "I"},                       // and so is a place the file does not know
      {"XX1ABC", "XX"},                        // no prefix of the file: the prefix rule
  };
  for (const CallCase& c : cases) EXPECT_EQ(EntityName(&file, c.call), c.entity) << c.call;
  EXPECT_EQ(countries::EntityOfCall(file, "XX1ABC"), nullptr);
}

TEST(CountryFileTest, ThePrefixRuleTakesThePrefixPartUpToItsFirstDigit) {
  const std::vector<CallCase> cases = {
      {"DL1ABC", "DL"},     {"2E0ABC", "2E"},      {"3B8XYZ", "3B"}, {"W1ABC/KH6", "KH"},
      {"VP2E/W1ABC", "VP"}, {"JA1ABC/6", "JA"},    {"W1ABC/P", "W"}, {"F/ON4XYZ", "F"},
      {"dl1abc/qrp", "DL"}, {"IZ5ILU/90MW", "IZ"}, {"W1AW/AE", "W"}, {"", ""},
  };
  for (const CallCase& c : cases) EXPECT_EQ(EntityName(nullptr, c.call), c.entity) << c.call;
}

TEST(CountryFileTest, TextThatIsNoCountryFileIsRefusedWithItsLine) {
  const std::string germany = "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"", "no entity in it"},
      {" \r\n\n", "no entity in it"},
      {germany + "    DL,DA\n", "line 1: the prefixes of Germany are not ended by ';'"},
      {"Germany: 14: 28: EU: 51.0: -10.0: DL:\n DL;\n",
       "line 1: an entity's line needs eight fields, each ended by ':'"},
      {"<html><body>Not found</body></html>\n",
       "line 1: an entity's line needs eight fields, each ended by ':'"},
      {"Germany: x: 28: EU: 51.0: -10.0: -1.0: DL:\n DL;\n",
       "line 1: the zones of Germany are no numbers"},
      {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: *:\n DL;\n",
       "line 1: the primary prefix of Germany is no prefix"},
      {germany + "    DL,\n    DA(14;\n",
       "line 3: an override opened by '(' is empty or not closed by ')'"},
      {germany + "    DL[],DA;\n",
       "line 2: an override opened by '[' is empty or not closed by ']'"},
      {germany + "    DL,,DA;\n", "line 2: a prefix or call of Germany is empty or not one"},
      {germany + "    DL DA;\n",
       "line 2: after a prefix or call of Germany comes 'D', not ',' or ';'"},
      {germany + "    DL;\nEngland: 14: 27: EU: 52.8: 1.5: 0.0: G:\n    G,M\n",
       "line 3: the prefixes of England are not ended by ';'"},
  };
  for (const Case& c : cases) {
    countries::CountryParse parse = ParseCountryFile(c.text);
    // A refused text gives no file at all, not the entities read before the fault: in the last
    // case Germany is well formed and is still not returned.
    EXPECT_FALSE(parse.file) << c.text;
    EXPECT_EQ(parse.error, c.error) << c.text;
  }
}

// Loading has three outcomes: a file, a file that could not be read, and one that was read and
// refused. The flag refused tells the last two apart, so a caller must not take an empty file
// alone for a malformed one.
TEST(CountryFileTest, AFileThatCannotBeReadIsNotRefusedButAMalformedOneIs) {
  TempFolder folder;
  folder.Write("cty.dat", kCountryFixture);
  folder.Write("bad.dat", "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n DL\n");
  countries::CountryLoad good = countries::LoadCountryFile((folder.Path() / "cty.dat").string());
  ASSERT_TRUE(good.file) << good.error;
  EXPECT_EQ(EntityName(&*good.file, "JA1ABC"), "JA");

  std::string missing = (folder.Path() / "missing.dat").string();
  countries::CountryLoad none = countries::LoadCountryFile(missing);
  // Neither flag is set, and the error is the path followed by the system's reason.
  EXPECT_FALSE(none.file || none.refused);
  EXPECT_EQ(none.error, missing + ": No such file or directory");
  // A folder exists and yet cannot be read as a file, so it counts with the missing file and not
  // with the malformed one.
  countries::CountryLoad folderLoad = countries::LoadCountryFile(folder.Path().string());
  EXPECT_FALSE(folderLoad.file || folderLoad.refused);

  std::string badPath = (folder.Path() / "bad.dat").string();
  countries::CountryLoad bad = countries::LoadCountryFile(badPath);
  EXPECT_TRUE(bad.refused);
  EXPECT_FALSE(bad.file);
  // The parser's text is kept whole, with its line number, behind the path.
  EXPECT_EQ(bad.error,
            badPath + " is no country file: line 1: the prefixes of Germany are not ended by ';'");
}

TEST(CountryFileTest, TheInstalledFileOfHamradioFilesNamesTheCommonEntities) {
  std::optional<CountryFile> load = InstalledFile();
  if (!load) GTEST_SKIP() << countries::kCountryFilePath << " is not installed (hamradio-files)";
  EXPECT_GT(load->Entities().size(), 300u);
  const std::vector<CallCase> cases = {
      {"DL1ABC", "DL"}, {"G4ABC", "G"},       {"GM4ABC", "GM"},       {"JA1ABC", "JA"},
      {"K1ABC", "K"},   {"W6XYZ", "K"},       {"AA1AA", "K"},         {"KH6ABC", "KH6"},
      {"IT9ABC", "I"},  {"W1ABC/KH6", "KH6"}, {"VP2E/W1ABC", "VP2E"}, {"DL1ABC/P", "DL"},
      {"F5ABC", "F"},   {"VK2ABC", "VK"},
  };
  for (const CallCase& c : cases) EXPECT_EQ(EntityName(&*load, c.call), c.entity) << c.call;
}

TEST(CountryFileTest, TheCallAreaIsTheDigitOfThePartThatTellsTheEntity) {
  struct Case {
    std::string call;
    char area;
  };
  const std::vector<Case> cases = {
      {"K1ZZ", '1'},       {"W1AW", '1'},     {"K2AA", '2'},      {"2E0ABC", '0'},
      {"3B8ABC", '8'},     {"VE3XYZ", '3'},   {"W1ABC/6", '6'},   {"W1ABC/KH6", '6'},
      {"VP2E/W1ABC", '2'}, {"JA1ABC/P", '1'}, {"F/ON4XYZ", '\0'}, {"", '\0'},
  };
  for (const Case& c : cases) EXPECT_EQ(countries::CallArea(c.call), c.area) << c.call;
}

TEST(CountryFileTest, TheBureausRulesHoldOnTopOfTheInstalledFile) {
  std::optional<CountryFile> file = InstalledFile();
  if (!file) GTEST_SKIP() << countries::kCountryFilePath << " is not installed (hamradio-files)";
  const std::vector<CallCase> cases = {
      {"KG4AB", "KG4"},     {"KG4AB/P", "KG4"},  // KG4 and two letters is Guantanamo Bay
      {"W1ABC/KG4", "KG4"}, {"KG4/W1ABC", "KG4"},
      {"KG4ERR", "K"},      {"KG4A", "K"},  // any other KG4 call is the US
      {"KG4ERR/4", "K"},    {"KG4AB/5", "K"},
      {"KG4A1", "K"},       {"4U1A", "OE"},
      {"C7A", "OE"},  // the Vienna International Centre: Austria's
      {"4U1VIC", "OE"},     {"4U1A/P", "OE"},
      {"4U1ITU", "4U1I"},  // Geneva's is an entity of its own
      {"IZ5ILU/90MW", "I"}, {"DL1ABC/AWARD", "DL"},
      {"W1AW/AE", "K"},     {"DL1ABC/OE2", "OE"},
      {"ON4XYZ/F", "F"},    {"IT9ABC", "I"},
      {"IT9CHU/J", "I"},    {"IG9ABC", "I"},   // Sicily, African Italy
      {"GM3ZET", "GM"},     {"2M0BDR", "GM"},  // Shetland
      {"JW5RIA", "JW"},                        // Bear Island
      {"TA1ABC", "TA"},     {"YM1XX", "TA"},   // European Turkey
  };
  for (const CallCase& c : cases) EXPECT_EQ(EntityName(&*file, c.call), c.entity) << c.call;
  // Every entity DXCC does not count goes to a bureau that DXCC does.
  for (const countries::CountryEntity& entity : file->Entities()) {
    const countries::CountryEntity* bureau = countries::BureauEntity(*file, entity);
    EXPECT_TRUE(bureau != nullptr && bureau->dxcc) << entity.name;
  }
}

}  // namespace
}  // namespace torven::testing
