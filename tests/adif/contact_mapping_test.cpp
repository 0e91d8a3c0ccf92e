// From a record to the form's six fields: one row per rule, and the band and mode columns.
#include "adif/contact_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif/band_figure.h"
#include "adif/mode_name.h"
#include "adif_text.h"

namespace torven::testing {
namespace {

using adif::MappedContact;
using adif::MapToContact;

// One record and what the mapping must make of it. A row expects either an entry or a problem, and
// problem alone decides which: rows that expect a refusal leave entry as {} and it is not looked
// at.
struct Row {
  const char* rule;
  // Owned by the row, so nothing depends on the temporary field lists the text was built from.
  std::string record;   // ADIF text of one record
  // In the order call, date DDMMYY, time HHMM, band, mode, report. Band, mode and report are ""
  // where the record gives nothing usable, which is no problem in itself.
  ContactEntry entry;   // when problem is empty
  // A fragment is enough, as it is searched for in the message: "is no date" matches the text that
  // goes on to quote the format. An empty string means the record must map.
  std::string problem;  // a part of the problem's text, or ""
};

// Lengths are counted in bytes, so "DLØABC" is written as CALL:7, its Ø taking two. A value with a
// NUL inside needs a string_view of explicit length, as in the "W1\0AW" row, or it would end at
// the NUL.
std::string With(std::initializer_list<Field> fields) {
  return AdifRecordText(fields);
}

// Code page 437 0x9A is Ü.
const std::vector<Row> kRows = {
    {"all six fields",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"FREQ", "14.0755"},
           {"MODE", "SSB"},
           {"RST_SENT", "59"}}),
     {"W1AW", "150324", "1423", "14", "SSB", "59"},
     ""},
    {"call in upper case, blanks trimmed",
     With({{"CALL", " dl1abc/p "}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {"DL1ABC/P", "150324", "1423", "", "", ""},
     ""},
    {"slashed zero read as 0",
     With({{"CALL", "DLØABC"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {"DL0ABC", "150324", "1423", "", "", ""},
     ""},
    {"small slashed zero read as 0",
     With({{"CALL", "oz1øø"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {"OZ100", "150324", "1423", "", "", ""},
     ""},
    {"a letter of code page 437 in the call",
     With({{"CALL", "Ü1AB"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {"\x9A"
      "1AB",
      "150324", "1423", "", "", ""},
     ""},
    {"a NUL in the call",
     With({{"CALL", std::string_view("W1\0AW", 5)}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {},
     "CALL \"W1?AW\" holds a control character"},
    {"an escape in the call",
     With({{"CALL", "W1AW\x1B[2J"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {},
     "holds a control character"},
    {"a C1 control in the call",
     With({{"CALL", "W1\xC2\x85W"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {},
     "holds a control character"},
    {"DEL in the call",
     With({{"CALL", "W1AW\x7F"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {},
     "holds a control character"},
    {"a call of 13 characters is kept",
     With({{"CALL", "VK9/DL1ABC/MM"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {"VK9/DL1ABC/MM", "150324", "1423", "", "", ""},
     ""},
    {"a longer call is left out, never cut",
     With({{"CALL", "VK9/DL1ABC/MM2"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {},
     "CALL \"VK9/DL1ABC/MM2\" is longer than 13 characters"},
    {"a call a label cannot show",
     With({{"CALL", "SP3\u0141"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {},
     "holds a character a label cannot show"},
    {"no call", With({{"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}), {}, "no CALL"},
    {"a blank call",
     With({{"CALL", "  "}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}}),
     {},
     "no CALL"},
    {"date YYYYMMDD to DDMMYY, a leap day",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240229"}, {"TIME_ON", "1423"}}),
     {"W1AW", "290224", "1423", "", "", ""},
     ""},
    {"no such day",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20230229"}, {"TIME_ON", "1423"}}),
     {},
     "QSO_DATE \"20230229\" is no date YYYYMMDD"},
    {"a year before 1930",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "19291231"}, {"TIME_ON", "1423"}}),
     {},
     "is no date"},
    {"a short date",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "240315"}, {"TIME_ON", "1423"}}),
     {},
     "is no date"},
    {"no date", With({{"CALL", "W1AW"}, {"TIME_ON", "1423"}}), {}, "no QSO_DATE"},
    {"time HHMMSS to HHMM",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "235959"}}),
     {"W1AW", "150324", "2359", "", "", ""},
     ""},
    {"no such time",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "2460"}}),
     {},
     "TIME_ON \"2460\" is no time HHMM or HHMMSS"},
    {"a time of five digits",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "14230"}}),
     {},
     "is no time"},
    {"no time", With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}}), {}, "no TIME_ON"},
    {"band from FREQ before BAND",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"BAND", "40m"},
           {"FREQ", "3.790"}}),
     {"W1AW", "150324", "1423", "3.7", "", ""},
     ""},
    {"band from BAND without FREQ, any case",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"BAND", "20M"}}),
     {"W1AW", "150324", "1423", "14", "", ""},
     ""},
    {"band from BAND when FREQ is no number",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"BAND", "70cm"},
           {"FREQ", "n/a"}}),
     {"W1AW", "150324", "1423", "432", "", ""},
     ""},
    {"band from 10 GHz in its short form",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"BAND", "3cm"}}),
     {"W1AW", "150324", "1423", "10G", "", ""},
     ""},
    {"a band in metres without its unit",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"BAND", "160"}}),
     {"W1AW", "150324", "1423", "1.8", "", ""},
     ""},
    {"a band in metres with a point, without its unit",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"BAND", " 1.25 "}}),
     {"W1AW", "150324", "1423", "222", "", ""},
     ""},
    {"a figure of no band in metres stays empty",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"BAND", "70"}}),
     {"W1AW", "150324", "1423", "", "", ""},
     ""},
    {"a band in millimetres is not read as metres",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"BAND", "6m"}}),
     {"W1AW", "150324", "1423", "50", "", ""},
     ""},
    {"an unknown band stays empty",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"BAND", "11m"}}),
     {"W1AW", "150324", "1423", "", "", ""},
     ""},
    {"a short submode",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"MODE", "MFSK"},
           {"SUBMODE", "FT4"}}),
     {"W1AW", "150324", "1423", "", "FT4", ""},
     ""},
    {"a sideband submode is SSB",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"MODE", "SSB"},
           {"SUBMODE", "USB"}}),
     {"W1AW", "150324", "1423", "", "SSB", ""},
     ""},
    {"an old sideband mode is SSB",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"MODE", "lsb"}}),
     {"W1AW", "150324", "1423", "", "SSB", ""},
     ""},
    {"a long submode gives way to the mode",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"MODE", "OLIVIA"},
           {"SUBMODE", "OLIVIA 8/250"}}),
     {"W1AW", "150324", "1423", "", "OLIVIA", ""},
     ""},
    {"a long mode takes its short form",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"MODE", "DIGITALVOICE"}}),
     {"W1AW", "150324", "1423", "", "DV", ""},
     ""},
    {"the report given, trimmed",
     With({{"CALL", "W1AW"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1423"}, {"RST_SENT", " -12 "}}),
     {"W1AW", "150324", "1423", "", "", "-12"},
     ""},
    {"the PC's glyph of a control byte is no code in a mode or a report",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"MODE", "SS\u2190C"},
           {"RST_SENT", "5\u2665"}}),
     {"W1AW", "150324", "1423", "", "SS?C", "5?"},
     ""},
    {"a report of more than three characters keeps its first three",
     With({{"CALL", "W1AW"},
           {"QSO_DATE", "20240315"},
           {"TIME_ON", "1423"},
           {"RST_SENT", "599 001"}}),
     {"W1AW", "150324", "1423", "", "", "599"},
     ""},
};

