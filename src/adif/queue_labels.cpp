// Grouping the queue's contacts into labels by the card's destination, found through one map
// from destination to group, so a long queue takes one pass and a sort per group.
#include "adif/queue_labels.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace torven::adif {

namespace {

// Between the parts of a destination: no call holds it.
constexpr char kKeySeparator = '\t';

std::string DestinationOf(const QueuedContact& contact) {
  std::string key = contact.Entry().HisCall;
  key += kKeySeparator;
  key += contact.route.Manager();
  key += kKeySeparator;
  key += contact.route.Station();
  return key;
}

}  // namespace

std::vector<QueueLabel> GroupIntoLabels(const QslQueue& queue, std::span<const std::size_t> indexes,
                                        std::size_t perLabel) {
  perLabel = std::max<std::size_t>(perLabel, 1);
  // Each group holds positions in indexes, in their order there.
  std::vector<std::vector<std::size_t>> groups;
  if (perLabel == 1) {
    for (std::size_t at = 0; at < indexes.size(); ++at) groups.push_back({at});
  } else {
    std::unordered_map<std::string, std::size_t> groupOf;
    for (std::size_t at = 0; at < indexes.size(); ++at) {
      auto [found, added] =
          groupOf.try_emplace(DestinationOf(queue.contacts[indexes[at]]), groups.size());
      if (added) groups.emplace_back();
      groups[found->second].push_back(at);
    }
  }
  // Each label with the position of its group's first contact, which orders the labels: a
  // station's further labels follow its first, so that its cards stay together.
  std::vector<std::pair<std::size_t, QueueLabel>> labels;
  for (std::vector<std::size_t>& group : groups) {
    std::size_t first = group.front();  // positions were added in rising order
    std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
      return queue.contacts[indexes[a]].route.when < queue.contacts[indexes[b]].route.when;
    });
    for (std::size_t from = 0; from < group.size(); from += perLabel) {
      std::size_t to = std::min(group.size(), from + perLabel);
      QueueLabel label;
      for (std::size_t i = from; i < to; ++i) label.push_back(indexes[group[i]]);
      labels.emplace_back(first, std::move(label));
    }
  }
  std::stable_sort(labels.begin(), labels.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QueueLabel> ordered;
  ordered.reserve(labels.size());
  for (auto& [first, label] : labels) ordered.push_back(std::move(label));
  return ordered;
}

std::vector<QueueLabel> QueueLabels(const QslQueue& queue, std::size_t perLabel) {
  std::vector<std::size_t> all(queue.contacts.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return GroupIntoLabels(queue, all, perLabel);
}

std::vector<QueueLabel> SplitLabel(const QueueLabel& label, std::size_t perLabel) {
  perLabel = std::max<std::size_t>(perLabel, 1);
  std::vector<QueueLabel> parts;
  for (std::size_t from = 0; from < label.size(); from += perLabel) {
    auto begin = label.begin() + static_cast<std::ptrdiff_t>(from);
    parts.emplace_back(
        begin, begin + static_cast<std::ptrdiff_t>(std::min(perLabel, label.size() - from)));
  }
  return parts;
}

}  // namespace torven::adif
