// Labels of several contacts, the manager on the call line and the greeting's card request, for
// every shape: lines, line ends and widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/label_layout.h"
#include "model/label_sizes.h"
#include "support/sample_label.h"

namespace torven::testing {
namespace {

// The printed lines of label text: split at the line ends, the overstrike's pieces apart.
std::vector<std::string> PrintedPieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      // Only a CR closes a piece. The LF after it just clears the empty piece, so a CR LF gives
      // one piece, and A, CR, B, CR, LF gives A and B.
      if (c == '\r') pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // Text behind the last CR is not returned; nothing is lost as long as the label ends in a line
  // end.
  return pieces;
}

std::size_t CountOf(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// Contacts with their fields as wide as the form allows.
std::vector<LabelContact> WideContacts(std::size_t count) {
  // The order is date, time, band, mode, report. The date differs from the sample label's own, so
  // counting it counts contact lines.
  return std::vector<LabelContact>(count, LabelContact{"28-02-24", "2359", "1296", "RTTY", "599"});
}

// A span owns nothing, so the caller's contacts must live until the label has been written.
LabelContent Grouped(std::span<const LabelContact> contacts) {
  LabelContent content = kSampleLabel;
  content.HisCall = "VP2V/DL1ABC";
  content.Manager = "W3HNK";
  // This greeting takes 14 + 8 + 3 + 6 = 31 characters. With PSE QSL it is 39, which fits 40 but
  // not the 37 that size F has behind its margin, so the request may be shortened there.
  content.OwnName = "MAXIMILI";
  content.OwnCall = "PA3XYZ";
  content.Request = CardRequest::kPlease;
  content.Contacts = contacts;
  return content;
}

struct ShapeCase {
  LabelShape shape;
  // CR LF pairs in the whole label, blank lines included; for size F this is its number of rows.
  std::size_t lineEnds;
  // The most contact lines the label can take, or 1 where it can print just a single contact.
  std::size_t capacity;
};

// The capacity is what the other lines leave. Ten rows of size F lose 5 to the call, the heading,
// the joined rig line, the greeting and the closing blank, and hold 5 contacts. Eleven rows split
// the rig line and add a blank after the call, so they lose 7 and hold only 4. Five rows leave
// none, yet the capacity stays 1.
const ShapeCase kShapes[] = {
    {{kSizeA, 8}, 8, 2},    {{kSizeB, 8}, 12, 5},   {{kSizeC, 8}, 8, 3},
    {{kSizeD, 8}, 12, 5},   {{kSizeE, 8}, 16, 9},   {{kSizeC, 8, 1}, 8, 3},
    {{kSizeF, 5}, 5, 1},    {{kSizeF, 6}, 6, 1},    {{kSizeF, 7}, 7, 2},
    {{kSizeF, 10}, 10, 5},  {{kSizeF, 11}, 11, 4},  {{kSizeF, 15}, 15, 8},
    {{kSizeF, 16}, 16, 9},  {{kSizeF, 20}, 20, 13}, {{kSizeF, 20, 1}, 20, 13},
    {{kSizeF, 8, 1}, 8, 3},
};

TEST(GroupedLabelTest, EveryShapeKeepsItsLineEndsAndWidthAndHoldsItsCapacity) {
  for (const ShapeCase& c : kShapes) {
    const LabelShape& shape = c.shape;
    SCOPED_TRACE(::testing::Message() << "size " << int(shape.LabelSize) << " rows "
                                      << int(shape.UserRows) << " font " << int(shape.UserFont));
    EXPECT_EQ(LabelCapacity(shape), c.capacity);
    // Beyond what the label holds, the label still writes only what it holds.
    for (std::size_t count : {std::size_t{2}, c.capacity, c.capacity + 3}) {
      // A named vector, so that the contacts outlive the content that refers to them.
      std::vector<LabelContact> contacts = WideContacts(count);
      std::string text = WriteLabel(Grouped(contacts), shape);
      // The number of contacts must not change the length of the label: unused lines come out
      // blank.
      EXPECT_EQ(CountOf(text, "\r\n"), c.lineEnds);
      for (const std::string& piece : PrintedPieces(text))
        EXPECT_LE(piece.size(), LabelWidth(shape)) << piece;
      EXPECT_NE(text.find("Vy 73 & GL de MAXIMILI - PA3XYZ"), std::string::npos);
      EXPECT_NE(text.find("DIPOLE"), std::string::npos);
      // With a capacity of 5 the counts 2, 5 and 8 write 2, 5 and 5 lines. A shape of capacity 1
      // prints the single label from the content's own fields, so the contacts' date does not
      // appear at all.
      std::size_t written = c.capacity < 2 ? 0 : std::min(count, c.capacity);
      EXPECT_EQ(CountOf(text, "28-02-24"), written);
      EXPECT_EQ(CountOf(text, "Confirming 2-way contacts"), written > 0 ? 1u : 0u);
      // A label of several contacts leaves a blank line at its end.
      EXPECT_TRUE(written == 0 || text.ends_with("\r\n\r\n"));
    }
  }
}

TEST(GroupedLabelTest, ContactLinesTakeThePlaceOfModeAndTimeInAlignedColumns) {
  // Bands and modes of different lengths show the padding of the columns; the last contact has no
  // report, and its line must end at the mode without trailing blanks.
  const LabelContact contacts[] = {{"02-03-24", "0905", "7", "CW", "599"},
                                   {"12-03-24", "1405", "144", "SSB", "59"},
                                   {"13-03-24", "2210", "14", "FT8", ""}};
  LabelContent content = kSampleLabel;
  content.Contacts = contacts;
  const std::string call =
      "To radio :      DL1ABC\r                DL1ABC\r                DL1ABC\r\n";
  // Three contacts are the capacity of size C: call, heading, three lines, rig, greeting and one
  // blank make its 8 line ends.
  EXPECT_EQ(WriteLabel(content, {kSizeC, 8}), call +
                                                  "Confirming 2-way contacts\r\n"
                                                  "02-03-24  0905Z  7Mc    CW   599\r\n"
                                                  "12-03-24  1405Z  144Mc  SSB  59\r\n"
                                                  "13-03-24  2210Z  14Mc   FT8\r\n"
                                                  "RIG: IC-735 ANT: DIPOLE\r\n"
                                                  "Vy 73 & GL de PETER - PA3XYZ\r\n"
                                                  "\r\n");
  // Size E has room to spare: nine lines are used, the blank after the call among them, and seven
  // blank ones fill it up to 16.
  EXPECT_EQ(WriteLabel(content, {kSizeE, 8}), call +
                                                  "\r\n"
                                                  "Confirming 2-way contacts\r\n"
                                                  "02-03-24  0905Z  7Mc    CW   599\r\n"
                                                  "12-03-24  1405Z  144Mc  SSB  59\r\n"
                                                  "13-03-24  2210Z  14Mc   FT8\r\n"
                                                  "RIG :  IC-735\r\nANT :  DIPOLE\r\n"
                                                  "Vy 73 & GL de PETER - PA3XYZ\r\n"
                                                  "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  // Size F: behind the margin, the blank line after the call kept.
  EXPECT_EQ(MarginedLines(content, LabelShape{kSizeF, 12}),
            (std::vector<std::string>{
                "   To radio :      DL1ABC", "", "   Confirming 2-way contacts",
                "   02-03-24  0905Z  7Mc    CW   599", "   12-03-24  1405Z  144Mc  SSB  59",
                "   13-03-24  2210Z  14Mc   FT8", "   RIG :  IC-735", "   ANT :  DIPOLE",
                "   Vy 73 & GL de PETER - PA3XYZ"}));
}

TEST(GroupedLabelTest, OneContactOrAShapeOfCapacityOnePrintsTheSingleLabel) {
  // The same figures as the sample label prints, so the two texts can be compared whole.
  const LabelContact one[] = {{"12-03-94", "1405", "14", "SSB", "59"}};
  LabelContent content = kSampleLabel;
  content.Contacts = one;
  EXPECT_EQ(WriteLabel(content, {kSizeA, 8}), WriteLabel(kSampleLabel, {kSizeA, 8}));
  std::vector<LabelContact> two = WideContacts(2);
  content.Contacts = two;
  // Six rows hold one contact, so both contacts are ignored and the label shows the sample's own
  // fields.
  EXPECT_EQ(WriteLabel(content, {kSizeF, 6}), WriteLabel(kSampleLabel, {kSizeF, 6}));
  EXPECT_FALSE(ConfirmsSeveral(content, {kSizeF, 6}));
  // One row more raises the capacity to 2, and the same content becomes a label of several
  // contacts.
  EXPECT_TRUE(ConfirmsSeveral(content, {kSizeF, 7}));
}

TEST(GroupedLabelTest, TheManagerFollowsTheCallOnceAndOnlyTheCallIsOverstruck) {
  LabelContent content = kSampleLabel;
  content.Manager = "W3HNK";
  // The two further strikes repeat the call at its column, behind 16 blanks, without the manager.
  EXPECT_TRUE(WriteLabel(content, {kSizeB, 8})
                  .starts_with("To radio :      DL1ABC via W3HNK\r                DL1ABC\r"
                               "                DL1ABC\r\n\r\n"));
  EXPECT_EQ(MarginedLines(content, LabelShape{kSizeF, 8}).front(),
            "   To radio :      DL1ABC via W3HNK");
  // Too wide for the line: the blanks before the call close up, under the overstrike too.
  content.HisCall = "VP2V/DL1ABC";
  content.Manager = "VP2V/W3HNK";
  // With the usual six blanks the line would take 10 + 6 + 26 = 42 characters; four blanks bring
  // it to the 40 of the standard font. The overstrikes then start at column 14, or they would miss
  // the call.
  EXPECT_TRUE(WriteLabel(content, {kSizeC, 8})
                  .starts_with("To radio :    VP2V/DL1ABC via VP2V/W3HNK\r              VP2V/"
                               "DL1ABC\r              VP2V/DL1ABC\r\n"));
  // The condensed font has room for the 42 characters, so the blanks stay.
  EXPECT_TRUE(WriteLabel(content, {kSizeC, 8, 1}).starts_with("To radio :      VP2V/DL1ABC via"));
  // Behind the margin 37 characters are left: 10 + 1 + 26, so a single blank remains.
  EXPECT_EQ(MarginedLines(content, LabelShape{kSizeF, 8}).front(),
            "   To radio : VP2V/DL1ABC via VP2V/W3HNK");
}

TEST(GroupedLabelTest, TheRequestFollowsTheGreetingShortWhenTheFullOneIsTooWide) {
  // One character decides: PA3XYZ/ with TNX QSL makes 40, PA3XYZ/P would make 41 and drops to TNX.
  // When even the short form is too wide, the request is left out and the greeting stays whole.
  struct {
    CardRequest request;
    std::string_view name, call;
    LabelShape shape;
    std::string greeting;
  } const cases[] = {
      {CardRequest::kPlease,
       "PETER",
       "PA3XYZ",
       {kSizeC, 8},
       "Vy 73 & GL de PETER - PA3XYZ PSE QSL"},
      {CardRequest::kThanks,
       "PETER",
       "PA3XYZ",
       {kSizeA, 8},
       "Vy 73 & GL de PETER - PA3XYZ TNX QSL"},
      // 40 characters with the full request: just fits the standard font.
      {CardRequest::kThanks,
       "MAXIMILI",
       "PA3XYZ/",
       {kSizeC, 8},
       "Vy 73 & GL de MAXIMILI - PA3XYZ/ TNX QSL"},
      {CardRequest::kThanks,
       "MAXIMILI",
       "PA3XYZ/P",
       {kSizeC, 8},
       "Vy 73 & GL de MAXIMILI - PA3XYZ/P TNX"},
      {CardRequest::kPlease,
       "MAXIMILI",
       "PA3XYZ/P",
       {kSizeC, 8, 1},
       "Vy 73 & GL de MAXIMILI - PA3XYZ/P PSE QSL"},
      // Size F's margin counts: 37 characters behind it.
      {CardRequest::kPlease,
       "MAXIMILI",
       "PA3XYZ",
       {kSizeF, 8},
       "Vy 73 & GL de MAXIMILI - PA3XYZ PSE"},
      {CardRequest::kPlease,
       "MAXIMILI",
       "VP2V/PA3XYZ/P",
       {kSizeF, 8},
       "Vy 73 & GL de MAXIMILI - VP2V/PA3XYZ/P"},
  };
  for (const auto& c : cases) {
    LabelContent content = kSampleLabel;
    content.Request = c.request;
    content.OwnName = c.name;
    content.OwnCall = c.call;
    std::vector<std::string> lines = MarginedLines(content, c.shape);
    // MarginedLines puts three blanks before the text for the fixed sizes as well, and its last
    // line is the greeting because it adds no blank lines at the end.
    std::string greeting = lines.back().substr(3);
    EXPECT_EQ(greeting, c.greeting);
    if (c.shape.LabelSize < kSizeF) {
      // The line end is part of the search, so a greeting with a longer request than expected does
      // not pass.
      EXPECT_NE(WriteLabel(content, c.shape).find(c.greeting + "\r\n"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace torven::testing