TEST(ContactMappingTest, OneRowPerRule) {
  for (const Row& row : kRows) {
    // Names the rule in each failure message, as all rows share the same few checks.
    SCOPED_TRACE(row.rule);
    // The row's text goes through the real reader first, so a row covers the path from ADIF bytes
    // to the form's fields and not the mapping alone.
    MappedContact mapped = MapToContact(OnlyRecordFields(row.record));
    if (row.problem.empty()) {
      // Must stop the test, as the next line dereferences the entry. The problem text then tells
      // why a record that should map was refused.
      ASSERT_TRUE(mapped.entry.has_value()) << mapped.problem;
      // The entry is compared whole, so a row that leaves out BAND, MODE or RST_SENT also checks
      // that these fields stay empty.
      EXPECT_EQ(*mapped.entry, row.entry);
    } else {
      // A refused record gives no entry at all, rather than one with the bad field blanked or
      // shortened: a call of 14 characters is refused, not cut to 13.
      EXPECT_FALSE(mapped.entry.has_value());
      EXPECT_NE(mapped.problem.find(row.problem), std::string::npos) << mapped.problem;
    }
  }
}

// What a card that is sent must show: a call sign, a band and a mode; the mapping alone leaves
// band and mode empty.
TEST(ContactMappingTest, ACardToSendNeedsACallSignABandAndAMode) {
  struct Case {
    // The list does not own its fields. The array behind it lives as long as cases, because the
    // braces below initialise the struct directly; a list copied out of cases must not outlive
    // them.
    std::initializer_list<Field> extra;  // besides QSO_DATE and TIME_ON
    // Compared whole, unlike the fragments of kRows; "" means that the card can be sent.
    std::string reason;
  };
  // The reasons keep apart a field that is missing or blank ("no BAND or FREQ") and one whose
  // value names no band ("no band in BAND \"11m\""), and they quote only the fields the record
  // has.
  const Case cases[] = {
      {{{"CALL", "W1AW"}, {"BAND", "20m"}, {"MODE", "CW"}}, ""},
      {{{"CALL", "W1AW/P"}, {"FREQ", "7.012"}, {"SUBMODE", "FT8"}}, ""},
      {{{"CALL", "W1AW"}, {"BAND", "20"}, {"MODE", "CW"}}, ""},
      {{{"CALL", "w"}, {"BAND", "20m"}, {"MODE", "CW"}}, "CALL \"w\" is no call sign"},
      {{{"CALL", "DL2"}, {"BAND", "20m"}, {"MODE", "CW"}}, "CALL \"DL2\" is no call sign"},
      {{{"CALL", "W1AW"}, {"MODE", "CW"}}, "no BAND or FREQ"},
      {{{"CALL", "W1AW"}, {"BAND", " "}, {"MODE", "CW"}}, "no BAND or FREQ"},
      {{{"CALL", "W1AW"}, {"BAND", "11m"}, {"MODE", "CW"}}, "no band in BAND \"11m\""},
      {{{"CALL", "W1AW"}, {"FREQ", "n/a"}, {"BAND", "11m"}, {"MODE", "CW"}},
       R"(no band in FREQ "n/a" or BAND "11m")"},
      {{{"CALL", "W1AW"}, {"BAND", "20m"}}, "no MODE"},
      {{{"CALL", "W1AW"}, {"BAND", "20m"}, {"MODE", "  "}}, "no MODE"},
  };
  for (const Case& c : cases) {
    // The date and time go in front because AdifRecordText closes the record with <EOR>; put after
    // it, they would fall outside the record. The 8 and 4 are the byte lengths of the two values.
    std::string text = "<QSO_DATE:8>20240315 <TIME_ON:4>1423 " + AdifRecordText(c.extra);
    SCOPED_TRACE(text);
    adif::AdifFields fields = OnlyRecordFields(text);
    MappedContact mapped = MapToContact(fields);
    // Even the cases that cannot be sent must map: a lacking band or mode, or a call such as
    // "DL2", is left for UnsendableReason to report.
    ASSERT_TRUE(mapped.entry.has_value()) << mapped.problem;
    // The fields are needed beside the entry. A missing BAND and BAND "11m" both leave the entry's
    // band empty, yet their reasons differ, and the call is quoted as the log wrote it, "w" and
    // not "W".
    EXPECT_EQ(adif::UnsendableReason(fields, *mapped.entry), c.reason);
  }
}

