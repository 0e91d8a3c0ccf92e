// Which queued contacts share a label, in what order, and where a label is full.
#include "adif/queue_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torven::testing {
namespace {

using adif::QueueLabel;

struct Queued {
  std::string call;
  std::uint64_t when;
  // Braced, so that a case may leave them out without GCC's missing-initializer warning.
  std::string manager{};
  std::string station{};
};

adif::QslQueue QueueOf(const std::vector<Queued>& contacts) {
  adif::QslQueue queue;
  for (const Queued& q : contacts) {
    adif::QueuedContact contact;
    contact.record = queue.contacts.size();
    contact.packed = adif::PackedContact(ContactEntry{q.call, "150324", "1200", "14", "CW", "599"});
    contact.route.when = q.when;
    contact.route.SetManager(q.manager);
    contact.route.SetStation(q.station);
    queue.contacts.push_back(contact);
  }
  return queue;
}

TEST(QueueLabelsTest, OneCallManagerAndStationShareALabelInTimeOrder) {
  // Queue order is not time order: a --sort may have put the contacts in any order.
  adif::QslQueue queue = QueueOf({{"K1AA", 20240315120000},
                                  {"DL1X", 20240301090000},
                                  {"K1AA", 20240310080000},
                                  {"K1AA", 20240311080000, "W3HNK"},      // another manager
                                  {"K1AA", 20240312080000, "", "DL0ZZ"},  // another station
                                  {"DL1X", 20240301085900},
                                  {"K1AA", 20240314080000}});
  EXPECT_EQ(adif::QueueLabels(queue, 4), (std::vector<QueueLabel>{{2, 6, 0}, {5, 1}, {3}, {4}}));
}

TEST(QueueLabelsTest, MoreThanALabelHoldsContinuesOnTheNextLabel) {
  adif::QslQueue queue =
      QueueOf({{"K1AA", 5}, {"K1AA", 1}, {"DL1X", 9}, {"K1AA", 3}, {"K1AA", 2}, {"K1AA", 4}});
  // K1AA comes first in the queue: its earliest three (1, 2, 3), then its later two (4, 5), then
  // DL1X.
  EXPECT_EQ(adif::QueueLabels(queue, 3), (std::vector<QueueLabel>{{1, 4, 3}, {5, 0}, {2}}));
}

TEST(QueueLabelsTest, OnePerLabelKeepsTheQueueAsItIs) {
  adif::QslQueue queue = QueueOf({{"K1AA", 5}, {"K1AA", 1}, {"DL1X", 9}});
  for (std::size_t perLabel : {0u, 1u}) {
    EXPECT_EQ(adif::QueueLabels(queue, perLabel), (std::vector<QueueLabel>{{0}, {1}, {2}}));
  }
  EXPECT_TRUE(adif::QueueLabels(adif::QslQueue{}, 4).empty());
}

TEST(QueueLabelsTest, GroupsOnlyTheContactsItIsGivenAndSplitsALabel) {
  adif::QslQueue queue = QueueOf({{"K1AA", 1}, {"K1AA", 2}, {"K1AA", 3}, {"K1AA", 4}});
  const std::vector<std::size_t> rest = {3, 1};
  EXPECT_EQ(adif::GroupIntoLabels(queue, rest, 4), (std::vector<QueueLabel>{{1, 3}}));
  EXPECT_EQ(adif::SplitLabel({7, 8, 9, 10, 11}, 2),
            (std::vector<QueueLabel>{{7, 8}, {9, 10}, {11}}));
  EXPECT_EQ(adif::SplitLabel({7, 8}, 2), (std::vector<QueueLabel>{{7, 8}}));
}

}  // namespace
}  // namespace torven::testing
