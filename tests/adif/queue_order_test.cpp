// The queue in the order of the log, by call and for the bureau, with the bureau's entities named
// from the DXCC field, the country file or the prefix rule, and the bundles counted.
#include "adif/queue_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif/bureau_bundles.h"
#include "adif_text.h"
#include "support/country_fixture.h"

namespace torven::testing {
namespace {

using adif::QslQueue;
using adif::QueueOrder;

// A queued contact of call on day at time on 20m CW, with the fields of extra.
std::string Record(std::string_view call, std::string_view day, std::string_view time,
                   std::initializer_list<Field> extra = {}) {
  std::string text = AdifRecordText(
      {{"CALL", call}, {"QSO_DATE", day}, {"TIME_ON", time}, {"BAND", "20m"}, {"MODE", "CW"}});
  text.resize(text.size() - std::string_view("<EOR>\n").size());
  for (const auto& [name, value] : extra)
    text += "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" +
            std::string(value) + " ";
  return text + "<EOR>\n";
}

QslQueue Queue(const std::string& text) {
  return adif::BuildQslQueue(text, adif::ReadAdif(text), {});
}

// Each contact as "record:call".
std::vector<std::string> Order(const QslQueue& queue) {
  std::vector<std::string> shown;
  for (const adif::QueuedContact& contact : queue.contacts)
    shown.push_back(std::to_string(contact.record) + ":" + contact.Entry().HisCall);
  return shown;
}

// The bundle line of every contact in the queue's order.
std::string Bundles(const QslQueue& queue, const adif::BureauNames& names) {
  std::vector<std::string> entities;
  for (const adif::QueuedContact& contact : queue.contacts) entities.push_back(names.Of(contact));
  return adif::BundleLine(entities);
}

countries::CountryFile Fixture() {
  countries::CountryParse parse = countries::ParseCountryFile(kCountryFixture);
  EXPECT_TRUE(parse.file) << parse.error;
  return parse.file ? std::move(*parse.file) : countries::CountryFile{};
}

TEST(QueueOrderTest, ByCallTheCardsDestinationThenDateAndTimeTheLogsOrderAmongEquals) {
  const std::string log =
      Record("G4XYZ", "20240301", "1200") + Record("DL1ABC", "20240302", "0900") +
      Record("3B8ABC", "20240301", "0800", {{"QSL_VIA", "Direct or via DL5XYZ"}}) +
      Record("dl1abc", "20240301", "1000") +
      AdifRecordText({{"CALL", "DL1ABC"},  // another contact with the same key
                      {"QSO_DATE", "20240301"},
                      {"TIME_ON", "1000"},
                      {"BAND", "40m"},
                      {"MODE", "CW"}});
  QslQueue queue = Queue(log);
  adif::OrderQueue(queue, QueueOrder::kLog, nullptr);
  EXPECT_EQ(Order(queue),
            (std::vector<std::string>{"0:G4XYZ", "1:DL1ABC", "2:3B8ABC", "3:DL1ABC", "4:DL1ABC"}));
  adif::OrderQueue(queue, QueueOrder::kByCall, nullptr);
  EXPECT_EQ(Order(queue),
            (std::vector<std::string>{"3:DL1ABC", "4:DL1ABC", "1:DL1ABC", "2:3B8ABC", "0:G4XYZ"}));
}

TEST(QueueOrderTest, TheDxccNumberMakesOneEntityNamedAfterItsFirstCard) {
  // Without a country file the prefix rule would call them W, K and AA: the number joins them.
  const std::string log =
      Record("W1XYZ", "20240301", "1000", {{"DXCC", "291"}}) +
      Record("G4XYZ", "20240301", "1001") +  // no number: its call's prefix
      Record("K1ABC", "20240301", "1002", {{"DXCC", "291"}}) +
      Record("DL1ABC", "20240301", "1003", {{"DXCC", "230"}}) +
      Record("AA1AA", "20240301", "1004", {{"DXCC", "291"}}) +
      Record("DJ2XX", "20240301", "1005", {{"DXCC", "230"}}) +
      // To a manager: the number is the worked station's, the card goes to DL5XYZ's bureau.
      Record("3B8ABC", "20240301", "1006", {{"DXCC", "165"}, {"QSL_VIA", "DL5XYZ"}});
  QslQueue queue = Queue(log);
  adif::BureauNames names(queue, nullptr);
  adif::OrderQueue(queue, QueueOrder::kByBureau, &names);
  // Within an entity the call area comes first: DL1ABC, DJ2XX, then DL5XYZ's card for 3B8ABC.
  EXPECT_EQ(Order(queue), (std::vector<std::string>{"3:DL1ABC", "5:DJ2XX", "6:3B8ABC", "1:G4XYZ",
                                                    "4:AA1AA", "2:K1ABC", "0:W1XYZ"}));
  EXPECT_EQ(Bundles(queue, names), "DL 3, G 1, W 3");

  // With the country file the same entity takes its primary prefix.
  countries::CountryFile file = Fixture();
  adif::BureauNames named(queue, &file);
  adif::OrderQueue(queue, QueueOrder::kByBureau, &named);
  EXPECT_EQ(Bundles(queue, named), "DL 3, G 1, K 3");
}

TEST(QueueOrderTest, WithoutDxccNumbersTheCountryFileNamesEachDestination) {
  const std::string log =
      Record("W1XYZ", "20240301", "1000") + Record("KH6ABC", "20240301", "1001") +
      Record("K1ABC", "20240301", "1002") +
      Record("GM3ZET", "20240301", "1003") +  // Shetland, for DXCC Scotland
      Record("IT9ABC", "20240301", "1004") +  // Sicily, for DXCC Italy
      Record("JA1ABC", "20240301", "1005") + Record("VP2E/W1ABC", "20240301", "1006") +
      Record("W1ABC/P", "20240301", "1007");
  QslQueue queue = Queue(log);
  countries::CountryFile file = Fixture();
  adif::BureauNames names(queue, &file);
  adif::OrderQueue(queue, QueueOrder::kByBureau, &names);
  EXPECT_EQ(Order(queue),
            (std::vector<std::string>{"3:GM3ZET", "4:IT9ABC", "5:JA1ABC", "2:K1ABC", "7:W1ABC/P",
                                      "0:W1XYZ", "1:KH6ABC", "6:VP2E/W1ABC"}));
  EXPECT_EQ(Bundles(queue, names), "GM 1, I 1, JA 1, K 3, KH6 1, VP2E 1");
}

TEST(QueueOrderTest, TheBureauSortsAnEntityByCallAreaAndLeavesOtherRoutesOutOfTheBundles) {
  const std::string log =
      Record("K2AA", "20240301", "1000") + Record("W1AW", "20240301", "1001") +
      Record("N1XX", "20240301", "1002", {{"QSL_SENT_VIA", "B"}}) +
      Record("K1ZZ", "20240301", "1003") +
      Record("K1AB", "20240301", "1004", {{"QSL_SENT_VIA", "d"}}) +
      Record("DL1ABC", "20240301", "1005", {{"QSL_SENT_VIA", "M"}, {"QSL_VIA", "DL5XYZ"}}) +
      Record("W1ABC/6", "20240301", "1006") + Record("JA1ABC", "20240301", "1007");
  QslQueue queue = Queue(log);
  countries::CountryFile file = Fixture();
  adif::BureauNames names(queue, &file);
  adif::OrderQueue(queue, QueueOrder::kByBureau, &names);
  EXPECT_EQ(Order(queue), (std::vector<std::string>{"7:JA1ABC", "3:K1ZZ", "2:N1XX", "1:W1AW",
                                                    "0:K2AA", "6:W1ABC/6", "5:DL1ABC", "4:K1AB"}));
  std::vector<std::string> entities;
  for (const adif::QueuedContact& contact : queue.contacts)
    entities.push_back(names.ByBureau(contact) ? names.Of(contact) : "");
  EXPECT_EQ(adif::BundleLine(entities), "JA 1, K 5; 2 labels not by the bureau");
  EXPECT_EQ(names.OtherRoute(queue.contacts[6]), "to the manager");
  EXPECT_EQ(names.OtherRoute(queue.contacts[7]), "direct");

  // Where a record without QSL_SENT_VIA goes direct, only the cards marked B make bundles.
  adif::BureauNames direct(queue, &file, adif::kViaDirect);
  adif::OrderQueue(queue, QueueOrder::kByBureau, &direct);
  // The others by destination, DL1ABC's manager DL5XYZ first.
  EXPECT_EQ(Order(queue), (std::vector<std::string>{"2:N1XX", "5:DL1ABC", "7:JA1ABC", "4:K1AB",
                                                    "3:K1ZZ", "0:K2AA", "6:W1ABC/6", "1:W1AW"}));
}

TEST(QueueOrderTest, TheBundleLineCountsEachEntityOnceInTheOrderItFirstComes) {
  struct Case {
    std::vector<std::string> entities;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"DL"}, "DL 1"},
      {{"DL", "DL", "G", "JA", "JA", "JA"}, "DL 2, G 1, JA 3"},
      {{"G", "DL", "G"}, "G 2, DL 1"},
      {{"", "G", ""}, "G 1; 2 labels not by the bureau"},
      {{""}, "none; 1 label not by the bureau"},
  };
  for (const Case& c : cases) EXPECT_EQ(adif::BundleLine(c.entities), c.line);
}

}  // namespace
}  // namespace torven::testing