// Below 10 MHz one decimal is kept and a zero one dropped: 3.790 gives 3.7 and 7.0745 gives 7.
// From 10 MHz only whole MHz remain, from 10000 MHz whole GHz with G, and from 1000000 MHz the
// figure is in THz with T. Rounding would turn 28.999 into 29 and 9999.9 into the longer 10000.
TEST(ContactMappingTest, BandFiguresAreCutNeverRounded) {
  struct Case {
    // Text as FREQ holds it. Blanks around it, leading zeros, a missing whole part and a decimal
    // comma are accepted; a sign, a unit or a second point is not.
    const char* mhz;
    // Empty when the text gives no usable frequency, which includes zero and values too large. The
    // row of twenty nines does not even fit a 64-bit integer.
    const char* figure;
  };
  // Several rows stand just either side of a change of form: 9.99 and 14.0755, 9999.9 and 10368.1,
  // 999999 and 1000000.
  for (Case c : {Case{"1.840", "1.8"},   Case{"3.790", "3.7"},
                 Case{"7.0745", "7"},    Case{"9.99", "9.9"},
                 Case{"14.0755", "14"},  Case{"28.999", "28"},
                 Case{"144.174", "144"}, Case{"1296.2", "1296"},
                 Case{"9999.9", "9999"}, Case{"10368.1", "10G"},
                 Case{"241000", "241G"}, Case{"999999", "999G"},
                 Case{"1000000", "1T"},  Case{"7500000", "7.5T"},
                 Case{"0.1357", "0.1"},  Case{".475", "0.4"},
                 Case{"014.074", "14"},  Case{" 7 ", "7"},
                 Case{"14,074", "14"},   Case{"10000000", ""},
                 Case{"0", ""},          Case{"0.000", ""},
                 Case{"", ""},           Case{".", ""},
                 Case{"-14", ""},        Case{"1.2.3", ""},
                 Case{"14.074 MHz", ""}, Case{"99999999999999999999", ""}}) {
    EXPECT_EQ(adif::BandFigure(c.mhz), c.figure) << c.mhz;
  }
}

