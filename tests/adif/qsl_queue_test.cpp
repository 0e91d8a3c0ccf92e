// Which records a log queues for cards, and why the others of the selection are left out.
#include "adif/qsl_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif_text.h"

namespace torven::testing {
namespace {

using adif::BuildQslQueue;
using adif::QslQueue;
using adif::QueueOptions;

// A complete contact with call and time as given and the rest of the fields in extra.
std::string Contact(std::string_view call, std::string_view time,
                    std::initializer_list<Field> extra = {}) {
  // The base record has what a card needs, so a test names just the fields it is about. It carries
  // no QSL_SENT, which matters because an absent QSL_SENT is a case of its own in the queue.
  std::string text = AdifRecordText({{"CALL", call},
                                     {"QSO_DATE", "20240315"},
                                     {"TIME_ON", time},
                                     {"BAND", "20m"},
                                     {"MODE", "CW"}});
  // Takes the six characters of the closing tag and line break off again so that the extra fields
  // land inside the record. Left in place, the tag would end the record early and the extras would
  // fall to the next one. This relies on AdifRecordText ending its text in exactly this spelling.
  text.resize(text.size() - std::string_view("<EOR>\n").size());
  // The length in the tag counts bytes, not characters: {"QSL_SENT", "Y"} gives "<QSL_SENT:1>Y ",
  // while the Ø of "dlØabc" counts as two in UTF-8.
  for (const auto& [name, value] : extra)
    text += "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" +
            std::string(value) + " ";
  // One line break per record and none within it keeps record i on line i + 1, which the line
  // numbers expected in the reasons depend on.
  return text + "<EOR>\n";
}

// Keeps the queue's order, so comparing the result also checks the order of the cards.
std::vector<std::string> QueuedCalls(const QslQueue& queue) {
  std::vector<std::string> calls;
  for (const adif::QueuedContact& contact : queue.contacts)
    calls.push_back(contact.Entry().HisCall);
  return calls;
}

// Each left-out record as "record index: reason".
std::vector<std::string> LeftOut(const QslQueue& queue) {
  std::vector<std::string> shown;
  for (const adif::LeftOutRecord& record : queue.leftOut)
    shown.push_back(std::to_string(record.record) + ": " + record.reason);
  return shown;
}

// The log is parsed and queued from one and the same text, since records are read together with
// the text they came from. The default options ask neither for every record nor for an own call.
QslQueue Queue(const std::string& text, const QueueOptions& options = {}) {
  return BuildQslQueue(text, adif::ReadAdif(text), options);
}

// As soon as a log holds an R or Q, in either case of letter, those records alone make the queue.
// K1AD without QSL_SENT therefore stays out here, though it would be queued in a log that requests
// nothing.
TEST(QslQueueTest, RequestedAndQueuedCardsInFileOrder) {
  QslQueue queue = Queue(
      Contact("K1AA", "1000", {{"QSL_SENT", "Y"}}) + Contact("K1AB", "1001", {{"QSL_SENT", "q"}}) +
      Contact("K1AC", "1002", {{"QSL_SENT", "N"}}) +
      Contact("K1AD", "1003") +  // no QSL_SENT: the default N
      Contact("K1AE", "1004", {{"QSL_SENT", "R"}}) + Contact("K1AF", "1005", {{"QSL_SENT", "I"}}));
  EXPECT_EQ(queue.records, 6u);
  EXPECT_EQ(QueuedCalls(queue), (std::vector<std::string>{"K1AB", "K1AE"}));
  // Indexes count every record of the log, not just the queued ones: K1AB is the second record and
  // K1AE the fifth.
  EXPECT_EQ(queue.contacts[0].record, 1u);
  EXPECT_EQ(queue.contacts[1].record, 4u);
  // Records that were not selected are no left-out records. That list is for selected ones that
  // get no card of their own.
  EXPECT_TRUE(queue.leftOut.empty());
}

// With no R or Q in the log, the choice falls back to records that have no QSL_SENT at all. K1AD
// shows that a written N is not the same as a missing field here: it declines the card.
TEST(QslQueueTest, WithoutRequestedCardsTheUnmarkedRecordsAreTheQueue) {
  // A WSJT-X log after one earlier run marked its first two contacts.
  std::string log = Contact("K1AA", "1000", {{"QSL_SENT", "Y"}, {"QSLSDATE", "20240316"}}) +
                    Contact("K1AB", "1001", {{"QSL_SENT", "Y"}}) + Contact("K1AC", "1100") +
                    Contact("K1AD", "1101", {{"QSL_SENT", "N"}}) + Contact("K1AE", "1102");
  EXPECT_EQ(QueuedCalls(Queue(log)), (std::vector<std::string>{"K1AC", "K1AE"}));
}

// With all set, QSL_SENT no longer selects: a card already sent, a requested one and an unmarked
// one are queued alike.
TEST(QslQueueTest, AllTakesEveryRecord) {
  std::string log = Contact("K1AA", "1000", {{"QSL_SENT", "Y"}}) +
                    Contact("K1AB", "1001", {{"QSL_SENT", "R"}}) + Contact("K1AC", "1002");
  EXPECT_EQ(QueuedCalls(Queue(log, {.all = true, .ownCall = "", .filter = {}})),
            (std::vector<std::string>{"K1AA", "K1AB", "K1AC"}));
}

TEST(QslQueueTest, LeavesOutWhatMakesNoPaperCardEachWithItsReason) {
  // The records that stay in mark the borders of the rules. K1AG has a foreign OPERATOR, but its
  // STATION_CALLSIGN decides, and "dlØabc" equals DL0ABC. Time 100059 falls in the minute of 1000
  // and is a copy, while 1001 is a new contact. Via B is still paper. TOOLONGCALL/QRP has 15
  // characters, two too many.
  std::string log =
      Contact("K1AA", "1000", {{"QSL_SENT", "R"}}) +
      Contact("K1AB", "1001", {{"QSL_SENT", "R"}, {"QSL_SENT_VIA", "e"}}) +
      AdifRecordText({{"CALL", "K1AC"}, {"TIME_ON", "1002"}, {"QSL_SENT", "R"}}) +
      AdifRecordText({{"QSO_DATE", "20240315"}, {"TIME_ON", "1003"}, {"QSL_SENT", "Q"}}) +
      Contact("K1AE", "1004", {{"QSL_SENT", "R"}, {"STATION_CALLSIGN", "DL2XYZ"}}) +
      Contact("K1AF", "1005", {{"QSL_SENT", "R"}, {"OPERATOR", "DL2XYZ"}}) +
      Contact("K1AG", "1006",
              {{"QSL_SENT", "R"}, {"STATION_CALLSIGN", "dlØabc"}, {"OPERATOR", "DL2XYZ"}}) +
      Contact("K1AA", "100059", {{"QSL_SENT", "R"}, {"QSL_SENT_VIA", "D"}}) +
      Contact("K1AA", "1001", {{"QSL_SENT", "R"}}) +
      Contact("K1AI", "1008", {{"QSL_SENT", "R"}, {"QSL_SENT_VIA", "B"}}) +
      Contact("TOOLONGCALL/QRP", "1009", {{"QSL_SENT", "R"}});
  QslQueue queue = Queue(log, {.all = false, .ownCall = "DL0ABC", .filter = {}});
  EXPECT_EQ(QueuedCalls(queue), (std::vector<std::string>{"K1AA", "K1AG", "K1AA", "K1AI"}));
  EXPECT_EQ(LeftOut(queue), (std::vector<std::string>{
                                "1: QSL_SENT_VIA E: the card goes electronically",
                                "2: no QSO_DATE",
                                "3: no CALL",
                                "4: made by DL2XYZ, not by DL0ABC",
                                "5: made by DL2XYZ, not by DL0ABC",
                                "7: the same contact as line 1, marked sent with it",
                                "10: CALL \"TOOLONGCALL/QRP\" is longer than 13 characters",
                            }));
  // The record with index 1 stands on the second line of the text.
  EXPECT_EQ(queue.leftOut[0].line, 2u);
}

// A card that could not be delivered or would print blanks: no call sign, no band, no mode.
TEST(QslQueueTest, ACardThatCannotBeSentIsLeftOutAndTheOthersQueued) {
  // Contact would supply a BAND and a MODE, the very fields to be left out here, so the head is
  // written by hand and AdifRecordText adds the rest and closes the record.
  auto record = [](std::string_view call, std::initializer_list<Field> bandAndMode) {
    std::string text = AdifRecordText(bandAndMode);
    return "<CALL:" + std::to_string(call.size()) + ">" + std::string(call) +
           " <QSO_DATE:8>20240315 <TIME_ON:4>1735 <QSL_SENT:1>R " + text;
  };
  std::string log = record("DL1AB", {{"BAND", "20m"}, {"MODE", "CW"}}) +
                    record("W", {{"BAND", "20m"}, {"MODE", "CW"}}) +
                    record("DL2", {{"BAND", "20m"}, {"MODE", "CW"}}) +
                    record("4U1A", {{"MODE", "CW"}}) + record("W1AW/P", {{"BAND", "40m"}}) +
                    record("VP2E/K1ABC", {{"BAND", "160"}, {"MODE", "SSB"}});
  QslQueue queue = Queue(log);
  EXPECT_EQ(QueuedCalls(queue), (std::vector<std::string>{"DL1AB", "VP2E/K1ABC"}));
  // A BAND of "160" without its unit is still understood as the 160 m band, which the entry gives
  // in MHz.
  EXPECT_EQ(queue.contacts[1].Entry().Band, "1.8");
  EXPECT_EQ(LeftOut(queue), (std::vector<std::string>{
                                "1: CALL \"W\" is no call sign",
                                "2: CALL \"DL2\" is no call sign",
                                "3: no BAND or FREQ",
                                "4: no MODE",
                            }));
  // The band read without its unit keeps the contact's key as earlier runs' journals hold it.
  adif::AdifLog read = adif::ReadAdif(log);
  // This record has no BAND at all. Equal keys thus mean that "160" adds nothing to the key, even
  // though the card shows 1.8. Letting the key follow the card would make such contacts unknown to
  // existing journals.
  std::string bare = record("VP2E/K1ABC", {{"MODE", "SSB"}});
  EXPECT_EQ(adif::SameContactKey(log, read.records[5]),
            adif::SameContactKey(bare, adif::ReadAdif(bare).records[0]));
}

// What leaves a queue empty without a reason of its own: records whose QSL_SENT asks for no
// card, counted as the filter takes them, and calls asked for that the log lacks.
TEST(QslQueueTest, NoCardCodesAreCountedAndMissingCallsNamed) {
  std::string log =
      Contact("K1AA", "1000", {{"QSL_SENT", "N"}}) + Contact("K1AA", "1001", {{"QSL_SENT", "i"}}) +
      Contact("K1AB", "1002", {{"QSL_SENT", "N"}}) + Contact("K1AC", "1003", {{"QSL_SENT", "Y"}});
  QslQueue queue = Queue(log);
  // Nothing is requested and no record lacks QSL_SENT, so the fallback to unmarked records finds
  // nothing either.
  EXPECT_EQ(queue.selected, 0u);
  // The two N are K1AA at 1000 and K1AB. The Y of K1AC goes into neither count, and the lower-case
  // i counts as I.
  EXPECT_EQ(queue.sentNo, 2u);
  EXPECT_EQ(queue.sentIgnored, 1u);
  EXPECT_TRUE(queue.callsNotInLog.empty());

  adif::QueueFilter filter;
  // K1AA is not asked for, so its N and its i drop out of the counts: sentNo goes from 2 to 1 and
  // sentIgnored from 1 to 0. K1AC gets no card, yet it is in the log and so is not named as
  // missing.
  filter.calls = {"K9ZZ", "K1AB", "K1AC", "W1AW"};
  QslQueue narrowed = Queue(log, {.all = false, .ownCall = "", .filter = filter});
  EXPECT_EQ(narrowed.sentNo, 1u);
  EXPECT_EQ(narrowed.sentIgnored, 0u);
  EXPECT_EQ(narrowed.callsNotInLog, (std::vector<std::string>{"K9ZZ", "W1AW"}));
}

TEST(QslQueueTest, TheSameContactIsJudgedByWhatTheLabelShows) {
  // 20m and 14.025 MHz are one band, USB and SSB one mode, 1000 and 100030 one minute.
  std::string log = AdifRecordText({{"CALL", "K1AA"},
                                    {"QSO_DATE", "20240315"},
                                    {"TIME_ON", "1000"},
                                    {"BAND", "20m"},
                                    {"MODE", "SSB"}}) +
                    AdifRecordText({{"CALL", "k1aa"},
                                    {"QSO_DATE", "20240315"},
                                    {"TIME_ON", "100030"},
                                    {"FREQ", "14.025"},
                                    {"MODE", "SSB"},
                                    {"SUBMODE", "USB"}}) +
                    AdifRecordText({{"CALL", "K1AA"},
                                    {"QSO_DATE", "20240315"},
                                    {"TIME_ON", "1000"},
                                    {"BAND", "40m"},
                                    {"MODE", "SSB"}}) +
                    // 80m and 3.790 MHz are one band too, though the labels show 3.5 and 3.7.
                    AdifRecordText({{"CALL", "K1AA"},
                                    {"QSO_DATE", "20240315"},
                                    {"TIME_ON", "1000"},
                                    {"BAND", "80m"},
                                    {"MODE", "SSB"}}) +
                    AdifRecordText({{"CALL", "K1AA"},
                                    {"QSO_DATE", "20240315"},
                                    {"TIME_ON", "1000"},
                                    {"FREQ", "3,790"},
                                    {"MODE", "SSB"}});
  // Records 0 and 1 are one contact, record 2 on 40m is another, and records 3 and 4 are the
  // third, with "3,790" read as 3.790 despite its comma. None has QSL_SENT, so all five are
  // selected as unmarked.
  QslQueue queue = Queue(log);
  EXPECT_EQ(queue.contacts.size(), 3u);
  EXPECT_EQ(LeftOut(queue),
            (std::vector<std::string>{"1: the same contact as line 1, marked sent with it",
                                      "4: the same contact as line 4, marked sent with it"}));
}

TEST(QslQueueTest, ACardSentForTheContactKeepsEveryCopyOutOfTheQueue) {
  // The sent copy may come before or after the one still requested.
  std::string log =
      Contact("K1AA", "1000", {{"QSL_SENT", "Y"}}) +
      Contact("K1AA", "100015", {{"QSL_SENT", "R"}}) +
      Contact("K1AB", "1100", {{"QSL_SENT", "R"}}) + Contact("K1AB", "1100", {{"QSL_SENT", "y"}}) +
      Contact("K1AB", "1100", {{"QSL_SENT", "Y"}}) + Contact("K1AC", "1200", {{"QSL_SENT", "R"}});
  QslQueue queue = Queue(log);
  EXPECT_EQ(QueuedCalls(queue), (std::vector<std::string>{"K1AC"}));
  EXPECT_EQ(LeftOut(queue),
            (std::vector<std::string>{"1: the same contact as line 1, whose card is marked sent",
                                      "2: the same contact as line 4, whose card is marked sent"}));
  // Printing every record again prints the sent card once; the unsent copies stay out.
  QslQueue all = Queue(log, {.all = true, .ownCall = "", .filter = {}});
  EXPECT_EQ(QueuedCalls(all), (std::vector<std::string>{"K1AA", "K1AB", "K1AC"}));
  // The card for K1AB comes from record 3, the first copy marked sent, not from the earlier record
  // 2, which is still requested. Record 4, sent as well, becomes its twin.
  EXPECT_EQ(all.contacts[1].record, 3u);
  EXPECT_EQ(all.contacts[1].twins, (std::vector<std::size_t>{4}));
}

TEST(QslQueueTest, LaterCopiesOfAQueuedContactAreItsTwins) {
  std::string log = Contact("K1AA", "1000", {{"QSL_SENT", "R"}}) +
                    Contact("K1AB", "1000", {{"QSL_SENT", "R"}}) +
                    Contact("k1aa", "100059", {{"QSL_SENT", "Q"}, {"QSL_SENT_VIA", "D"}}) +
                    Contact("K1AA", "1000", {{"QSL_SENT", "R"}, {"QSL_SENT_VIA", "E"}}) +
                    Contact("K1AA", "1000", {{"QSL_SENT", "R"}});
  QslQueue queue = Queue(log);
  EXPECT_EQ(QueuedCalls(queue), (std::vector<std::string>{"K1AA", "K1AB"}));
  // Twins are the copies to be marked along with the queued record, and they appear among the
  // left-out records too. Record 3 is the same contact but goes electronically, so it is no twin
  // and keeps its own reason.
  EXPECT_EQ(queue.contacts[0].twins, (std::vector<std::size_t>{2, 4}));
  EXPECT_TRUE(queue.contacts[1].twins.empty());
  EXPECT_EQ(LeftOut(queue), (std::vector<std::string>{
                                "2: the same contact as line 1, marked sent with it",
                                "3: QSL_SENT_VIA E: the card goes electronically",
                                "4: the same contact as line 1, marked sent with it",
                            }));
}

TEST(QslQueueTest, TheSameContactKeyIsEqualForExactlyTheQueuesTwins) {
  // The first two records differ in letter case, a trailing blank, seconds, FREQ against BAND,
  // SUBMODE and QSL_SENT, none of which may change the key. The next three differ from one another
  // in minute, date or band, and lack a MODE, which does not leave the key empty.
  std::string log =
      AdifRecordText({{"CALL", "K1AA"},
                      {"QSO_DATE", "20240315"},
                      {"TIME_ON", "1000"},
                      {"BAND", "80m"},
                      {"MODE", "SSB"}}) +
      AdifRecordText({{"CALL", "k1aa "},
                      {"QSO_DATE", "20240315"},
                      {"TIME_ON", "100030"},
                      {"FREQ", "3.790"},
                      {"MODE", "SSB"},
                      {"SUBMODE", "LSB"},
                      {"QSL_SENT", "Y"}}) +
      AdifRecordText(
          {{"CALL", "K1AA"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1001"}, {"BAND", "80m"}}) +
      AdifRecordText(
          {{"CALL", "K1AA"}, {"QSO_DATE", "20240316"}, {"TIME_ON", "1000"}, {"BAND", "80m"}}) +
      AdifRecordText(
          {{"CALL", "K1AA"}, {"QSO_DATE", "20240315"}, {"TIME_ON", "1000"}, {"BAND", "40m"}}) +
      AdifRecordText({{"CALL", "K1AA"}, {"TIME_ON", "1000"}, {"BAND", "80m"}});
  adif::AdifLog read = adif::ReadAdif(log);
  // Stops the test here if a record is missing, because the checks below index the keys up to 5.
  ASSERT_EQ(read.records.size(), 6u);
  std::vector<std::string> keys;
  for (const adif::AdifRecord& record : read.records)
    keys.push_back(adif::SameContactKey(log, record));
  EXPECT_EQ(keys[0], keys[1]);
  // Starts at 2 because keys 0 and 1 are meant to be equal, and ends before 5, whose key is empty.
  // Running j below i compares each pair once.
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_FALSE(keys[i].empty()) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(keys[i], keys[j]) << i << " " << j;
  }
  EXPECT_EQ(keys[5], "");  // no QSO_DATE: no contact
}

TEST(QslQueueTest, AQueuedModeKeepsEightCharactersAndTheKeyTheFourOfEarlierJournals) {
  // Earlier versions printed and keyed OLIV and PSK: a journal they left holds these keys, and the
  // contacts must still be found by them. PSK31 and PSK63 stay one contact, as they were.
  auto record = [](std::string_view call, std::string_view mode, std::string_view submode) {
    // An empty submode is still written as a field, so the records also cover a SUBMODE that is
    // present without a value.
    return AdifRecordText({{"CALL", call},
                           {"QSO_DATE", "20240315"},
                           {"TIME_ON", "1000"},
                           {"BAND", "20m"},
                           {"MODE", mode},
                           {"SUBMODE", submode}});
  };
  std::string log = record("K1AA", "OLIVIA", "") + record("K1AB", "PSK", "PSK31") +
                    record("K1AB", "PSK63", "") + record("K1AC", "CONTESTI", "");
  adif::AdifLog read = adif::ReadAdif(log);
  ASSERT_EQ(read.records.size(), 4u);
  // The key joins call, date as day, month and two-digit year, minute, band and mode with tabs:
  // 20240315 becomes 150324 and OLIVIA is cut to OLIV. Journals hold this text, so a change to any
  // part would lose their contacts.
  EXPECT_EQ(adif::SameContactKey(log, read.records[0]), "K1AA\t150324\t1000\t20M\tOLIV");
  EXPECT_EQ(adif::SameContactKey(log, read.records[1]), "K1AB\t150324\t1000\t20M\tPSK");
  // Cutting PSK63 to four characters would give PSK6, so equality with the key ending in PSK shows
  // that the digits are dropped as well.
  EXPECT_EQ(adif::SameContactKey(log, read.records[2]), adif::SameContactKey(log, read.records[1]));
  QslQueue queue = Queue(log, {.all = true, .ownCall = "", .filter = {}});
  // Four records make three contacts, as the PSK63 record is the twin of the PSK31 one.
  ASSERT_EQ(queue.contacts.size(), 3u);
  EXPECT_EQ(queue.contacts[0].Entry().Mode, "OLIVIA");
  EXPECT_EQ(queue.contacts[1].Entry().Mode, "PSK31");
  EXPECT_EQ(queue.contacts[1].twins, (std::vector<std::size_t>{2}));
  // CONTESTI has exactly eight characters and must come back whole. The entry gives the band as
  // 14, where the key says 20M.
  ContactEntry packed = queue.contacts[2].Entry();
  EXPECT_EQ(packed, (ContactEntry{"K1AC", "150324", "1000", "14", "CONTESTI", ""}));
}

TEST(QslQueueTest, WithoutAnOwnCallNoStationIsLeftOut) {
  std::string log = Contact("K1AA", "1000", {{"STATION_CALLSIGN", "DL2XYZ"}});
  EXPECT_EQ(QueuedCalls(Queue(log)), (std::vector<std::string>{"K1AA"}));
  // The own call is compared without regard to letter case or surrounding blanks.
  EXPECT_EQ(QueuedCalls(Queue(log, {.all = false, .ownCall = " dl2xyz ", .filter = {}})),
            (std::vector<std::string>{"K1AA"}));
}

TEST(QslQueueTest, ACardOfTheCallAnywhereInTheLogCountsAsIn) {
  // The K1AA record to be queued has no QSL_RCVD. Its card came with another contact at 0900,
  // which is marked sent and not queued itself, so the search must go by call through the whole
  // log and not just through the queue.
  const std::string text = Contact("K1AA", "1000", {{"QSL_SENT", "R"}}) +
                           Contact("k1aa", "0900", {{"QSL_SENT", "Y"}, {"QSL_RCVD", "y"}}) +
                           Contact("K1AB", "1001", {{"QSL_SENT", "R"}, {"QSL_RCVD", "Y"}}) +
                           Contact("K1AC", "1002", {{"QSL_SENT", "R"}, {"QSL_RCVD", "N"}}) +
                           Contact("K1AD", "1003", {{"QSL_SENT", "R"}});
  QslQueue queue =
      Queue(text, QueueOptions{.all = false, .ownCall = "", .filter = {}, .cardsInLog = true});
  // The flags below are compared by position, so they mean something only if the queue holds these
  // four calls in this order.
  ASSERT_EQ(QueuedCalls(queue), (std::vector<std::string>{"K1AA", "K1AB", "K1AC", "K1AD"}));
  std::vector<bool> in;
  for (const adif::QueuedContact& contact : queue.contacts) in.push_back(contact.cardInLog);
  EXPECT_EQ(in, (std::vector<bool>{true, true, false, false}));
  // Without the option nobody asks: the log's cards are not looked for.
  EXPECT_FALSE(Queue(text).contacts[0].cardInLog);
}

}  // namespace
}  // namespace torven::testing
