// The manager taken out of QSL_VIA's free text, and the rest of a card's route.
#include "adif/card_route.h"

#include <gtest/gtest.h>

#include <string>

#include "adif/qsl_queue.h"
#include "adif_text.h"

namespace torven::testing {
namespace {

// A call standing alone is taken as the manager without any "via", but once other words stand
// around it only a call after "via" counts. So "EA5XX direct" gives nothing, while "QSL VIA:
// EA7FTR direct or bureau" gives EA7FTR. Blanks and lower case do no harm.
TEST(CardRouteTest, ManagerOutOfQslVia) {
  struct Case {
    std::string_view value;
    std::string_view manager;
  } const cases[] = {
      {"SP3PDO", "SP3PDO"},
      {" w3hnk ", "W3HNK"},
      {"Direct,BIURO OT-27, QSL via SP3PDO", "SP3PDO"},
      {"QSL VIA: EA7FTR direct or bureau", "EA7FTR"},
      {"via LoTW", ""},      // no call after via
      {"BURO", ""},          // a route, not a call
      {"direct only", ""},   //
      {"EA5XX direct", ""},  // no via: the call is not certain
      {"VK9/W6XX", "VK9/W6XX"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(adif::ManagerOfQslVia(c.value), c.manager) << "QSL_VIA " << c.value;
}

TEST(CardRouteTest, QueuedContactCarriesItsRoute) {
  // The first record gives its station call and its letter codes in lower case and its time
  // without seconds, to show them normalised. The second leaves most route fields out, to show
  // what their absence gives.
  std::string text = AdifRecordText({{"CALL", "JA1ABC"},
                                     {"QSO_DATE", "20240315"},
                                     {"TIME_ON", "2359"},
                                     {"BAND", "20m"},
                                     {"MODE", "CW"},
                                     {"QSL_VIA", "via JA1XYZ"},
                                     {"STATION_CALLSIGN", "dl1abc"},
                                     {"QSL_RCVD", "y"},
                                     {"QSL_SENT_VIA", "d"},
                                     {"DXCC", "339"}}) +
                     AdifRecordText({{"CALL", "G4AAA"},
                                     {"QSO_DATE", "20240316"},
                                     {"TIME_ON", "010203"},
                                     {"BAND", "40m"},
                                     {"MODE", "SSB"},
                                     {"DXCC", "none"}});
  adif::QslQueue queue = adif::BuildQslQueue(text, adif::ReadAdif(text), {});
  // Stops the test here, as the lines below index both contacts.
  ASSERT_EQ(queue.contacts.size(), 2u);
  const adif::CardRoute& first = queue.contacts[0].route;
  EXPECT_EQ(first.Manager(), "JA1XYZ");
  EXPECT_EQ(first.Station(), "DL1ABC");
  // The date and time as one decimal number, YYYYMMDDHHMMSS: 20240315 and 2359 with 00 for the
  // seconds the record lacks.
  EXPECT_EQ(first.when, 20240315235900u);
  EXPECT_TRUE(first.cardReceived);
  EXPECT_EQ(first.dxcc, 339);
  EXPECT_EQ(first.sentVia, 'D');
  const adif::CardRoute& second = queue.contacts[1].route;
  EXPECT_EQ(second.Manager(), "");
  EXPECT_EQ(second.when, 20240316010203u);
  EXPECT_FALSE(second.cardReceived);
  // A DXCC that is no number, here "none", reads as 0.
  EXPECT_EQ(second.dxcc, 0);
  // Without QSL_SENT_VIA the code is the zero character, not a blank or a digit.
  EXPECT_EQ(second.sentVia, 0);
}

}  // namespace
}  // namespace torven::testing