TEST(ContactMappingTest, EveryBandEdgeFitsTheColumn) {
  // The names are written out here, so a band added to the mapping is checked only once it is
  // added to this list too.
  for (const char* band : {"2190m", "630m", "560m",  "160m", "80m",  "60m",  "40m", "30m", "20m",
                           "17m",   "15m",  "12m",   "10m",  "8m",   "6m",   "5m",  "4m",  "2m",
                           "1.25m", "70cm", "33cm",  "23cm", "13cm", "9cm",  "6cm", "3cm", "1.25cm",
                           "6mm",   "4mm",  "2.5mm", "2mm",  "1mm",  "submm"}) {
    // The edge is text in MHz, the same form as a FREQ value, so BandFigure takes it as it comes.
    std::optional<std::string_view> edge = adif::BandLowerEdge(band);
    ASSERT_TRUE(edge.has_value()) << band;
    std::string figure = adif::BandFigure(*edge);
    // Checked apart from the length, as an empty figure would pass the limit below though it means
    // that the edge could not be read.
    EXPECT_FALSE(figure.empty()) << band;
    EXPECT_LE(figure.size(), kBandMax) << band;
  }
  // The name is found in any case, and the edge is then cut like a logged frequency.
  EXPECT_EQ(adif::BandFigure(*adif::BandLowerEdge("160M")), "1.8");
  EXPECT_EQ(adif::BandFigure(*adif::BandLowerEdge("60m")), "5");
  // An edge of 300000 MHz, which takes the G form.
  EXPECT_EQ(adif::BandFigure(*adif::BandLowerEdge("submm")), "300G");
  // An unknown name gives no value rather than an empty text, so it must be tested before the edge
  // is used.
  EXPECT_EQ(adif::BandLowerEdge("11m"), std::nullopt);
}

// Only a known band name with its unit is turned into a figure; other text comes back unchanged,
// as "14" or "10G" may already be one. So a typed "40" stays "40", whereas a BAND of "160" in a
// log is read as metres and gives 1.8.
TEST(ContactMappingTest, ABandTypedByItsNameBecomesItsCardFigure) {
  struct {
    const char* typed;
    const char* figure;
  } const cases[] = {
      {"40M", "7"},     {"40m", "7"},      {"2M", "144"}, {"70CM", "432"}, {"23cm", "1296"},
      {"160M", "1.8"},  {"80M", "3.5"},    {"6M", "50"},  {"3CM", "10G"},  {"1MM", "241G"},
      {"13cm", "2320"}, {"1.25cm", "24G"}, {"14", "14"},  {"7", "7"},      {"10G", "10G"},
      {"", ""},         {"40", "40"},      {"M", "M"},    {"11M", "11M"},  {"2.5", "2.5"},
      {"X", "X"},
  };
  // The struct has no name, so the loop needs auto.
  for (const auto& c : cases) EXPECT_EQ(adif::TypedBandFigure(c.typed), c.figure) << c.typed;
}

// A contact logged as PSK31 and one logged as PSK with submode PSK31 must give the same label and
// the same key, although their fields differ.
TEST(ContactMappingTest, ModeNamesOnTheLabelAndInTheKey) {
  // The label prints up to eight characters; the key keeps the four of earlier versions' labels.
  struct Case {
    // In any case: "ft8" comes out as FT8.
    const char* mode;
    const char* submode;
    // The submode wins if it fits eight characters, as DOMINOEX just does. "OLIVIA 8/250" has
    // twelve and gives way to its mode. A mode that is too long takes a short form, DV for
    // DIGITALVOICE, or else is cut: SOMETHINGNEWER gives SOMETHIN. Sidebands become SSB.
    const char* label;
    // A submode of more than four characters gives way to the mode here: FT4 stays, but MFSK with
    // FST4W gives MFSK. A mode that is too long has a short form, as PSK31 gives PSK, or is cut,
    // as OLIVIA gives OLIV. With no mode, the submode itself is shortened, THOR16 to THOR.
    const char* key;
  };
  for (Case c : {
           Case{"CW", "", "CW", "CW"},
           Case{"ft8", "", "FT8", "FT8"},
           Case{"MFSK", "FT4", "FT4", "FT4"},
           Case{"MFSK", "JS8", "JS8", "JS8"},
           Case{"SSB", "LSB", "SSB", "SSB"},
           Case{"USB", "", "SSB", "SSB"},
           Case{"PSK31", "", "PSK31", "PSK"},
           Case{"PSK", "PSK31", "PSK31", "PSK"},
           Case{"OLIVIA", "", "OLIVIA", "OLIV"},
           Case{"OLIVIA", "OLIVIA 8/250", "OLIVIA", "OLIV"},
           Case{"DSTAR", "", "DSTAR", "DSTA"},
           Case{"MSK144", "", "MSK144", "MSK"},
           Case{"CONTESTI", "", "CONTESTI", "CONT"},
           Case{"DOMINO", "DOMINOEX", "DOMINOEX", "DOMI"},
           Case{"MFSK", "FST4W", "FST4W", "MFSK"},
           Case{"DIGITALVOICE", "FREEDV", "FREEDV", "DV"},
           Case{"DIGITALVOICE", "", "DV", "DV"},
           Case{"SOMETHINGNEWER", "", "SOMETHIN", "SOME"},
           Case{"", "THOR16", "THOR16", "THOR"},
           Case{"", "", "", ""},
       }) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.submode);
    EXPECT_EQ(adif::LabelMode(c.mode, c.submode), c.label);
    // The key is worked out from the record's own fields and not from the label: cutting the label
    // FST4W to four would give FST4, not the MFSK expected.
    EXPECT_EQ(adif::KeyMode(c.mode, c.submode), c.key);
  }
}

}  // namespace
}  // namespace torven::testing
